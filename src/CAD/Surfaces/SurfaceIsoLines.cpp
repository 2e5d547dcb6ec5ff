// Iso lines of a surface, where curves cross them, and whether a 2D curve
// lies in the parameter domain.

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "Core/Exception.h"
#include "Geom/AABB.h"

#include <cmath>
#include <memory>

namespace Ormel::CAD {

namespace {

double isoDirectionTolerance(const Surface& surface, int direction) {
    double tolU = 0, tolV = 0;
    surface.getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    return direction == 0 ? tolU : tolV;
}

void checkIsoDirection(int direction) {
    if (direction != 0 && direction != 1)
        throw ExceptionCAD("An iso direction is 0 (u) or 1 (v)", "", "", 0);
}

} // namespace

void Surface::getLocalParametricTolerances(double, const Geom::Point2&, double&, double&) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

SurfacicCurve* Surface::getIsoCurve(int direction, double value) {
    checkIsoDirection(direction);
    const Bounds2D bounds = isLimited() ? getBounds() : Bounds2D{{-1e12, 1e12}, {-1e12, 1e12}};
    PolylineCurve* line =
        direction == 0
            ? new PolylineCurve({{value, bounds.v.min, 0}, {value, bounds.v.max, 0}}, {bounds.v.min, bounds.v.max})
            : new PolylineCurve({{bounds.u.min, value, 0}, {bounds.u.max, value, 0}}, {bounds.u.min, bounds.u.max});
    return new SurfacicCurve(this, line);
}

bool Surface::isPointOnIso(const Geom::Point2& uv, const IsoParameter& iso) const {
    const double tolerance = isoDirectionTolerance(*this, iso.direction);
    const double own = iso.direction == 0 ? uv.x : uv.y;
    if (std::abs(own - iso.value) <= tolerance)
        return true;
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    getSeamCounterpart(uv, hasU, otherU, hasV, otherV);
    if (iso.direction == 0)
        return hasU && std::abs(otherU - iso.value) <= tolerance;
    return hasV && std::abs(otherV - iso.value) <= tolerance;
}

bool Surface::findIsoCrossings(const Curve& curve, const IsoParameter& iso, const Bounds1D& range,
                               std::vector<double>* curveParameters) const {
    checkIsoDirection(iso.direction);
    const double precision = OrmelCAD::getPrecision();
    const std::unique_ptr<PolylineCurve, void (*)(PolylineCurve*)> image(
        projectCurve(curve, range, precision), [](PolylineCurve* polyline) { destroyEntity(polyline); });
    const std::vector<Geom::Point3>& points = image->getPoints();
    const std::vector<double>& parameters = image->getParameters();
    const auto coordinate = [&](const Geom::Point3& p) { return iso.direction == 0 ? p.x : p.y; };

    std::vector<double> crossings;
    bool previousOn = false;
    bool previousSide = false;
    bool beenOff = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool on = isPointOnIso({points[i].x, points[i].y}, iso);
        const bool side = coordinate(points[i]) > iso.value;
        if (i > 0 && !previousOn) {
            if (on) {
                crossings.push_back(parameters[i]);
            } else if (side != previousSide) {
                const double a = coordinate(points[i - 1]);
                const double f = (iso.value - a) / (coordinate(points[i]) - a);
                const Geom::Point2 uv{points[i - 1].x + f * (points[i].x - points[i - 1].x),
                                      points[i - 1].y + f * (points[i].y - points[i - 1].y)};
                crossings.push_back(curve.projectPointInBounds(range, evaluate(uv), precision, nullptr));
            }
        }
        beenOff = beenOff || !on;
        previousOn = on;
        previousSide = side;
    }
    // Arriving on the line at the very end touches it without crossing.
    if (previousOn && beenOff && !crossings.empty())
        crossings.pop_back();
    if (curveParameters != nullptr)
        curveParameters->insert(curveParameters->end(), crossings.begin(), crossings.end());
    return !crossings.empty();
}

bool Surface::containsCurve(const Curve& curve2D) const {
    const auto* limited = curve2D.isLimited() ? dynamic_cast<const LimitedCurve*>(&curve2D) : nullptr;
    if (limited == nullptr) {
        const Geom::AABB box = curve2D.computeAABB();
        for (double u : {box.low.x, box.high.x})
            for (double v : {box.low.y, box.high.y})
                if (!containsParameter({u, v}))
                    return false;
        return true;
    }
    std::vector<Geom::Point3> points;
    limited->discretizeMaxSag(limited->getBounds(), getParametricTolerance(OrmelCAD::getPrecision()), &points, false);
    for (const Geom::Point3& p : points)
        if (!containsParameter({p.x, p.y}))
            return false;
    return true;
}

PolylineCurve* Surface::projectCurve(const LimitedCurve& curve, double tolerance) const {
    return projectCurve(curve, curve.getBounds(), tolerance);
}

PolylineCurve* Surface::projectCurve(const LimitedCurve& curve, double tolerance, bool sameSense) const {
    return projectCurve(curve, curve.getBounds(), tolerance, sameSense);
}

} // namespace Ormel::CAD
