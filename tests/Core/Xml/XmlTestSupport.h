#pragma once
// Shared by the XML reading and writing tests.

#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace Ormel::Core::Testing {

// Runs call, expecting ExceptionXml with exactly the given message.
template <class Call> void expectXmlError(Call call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    } catch (const ExceptionXml& error) {
        EXPECT_EQ(error.getMessage(), message);
        EXPECT_EQ(error.getClassName(), "ExceptionXml");
    }
}

} // namespace Ormel::Core::Testing
