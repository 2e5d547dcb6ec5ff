#pragma once
// The message of the exception a call throws, for tests that compare it with
// the text a user would see.

#include "Core/Exception.h"

#include <string>
#include <utility>

namespace Ormel::Tests {

inline const std::string NO_EXCEPTION = "<no exception>";
inline const std::string OTHER_EXCEPTION = "<other exception>";

// The message of the E that `call` throws; NO_EXCEPTION when it returns and
// OTHER_EXCEPTION for anything else it throws. Interface exceptions carry
// their message as an interface string: it is given as plain text.
template <typename E = Ormel::Exception, typename Call>
std::string messageOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const E& error) {
        if constexpr (requires { error.getMessage().str(); })
            return error.getMessage().str();
        else
            return error.getMessage();
    } catch (...) {
        return OTHER_EXCEPTION;
    }
    return NO_EXCEPTION;
}

}  // namespace Ormel::Tests
