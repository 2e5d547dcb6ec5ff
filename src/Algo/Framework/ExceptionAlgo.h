#pragma once
// The Algo module's exception: invalid input to an algorithm and framework
// errors ("unknown modifier type", shape kind mismatches).

#include "Core/Exception.h"

namespace Ormel::Algo {

ORMEL_DECLARE_EXCEPTION(ExceptionAlgo, ::Ormel::ExceptionCore);

} // namespace Ormel::Algo
