#include "CAD/Surfaces/CylinderSurface.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/NURBSSurface.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Ray.h"

#include <cmath>
#include <numbers>

namespace Ormel::CAD {

CylinderSurface::CylinderSurface(double radius, const Geom::Matrix4& frame)
    : PlacedPeriodicSurface(frame), radius_(radius) {}

CylinderSurface::CylinderSurface(Unregistered unregistered) : PlacedPeriodicSurface(unregistered) {}

CylinderSurface::~CylinderSurface() = default;

ORMEL_CAD_IDENTITY(CylinderSurface, PeriodicSurface, TypeCode::CylinderSurface, "CylinderSurface")

void CylinderSurface::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Radius_Tool_::handle(this, &radius_));
}

void CylinderSurface::propertyChanged(const std::string& name) {
    PlacedPeriodicSurface::propertyChanged(name);
    invalidateSurfaceCaches();
}

void CylinderSurface::write(Core::Serializer& serializer) const {
    PlacedPeriodicSurface::write(serializer);
    writePlacement(serializer);
    serializer.writeDouble(radius_);
}

void CylinderSurface::read(Core::Serializer& serializer) {
    PlacedPeriodicSurface::read(serializer);
    readPlacement(serializer);
    serializer.readDouble(radius_);
    invalidateSurfaceCaches();
}

Core::Entity* CylinderSurface::clone(Core::CloneMap&) const {
    return new CylinderSurface(radius_, getMatrix());
}

Geom::Point3 CylinderSurface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv,
                                       Geom::Point3* duu, Geom::Point3* dvv, Geom::Point3* duv) const {
    const double c = std::cos(uv.x), s = std::sin(uv.x);
    if (du != nullptr)
        *du = placeVector({-radius_ * s, radius_ * c, 0});
    if (dv != nullptr)
        *dv = placeVector({0, 0, 1});
    if (duu != nullptr)
        *duu = placeVector({-radius_ * c, -radius_ * s, 0});
    if (dvv != nullptr)
        *dvv = {0, 0, 0};
    if (duv != nullptr)
        *duv = {0, 0, 0};
    return placePoint({radius_ * c, radius_ * s, uv.y});
}

Geom::Point2 CylinderSurface::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const Geom::Point3 q = unplacePoint(point);
    Geom::Point2 n{q.x, q.y};
    n.normalize();
    double u = std::acos(std::clamp(n.x, -1.0, 1.0));
    if (n.y < 0)
        u = 2 * std::numbers::pi - u;
    if (projected != nullptr) {
        Geom::Point2 onCircle = n;
        onCircle.setLength(radius_);
        *projected = placePoint({onCircle.x, onCircle.y, q.z});
    }
    return {u, q.z};
}

void CylinderSurface::getParametricTolerances(double tolerance, double& tolU, double& tolV) const {
    const double scale = getMatrix().getMaxScale();
    tolU = tolerance / (scale * radius_);
    tolV = tolerance / scale;
}

NURBSSurface* CylinderSurface::toNURBS(const Bounds2D& bounds) const {
    const ArcLayout arcs = layoutArcs(bounds.u.min, bounds.u.max);
    if (arcs.breaks.empty() || !(bounds.v.max >= bounds.v.min)) {
        Core::printWarning("Convertion en NURBS impossible, le type %s n'est pas gérer", getTypeName().c_str());
        return nullptr;
    }
    const double radii[2] = {radius_, radius_};
    const double heights[2] = {bounds.v.min, bounds.v.max};
    return buildArcSurface(arcs, bounds.v, radii, heights);
}

bool CylinderSurface::intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) {
    const Geom::Point3& o = ray.origin;
    const Geom::Point3& d = ray.direction;
    const double a = d.x * d.x + d.y * d.y;
    if (a < 1e-300)
        return false;
    const double b = 2 * (o.x * d.x + o.y * d.y);
    const double c = o.x * o.x + o.y * o.y - radius_ * radius_;
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return false;
    double t1 = -b / (2 * a), t2 = t1;
    if (std::fabs(discriminant) >= 1e-12) {
        t1 = (-b - std::sqrt(discriminant)) / (2 * a);
        t2 = (-b + std::sqrt(discriminant)) / (2 * a);
    }
    double hit = 0;
    if (t1 > 0)
        hit = t1;
    else if (t2 > 0)
        hit = t2;
    else
        return false;
    if (t != nullptr)
        *t = hit;
    if (params != nullptr) {
        const Geom::Point2 uv = projectPoint(placePoint(ray.pointAt(hit)), tolerance, nullptr);
        *params = {uv.x, uv.y, 0};
    }
    return true;
}

} // namespace Ormel::CAD
