#pragma once
// Errors of the scripting layer: module construction and argument conversion.

#include "Core/Exception.h"

namespace Ormel::Script {

ORMEL_DECLARE_EXCEPTION(ExceptionScript, ExceptionCore);

} // namespace Ormel::Script
