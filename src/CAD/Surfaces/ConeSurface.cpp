#include "CAD/Surfaces/ConeSurface.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/NURBSSurface.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::CAD {

ConeSurface::ConeSurface(double radius, double semiAngle, const Geom::Matrix4& frame)
    : PlacedPeriodicSurface(frame), radius_(radius), semiAngle_(semiAngle) {}

ConeSurface::ConeSurface(Unregistered unregistered) : PlacedPeriodicSurface(unregistered) {}

ConeSurface::~ConeSurface() = default;

ORMEL_CAD_IDENTITY(ConeSurface, PeriodicSurface, TypeCode::ConeSurface, "ConeSurface")

void ConeSurface::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Radius_Tool_::handle(this, &radius_));
    list.push_back(SemiAngle_Tool_::handle(this, &semiAngle_));
}

void ConeSurface::propertyChanged(const std::string& name) {
    PlacedPeriodicSurface::propertyChanged(name);
    invalidateSurfaceCaches();
}

void ConeSurface::write(Core::Serializer& serializer) const {
    PlacedPeriodicSurface::write(serializer);
    writePlacement(serializer);
    serializer.writeDouble(radius_);
    serializer.writeDouble(semiAngle_);
}

void ConeSurface::read(Core::Serializer& serializer) {
    PlacedPeriodicSurface::read(serializer);
    readPlacement(serializer);
    serializer.readDouble(radius_);
    serializer.readDouble(semiAngle_);
    invalidateSurfaceCaches();
}

Core::Entity* ConeSurface::clone(Core::CloneMap&) const {
    return new ConeSurface(radius_, semiAngle_, getMatrix());
}

Geom::Point3 ConeSurface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                                   Geom::Point3* dvv, Geom::Point3* duv) const {
    const double c = std::cos(uv.x), s = std::sin(uv.x);
    const double sa = std::sin(semiAngle_), ca = std::cos(semiAngle_);
    const double rho = radius_ + uv.y * sa;
    if (du != nullptr)
        *du = placeVector({-rho * s, rho * c, 0});
    if (dv != nullptr)
        *dv = placeVector({sa * c, sa * s, ca});
    if (duu != nullptr)
        *duu = placeVector({-rho * c, -rho * s, 0});
    if (dvv != nullptr)
        *dvv = {0, 0, 0};
    if (duv != nullptr)
        *duv = placeVector({-sa * s, sa * c, 0});
    return placePoint({rho * c, rho * s, uv.y * ca});
}

Geom::Point2 ConeSurface::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    Geom::Point3 q = unplacePoint(point);
    Geom::Point2 n{q.x, q.y};
    n.normalize();
    const auto angleOf = [](const Geom::Point2& direction) {
        const double u = std::acos(std::clamp(direction.x, -1.0, 1.0));
        return direction.y < 0 ? 2 * std::numbers::pi - u : u;
    };
    if (std::fabs(semiAngle_) < 1e-12) {
        if (projected != nullptr) {
            Geom::Point2 onCircle = n;
            onCircle.setLength(radius_);
            *projected = placePoint({onCircle.x, onCircle.y, q.z});
        }
        return {angleOf(n), q.z};
    }
    const double sa = std::sin(semiAngle_), ca = std::cos(semiAngle_);
    const double apexHeight = -radius_ / std::tan(semiAngle_);
    bool mirrored = false;
    if (q.z < apexHeight && std::fabs(ca) >= 1e-12) {
        q = {-q.x, -q.y, 2 * apexHeight - q.z};
        n = {-n.x, -n.y};
        mirrored = true;
    }
    const double u = angleOf(n);
    const Geom::Point3 apex{0, 0, apexHeight};
    const Geom::Point3 direction = Geom::Point3{sa * std::cos(u), sa * std::sin(u), ca}.normalized();
    double t = (q - apex).dot(direction);
    Geom::Point3 closest = apex + direction * t;
    if (mirrored) {
        t = -t;
        closest = {-closest.x, -closest.y, 2 * apexHeight - closest.z};
    }
    const double v = std::fabs(ca) < 1e-12 ? t - radius_ : -radius_ / sa + t;
    if (projected != nullptr)
        *projected = placePoint(closest);
    return {u, v};
}

void ConeSurface::getParametricTolerances(double tolerance, double& tolU, double& tolV) const {
    const double scale = getMatrix().getMaxScale();
    const Bounds2D extent = getParametricExtent();
    if (!extent.isEmpty()) {
        const double slope = std::cos(semiAngle_) * std::tan(semiAngle_);
        const double largest =
            std::max(std::fabs(radius_ + extent.v.min * slope), std::fabs(radius_ + extent.v.max * slope));
        tolU = tolerance / (scale * largest);
    } else {
        tolU = tolerance / scale;
    }
    tolV = tolerance / scale;
}

std::vector<Surface::IsoParameter> ConeSurface::getDegeneratedIsoParameters() const {
    return {{1, -radius_ / std::sin(semiAngle_)}};
}

NURBSSurface* ConeSurface::toNURBS(const Bounds2D& bounds) const {
    if (radius_ < 0)
        throw ExceptionCAD("The radius of a cone cannot be negative", "", "", 0);
    const ArcLayout arcs = layoutArcs(bounds.u.min, bounds.u.max);
    if (arcs.breaks.empty() || !(bounds.v.max >= bounds.v.min)) {
        Core::printWarning("Convertion en NURBS impossible, le type %s n'est pas gérer", getTypeName().c_str());
        return nullptr;
    }
    const double sa = std::sin(semiAngle_), ca = std::cos(semiAngle_);
    const double radii[2] = {radius_ + bounds.v.min * sa, radius_ + bounds.v.max * sa};
    const double heights[2] = {bounds.v.min * ca, bounds.v.max * ca};
    return buildArcSurface(arcs, bounds.v, radii, heights);
}

} // namespace Ormel::CAD
