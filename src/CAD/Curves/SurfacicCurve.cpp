#include "CAD/Curves/SurfacicCurve.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

double surfacicParametricTolerance(const Surface& surface, double tolerance) {
    double tolU = 0, tolV = 0;
    surface.getParametricTolerances(tolerance, tolU, tolV);
    return std::min(tolU, tolV);
}

} // namespace

SurfacicCurve::SurfacicCurve(Ormel::CAD::Surface* surface, LimitedCurve* curve2D)
    : surface_{nullptr, this}, curve2D_{nullptr, this} {
    if (surface == nullptr || curve2D == nullptr)
        throw ExceptionCAD("A surfacic curve needs a surface and a 2D curve", "", "", 0);
    relinkSurface(surface_, surface);
    relinkCurve(curve2D_, curve2D);
}

SurfacicCurve::SurfacicCurve(Unregistered unregistered)
    : LimitedCurve(unregistered), surface_{nullptr, this}, curve2D_{nullptr, this} {}

SurfacicCurve::~SurfacicCurve() = default;

ORMEL_CAD_IDENTITY(SurfacicCurve, LimitedCurve, TypeCode::SurfacicCurve, "SurfacicCurve")

void SurfacicCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Surface_Tool_::handle(this, &surface_));
    list.push_back(Curve2D_Tool_::handle(this, &curve2D_));
}

void SurfacicCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    serializer.writeEntityRef(surface_.surface);
    serializer.writeEntityRef(curve2D_.curve);
}

void SurfacicCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    requestLoadCheck();
    namedLinks_ = 0;
    if (readNamedReference(serializer, surface_.surface))
        namedLinks_ |= 1;
    std::uint32_t curveId = 0;
    serializer.readUInt32(curveId);
    if (curveId != 0 && curveId == getId())
        throw ExceptionCAD("A surfacic curve cannot be its own 2D curve", "", "", 0);
    curve2D_.curve = nullptr;
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(curveId, curve2D_.curve);
    if (curveId != 0)
        namedLinks_ |= 2;
}

std::string SurfacicCurve::checkLoaded() const {
    if (surface_.surface == nullptr || curve2D_.curve == nullptr)
        return describe() + ": its surface or its 2D curve is missing";
    if (getCurve2D() == nullptr || CADEntity::reaches(curve2D_.curve, this))
        return describe() + ": its 2D curve is not a limited curve of its own";
    return {};
}

Core::Entity* SurfacicCurve::clone(Core::CloneMap& cloneMap) const {
    auto* surface = Core::entityAs<Ormel::CAD::Surface>(Core::CloneMap::getOrClone(surface_.surface, cloneMap));
    auto* curve = Core::entityAs<LimitedCurve>(Core::CloneMap::getOrClone(curve2D_.curve, cloneMap));
    return new SurfacicCurve(surface, curve);
}

void SurfacicCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (surface_.surface != nullptr)
        Geom::applyTransformOnce(surface_.surface, matrix, transformed);
    invalidateLength();
    invalidate();
}

std::vector<CADEntity*> SurfacicCurve::getReferencedEntities() const {
    std::vector<CADEntity*> result;
    if (curve2D_.curve != nullptr)
        result.push_back(curve2D_.curve);
    if (surface_.surface != nullptr)
        result.push_back(surface_.surface);
    return result;
}

void SurfacicCurve::referencedEntityDetached(CADEntity* entity, bool) {
    if (entity == curve2D_.curve)
        curve2D_.curve = nullptr;
    if (entity == surface_.surface)
        surface_.surface = nullptr;
}

LimitedCurve* SurfacicCurve::getCurve2D() const {
    return curve2D_.curve != nullptr && curve2D_.curve->isKindOf(TypeCode::LimitedCurve)
               ? dynamic_cast<LimitedCurve*>(curve2D_.curve)
               : nullptr;
}

LimitedCurve* SurfacicCurve::getCurve2DOn(const Ormel::CAD::Surface* surface) const {
    return surface != nullptr && surface == surface_.surface ? getCurve2D() : nullptr;
}

const LimitedCurve& SurfacicCurve::curve2D() const {
    const LimitedCurve* curve = getCurve2D();
    if (curve == nullptr)
        throw ExceptionCAD("Surfacic curve without a limited 2D curve", "", "", 0);
    return *curve;
}

const Ormel::CAD::Surface& SurfacicCurve::surface() const {
    if (surface_.surface == nullptr)
        throw ExceptionCAD("Surfacic curve without a surface", "", "", 0);
    return *surface_.surface;
}

Bounds1D SurfacicCurve::getBounds() const {
    const LimitedCurve* curve = getCurve2D();
    return curve != nullptr ? curve->getBounds() : Bounds1D::none();
}

