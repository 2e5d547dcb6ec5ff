#pragma once
// The CAD module's exception. CAD code raises it with a printf-style format,
// two empty context texts and line 0.

#include "Core/Exception.h"

namespace Ormel::CAD {

ORMEL_DECLARE_EXCEPTION(ExceptionCAD, Exception);

} // namespace Ormel::CAD
