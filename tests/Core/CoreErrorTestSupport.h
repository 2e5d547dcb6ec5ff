#pragma once
// Checks that a call fails with the Core's own exception and message.

#include "Core/Exception.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Ormel::Core::Testing {

inline void expectCoreError(const std::function<void()>& call, const std::string& message) {
    EXPECT_EQ(Tests::messageOf<ExceptionCore>(call), message);
}

} // namespace Ormel::Core::Testing
