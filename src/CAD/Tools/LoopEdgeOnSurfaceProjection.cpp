#include "CAD/Tools/LoopEdgeOnSurfaceProjection.h"

#include "CAD/Curves/Curve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Surfaces/LimitedSurface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

LoopCurveOnSurfaceProjection::LoopCurveOnSurfaceProjection(const Curve* curve, const Bounds1D& bounds,
                                                           const Surface* surface, double tolerance, bool sameSense)
    : CurveDiscretizer(curve, bounds), surface_(surface), tolerance_(tolerance), sameSense_(sameSense) {}

PolylineCurve* LoopCurveOnSurfaceProjection::run() {
    discretize();
    return new PolylineCurve(getPoints(), getParameters());
}

std::vector<double> LoopCurveOnSurfaceProjection::getInitialParameters() {
    std::vector<double> parameters = curve_->getBreakParameters(bounds_, 2);
    parameters.insert(parameters.begin(), bounds_.min);
    parameters.push_back(bounds_.max);
    return parameters;
}

Geom::Point3 LoopCurveOnSurfaceProjection::evaluatePoint(double t) {
    const Geom::Point2 uv = projectParameter(t);
    return {uv.x, uv.y, 0};
}

Geom::Point2 LoopCurveOnSurfaceProjection::projectParameter(double t) {
    if (const auto* limited = dynamic_cast<const LimitedSurface*>(surface_))
        return limited->projectCurvePoint(*curve_, t, bounds_, sameSense_);
    return surface_->projectPoint(curve_->evaluate(t), tolerance_, nullptr);
}

bool LoopCurveOnSurfaceProjection::splitSegment(const Point& from, const Point& to, const Point&) {
    // The new sample is always the middle one the engine made.
    for (double fraction : {0.5, 1.0 / 3.0, 1.0 / 7.0})
        if (deviates(from, to, fraction))
            return true;
    return false;
}

bool LoopCurveOnSurfaceProjection::deviates(const Point& from, const Point& to, double fraction) {
    double tolU = 0, tolV = 0;
    surface_->getParametricTolerances(tolerance_, tolU, tolV);
    const double curveTolerance = curve_->getParametricTolerance(tolerance_);
    const bool wholeClosedRange = curve_->isClosed(-1) && std::fabs(from.parameter - bounds_.min) <= curveTolerance &&
                                  std::fabs(to.parameter - bounds_.max) <= curveTolerance;
    if (!wholeClosedRange && std::fabs(to.position.x - from.position.x) <= tolU &&
        std::fabs(to.position.y - from.position.y) <= tolV &&
        !(std::fabs(from.parameter - bounds_.min) <= 1e-12 && std::fabs(to.parameter - bounds_.max) <= 1e-12))
        return false;
    const double t = (1 - fraction) * from.parameter + fraction * to.parameter;
    const Geom::Point3 onSurface = surface_->evaluate(projectParameter(t));
    const Geom::Point3 chord = surface_->evaluate(
        {(1 - fraction) * from.position.x + fraction * to.position.x,
         (1 - fraction) * from.position.y + fraction * to.position.y});
    const Geom::Point3 onCurve = curve_->evaluate(t);
    return chord.distance(onSurface) > std::max(tolerance_, onSurface.distance(onCurve));
}

LoopEdgeOnSurfaceProjection::LoopEdgeOnSurfaceProjection(CoEdge* coEdge, const Surface* surface, double tolerance,
                                                         bool sameSense)
    : LoopCurveOnSurfaceProjection(coEdge->getEdge()->getCurve(), coEdge->getEdge()->getBounds(), surface, tolerance,
                                   sameSense),
      coEdge_(coEdge) {}

Geom::Point2 LoopEdgeOnSurfaceProjection::projectParameter(double t) {
    Edge* edge = coEdge_->getEdge();
    if (const auto* limited = dynamic_cast<const LimitedSurface*>(surface_))
        return limited->projectCoEdgePoint(*coEdge_, t, sameSense_);
    return surface_->projectPoint(edge->evaluate(t), tolerance_, nullptr);
}

} // namespace Ormel::CAD
