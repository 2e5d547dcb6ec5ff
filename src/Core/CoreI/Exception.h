#pragma once
// The one error the API entries of every module let through to the scripting
// layer, carrying the engine's message unchanged.

#include "Core/CoreI/String.h"

#include <utility>

namespace Ormel::CoreI {

class Exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}

    const String& getMessage() const { return message_; }

private:
    String message_;
};

} // namespace Ormel::CoreI
