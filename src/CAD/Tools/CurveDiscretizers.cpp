#include "CAD/Tools/CurveDiscretizers.h"

#include "CAD/Surfaces/Surface.h"

#include "CAD/Curves/Curve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/Logging/Log.h"
#include "Geom/Distances.h"

#include <cmath>

namespace Ormel::CAD {

CurveDiscretizer::CurveDiscretizer(const Curve* curve, const Bounds1D& bounds) : curve_(curve), bounds_(bounds) {}

CurveDiscretizer::~CurveDiscretizer() = default;

std::vector<double> CurveDiscretizer::getInitialParameters() {
    return {bounds_.min, bounds_.max};
}

Geom::Point3 CurveDiscretizer::evaluatePoint(double t) {
    return curve_->evaluate(t);
}

void CurveDiscretizer::discretize() {
    samples_.clear();
    std::vector<double> initial = getInitialParameters();
    if (initial.empty())
        initial = {bounds_.min, bounds_.max};
    if (initial.size() == 1)
        initial.push_back(initial.front());
    for (double t : initial)
        samples_.push_back({t, evaluatePoint(t)});
    bool capped = false;
    auto p = samples_.begin();
    auto q = std::next(p);
    while (q != samples_.end()) {
        const double mid = 0.5 * (p->parameter + q->parameter);
        // Lower and upper parameters in either order: a reversed interval is
        // walked as it is given.
        const bool inside = (mid > p->parameter && mid < q->parameter) || (mid < p->parameter && mid > q->parameter);
        if (std::fabs(p->parameter - q->parameter) > 1e-12 && inside && !capped) {
            const Point middle{mid, evaluatePoint(mid)};
            if (splitSegment(*p, *q, middle)) {
                if (samples_.size() >= sampleCap) {
                    capped = true;
                    Core::printWarning("Curve discretization stopped at %zu points\n", samples_.size());
                } else {
                    q = samples_.insert(q, middle);
                    continue;
                }
            }
        }
        p = q;
        ++q;
    }
    parameters_.clear();
    points_.clear();
    parameters_.reserve(samples_.size());
    points_.reserve(samples_.size());
    for (const Point& sample : samples_) {
        parameters_.push_back(sample.parameter);
        points_.push_back(sample.position);
    }
    samples_.clear();
}

MaxSagCurveDiscretizer::MaxSagCurveDiscretizer(const Curve* curve, const Bounds1D& bounds, double maxSag,
                                               bool checkParameterization)
    : CurveDiscretizer(curve, bounds), maxSag_(maxSag), checkParameterization_(checkParameterization) {
    // A sag of zero or less would refine every curved piece down to the
    // double spacing of its parameters.
    if (!(maxSag > 0))
        throw ExceptionCAD("The maximum sag of a curve discretization must be positive (%g)", "", "", 0, maxSag);
}

std::vector<double> MaxSagCurveDiscretizer::getInitialParameters() {
    return curve_->getDiscontinuityParameters(bounds_, true, true);
}

bool MaxSagCurveDiscretizer::splitSegment(const Point& from, const Point& to, const Point& middle) {
    static constexpr double fractions[] = {0.5, 1.0 / 3.0, 1.0 / 7.0};
    for (double x : fractions) {
        const Geom::Point3 c = x == 0.5 ? middle.position
                                        : evaluatePoint((1 - x) * from.parameter + x * to.parameter);
        if (Geom::distanceToSegment(c, from.position, to.position) > maxSag_)
            return true;
        if (checkParameterization_ && c.distance(from.position * (1 - x) + to.position * x) > maxSag_)
            return true;
    }
    return false;
}

CurveOnSurfaceDiscretizer::CurveOnSurfaceDiscretizer(const Curve* curve, const Bounds1D& bounds,
                                                     const Surface* surface, double maxSag,
                                                     bool checkParameterization)
    : MaxSagCurveDiscretizer(curve, bounds, maxSag, checkParameterization), surface_(surface) {
    if (surface_ == nullptr)
        throw ExceptionCAD("A curve on a surface needs its surface", "", "", 0);
}

Geom::Point3 CurveOnSurfaceDiscretizer::evaluatePoint(double t) {
    const Geom::Point3 uv = curve_->evaluate(t);
    return surface_->evaluate({uv.x, uv.y});
}

ParametricSingularitiesCurveDiscretizer::ParametricSingularitiesCurveDiscretizer(const Curve* curve,
                                                                                 const Bounds1D& bounds)
    : CurveDiscretizer(curve, bounds), tolerance_(OrmelCAD::getPrecision()) {}

std::vector<double> ParametricSingularitiesCurveDiscretizer::getInitialParameters() {
    return {bounds_.min, bounds_.middle(), bounds_.max};
}

bool ParametricSingularitiesCurveDiscretizer::splitSegment(const Point& from, const Point& to, const Point& middle) {
    const double t0 = from.parameter;
    const double t1 = to.parameter;
    const Geom::Point3& p0 = from.position;
    const Geom::Point3& p1 = to.position;
    const Geom::Point3& m = middle.position;
    if (std::fabs(p0.distance(m) - m.distance(p1)) > tolerance_)
        return true;
    const Geom::Point3 q = curve_->evaluate((2.0 / 3.0) * t0 + (1.0 / 3.0) * t1);
    if (std::fabs(1.5 * p0.distance(q) - 0.75 * q.distance(p1)) > tolerance_)
        return true;
    const Geom::Point3 r = curve_->evaluate((6.0 / 7.0) * t0 + (1.0 / 7.0) * t1);
    return std::fabs(3.5 * p0.distance(r) - (7.0 / 12.0) * r.distance(p1)) > tolerance_;
}

} // namespace Ormel::CAD
