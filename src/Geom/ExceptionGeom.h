#pragma once
// The geometry module's exception. Geometry code raises it with a printf-style
// format, two empty context texts and line 0.

#include "Core/Exception.h"

namespace Ormel::Geom {

ORMEL_DECLARE_EXCEPTION(ExceptionGeom, Exception);

} // namespace Ormel::Geom
