#pragma once
// The CAD entities' point and vector properties use the Geom kinds.

#include "Geom/GeomProperties.h"

namespace Ormel::CAD {

using Geom::Point3Property;
using Geom::Vector3Property;

} // namespace Ormel::CAD
