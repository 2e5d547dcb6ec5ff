#include "CAD/Surfaces/PlaneSurface.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Geom/AABB.h"
#include "Geom/Affine.h"
#include "Geom/Ray.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

PlaneSurface::PlaneSurface(const Geom::Affine& frame) : PositionableSurface(Geom::Matrix4::fromAffine(frame)) {}

PlaneSurface::PlaneSurface(const Geom::Matrix4& frame) : PositionableSurface(frame) {}

PlaneSurface::PlaneSurface(Unregistered unregistered) : Surface(unregistered) {}

PlaneSurface::~PlaneSurface() = default;

ORMEL_CAD_IDENTITY(PlaneSurface, Surface, TypeCode::PlaneSurface, "PlaneSurface")

void PlaneSurface::write(Core::Serializer& serializer) const {
    Surface::write(serializer);
    writePlacement(serializer);
}

void PlaneSurface::read(Core::Serializer& serializer) {
    Surface::read(serializer);
    readPlacement(serializer);
}

Core::Entity* PlaneSurface::clone(Core::CloneMap&) const {
    return new PlaneSurface(getMatrix());
}

void PlaneSurface::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    transform(matrix);
}

void PlaneSurface::placementChanged() {
    markModified();
    invalidate();
}

Geom::AABB PlaneSurface::computeAABB() const {
    throw ExceptionCAD("Inserting this type of surface (%s) in a space partitioning is forbidden", "", "", 0,
                       getTypeName().c_str());
}

Bounds2D PlaneSurface::getBounds() const {
    return {{-1e12, 1e12}, {-1e12, 1e12}};
}

Geom::Point3 PlaneSurface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                                    Geom::Point3* dvv, Geom::Point3* duv) const {
    const Geom::Matrix4 m = getMatrix();
    if (du != nullptr)
        *du = m.getColumn(0);
    if (dv != nullptr)
        *dv = m.getColumn(1);
    for (Geom::Point3* zero : {duu, dvv, duv})
        if (zero != nullptr)
            *zero = {0, 0, 0};
    return placePoint({uv.x, uv.y, 0});
}

Geom::Point2 PlaneSurface::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const Geom::Point3 local = unplacePoint(point);
    if (projected != nullptr)
        *projected = placePoint({local.x, local.y, 0});
    return {local.x, local.y};
}

Geom::Point2 PlaneSurface::projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                                Geom::Point3* projected) const {
    Geom::Point2 uv = projectPoint(point, tolerance, nullptr);
    uv.x = std::clamp(uv.x, bounds.u.min, std::max(bounds.u.min, bounds.u.max));
    uv.y = std::clamp(uv.y, bounds.v.min, std::max(bounds.v.min, bounds.v.max));
    if (projected != nullptr)
        *projected = evaluate(uv);
    return uv;
}

void PlaneSurface::getParametricTolerances(double tolerance, double& tolU, double& tolV) const {
    tolU = tolerance;
    tolV = tolerance;
}

bool PlaneSurface::intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) {
    const Geom::Point3 normal{0, 0, 1};
    const double along = normal.dot(ray.direction);
    if (std::fabs(along) < 1e-12)
        return false;
    const double at = -ray.origin.dot(normal) / along;
    if (at < 0)
        return false;
    if (t != nullptr)
        *t = at;
    if (params != nullptr) {
        const Geom::Point2 uv = projectPoint(placePoint(ray.pointAt(at)), tolerance, nullptr);
        *params = {uv.x, uv.y, 0};
    }
    return true;
}

} // namespace Ormel::CAD
