#include "CAD/Surfaces/PeriodicSurface.h"

#include "CAD/Curves/Curve.h"
#include "Geom/AABB.h"

#include "CAD/Module/TypeCodes.h"

#include <algorithm>

namespace Ormel::CAD {

PeriodicSurface::~PeriodicSurface() = default;

ORMEL_CAD_IDENTITY(PeriodicSurface, LimitedSurface, TypeCode::PeriodicSurface, "PeriodicSurface")

bool PeriodicSurface::isPeriodic(bool* periodicU, bool* periodicV, double* periodU, double* periodV) const {
    if (periodicU != nullptr)
        *periodicU = isPeriodicU();
    if (periodicV != nullptr)
        *periodicV = isPeriodicV();
    if (periodU != nullptr)
        *periodU = uPeriod();
    if (periodV != nullptr)
        *periodV = vPeriod();
    return isPeriodicU() || isPeriodicV();
}

Geom::Point2 PeriodicSurface::projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds,
                                                   double tolerance, Geom::Point3* projected) const {
    Geom::Point2 uv = projectPoint(point, tolerance, projected);
    if (isPeriodicU())
        uv.x = wrapParameter(uv.x, bounds.u, uPeriod());
    else
        uv.x = std::clamp(uv.x, bounds.u.min, std::max(bounds.u.min, bounds.u.max));
    if (isPeriodicV())
        uv.y = wrapParameter(uv.y, bounds.v, vPeriod());
    else
        uv.y = std::clamp(uv.y, bounds.v.min, std::max(bounds.v.min, bounds.v.max));
    return uv;
}

bool PeriodicSurface::containsParameter(const Geom::Point2& uv) const {
    const Bounds2D bounds = getBounds();
    return (isPeriodicU() || bounds.u.contains(uv.x, 1e-12)) && (isPeriodicV() || bounds.v.contains(uv.y, 1e-12));
}

bool PeriodicSurface::containsCurve(const Curve& curve2D) const {
    if (!Surface::containsCurve(curve2D))
        return false;
    const Geom::AABB box = curve2D.computeAABB();
    return !(isPeriodicU() && uPeriod() < box.high.x - box.low.x) &&
           !(isPeriodicV() && vPeriod() < box.high.y - box.low.y);
}

} // namespace Ormel::CAD
