#pragma once
// The session's Core, as the Core's own API entries reach it.

#include "Core/OrmelCore.h"

namespace Ormel::CoreI {

inline Core::OrmelCore& core() {
    return *Core::OrmelCore::instance();
}

} // namespace Ormel::CoreI
