#include "Geom/Ray.h"

#include "Geom/Matrix4.h"

namespace Ormel::Geom {

Ray Ray::transformed(const Matrix4& matrix) const {
    return {matrix.transformPoint(origin), matrix.transformVector(direction).normalized()};
}

} // namespace Ormel::Geom
