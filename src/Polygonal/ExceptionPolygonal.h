#pragma once
// The Polygonal module's exception: mesh code raises it with a printf-style
// format, two empty context texts and line 0.

#include "Core/Exception.h"

namespace Ormel::Polygonal {

ORMEL_DECLARE_EXCEPTION(ExceptionPolygonal, ExceptionCore);

} // namespace Ormel::Polygonal