Geom::Point3 SurfacicCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    Geom::Point3 c1, c2;
    const bool derivatives = d1 != nullptr || d2 != nullptr;
    const Geom::Point3 uv = curve2D().evaluate(t, derivatives ? &c1 : nullptr, d2 != nullptr ? &c2 : nullptr);
    Geom::Point3 su, sv, suu, svv, suv;
    const Geom::Point3 point =
        surface().evaluate({uv.x, uv.y}, derivatives ? &su : nullptr, derivatives ? &sv : nullptr,
                           d2 != nullptr ? &suu : nullptr, d2 != nullptr ? &svv : nullptr,
                           d2 != nullptr ? &suv : nullptr);
    if (d1 != nullptr)
        *d1 = su * c1.x + sv * c1.y;
    if (d2 != nullptr)
        *d2 = suu * (c1.x * c1.x) + suv * (2 * c1.x * c1.y) + svv * (c1.y * c1.y) + su * c2.x + sv * c2.y;
    return point;
}

std::vector<double> SurfacicCurve::getBreakParameters(const Bounds1D& bounds, int continuity) const {
    const LimitedCurve& curve = curve2D();
    std::vector<double> breaks = curve.getBreakParameters(bounds, continuity);
    const Geom::AABB box = curve.computeAABB();
    const Surface::ParameterLists lines =
        surface().getBreakParameters({{box.low.x, box.high.x}, {box.low.y, box.high.y}}, continuity);
    if (lines.first.empty() && lines.second.empty())
        return breaks;
    const double a = bounds.min, b = bounds.max;
    const bool startAdded = breaks.empty() || std::abs(breaks.front() - a) > 1e-12;
    if (startAdded)
        breaks.insert(breaks.begin(), a);
    const bool endAdded = std::abs(breaks.back() - b) > 1e-12;
    if (endAdded)
        breaks.push_back(b);
    const std::vector<Geom::Point3> ends = curve.evaluateMany(breaks);
    const double sagTolerance = surfacicParametricTolerance(surface(), OrmelCAD::getPrecision());
    const double parameterTolerance = curve.getParametricTolerance(sagTolerance);
    const auto inRange = [&](double t) { return t >= a - 1e-12 && t <= b + 1e-12; };

    std::vector<double> result;
    if (!startAdded)
        result.push_back(breaks.front());
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const Bounds1D piece{breaks[i - 1], breaks[i]};
        std::vector<Geom::Point3> polyline;
        curve.discretizeMaxSag(piece, sagTolerance, &polyline, false);
        for (int axis = 0; axis < 2; ++axis) {
            const auto coordinate = [axis](const Geom::Point3& p) { return axis == 0 ? p.x : p.y; };
            const auto other = [axis](const Geom::Point3& p) { return axis == 0 ? p.y : p.x; };
            const double lo = std::min(coordinate(ends[i - 1]), coordinate(ends[i]));
            const double hi = std::max(coordinate(ends[i - 1]), coordinate(ends[i]));
            for (double w : axis == 0 ? lines.first : lines.second) {
                if (w < lo - 1e-12 || w > hi + 1e-12)
                    continue;
                for (std::size_t k = 1; k < polyline.size(); ++k) {
                    const double c0 = coordinate(polyline[k - 1]), c1 = coordinate(polyline[k]);
                    if (std::abs(c1 - c0) <= 1e-12 || w < std::min(c0, c1) - 1e-12 ||
                        w > std::max(c0, c1) + 1e-12)
                        continue;
                    const double s = (c1 - w) / (c1 - c0);
                    const double across = (1 - s) * other(polyline[k]) + s * other(polyline[k - 1]);
                    const Geom::Point3 crossing = axis == 0 ? Geom::Point3(w, across, 0) : Geom::Point3(across, w, 0);
                    const double t = curve.projectPointInBounds(piece, crossing, parameterTolerance, nullptr);
                    if (inRange(t))
                        result.push_back(t);
                    break;
                }
            }
        }
        if (!(endAdded && i + 1 == breaks.size()) && inRange(breaks[i]))
            result.push_back(breaks[i]);
    }
    std::sort(result.begin(), result.end());
    return result;
}

Curve* SurfacicCurve::createReversedCurve(double precision) const {
    Curve* reversed = curve2D().createReversedCurve(surfacicParametricTolerance(surface(), precision));
    auto* limited = reversed != nullptr && reversed->isLimited() ? dynamic_cast<LimitedCurve*>(reversed) : nullptr;
    if (limited == nullptr) {
        if (reversed != nullptr)
            destroyEntity(reversed);
        throw ExceptionCAD("a reversed limited curve is not a limited curve", "", "", 0);
    }
    return new SurfacicCurve(surface_.surface, limited);
}

Curve* SurfacicCurve::createBoundedCurve(const Bounds1D& bounds) {
    if (bounds.equals(getBounds(), 1e-12))
        return this;
    Curve* bounded = getCurve2D() != nullptr ? getCurve2D()->createBoundedCurve(bounds) : nullptr;
    auto* limited = bounded != nullptr ? dynamic_cast<LimitedCurve*>(bounded) : nullptr;
    if (limited == nullptr)
        throw ExceptionCAD("Surfacic curve without a limited 2D curve", "", "", 0);
    return new SurfacicCurve(surface_.surface, limited);
}

} // namespace Ormel::CAD
