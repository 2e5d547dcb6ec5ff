#include "CAD/Tools/PointsOnCurveProjection.h"

#include "CAD/Curves/Curve.h"
#include "Core/Logging/Log.h"
#include "Geom/Projections.h"

#include <cmath>
#include <utility>

namespace Ormel::CAD {

PointsOnCurveProjection::PointsOnCurveProjection(const Curve* curve, const Bounds1D& bounds,
                                                 std::vector<Geom::Point3> points)
    : inputPoints_(std::move(points)), curve_(curve), bounds_(bounds) {}

PointsOnCurveProjection::~PointsOnCurveProjection() = default;

void PointsOnCurveProjection::project(double precision) {
    buildSamples(precision);
    parameters_.assign(inputPoints_.size(), 0.0);
    projectedPoints_.assign(inputPoints_.size(), {});
    const double parametricTolerance = curve_->getParametricTolerance(precision);
    for (std::size_t i = 0; i < inputPoints_.size(); ++i)
        projectOne(inputPoints_[i], parameters_[i], projectedPoints_[i], precision, parametricTolerance);
}

void PointsOnCurveProjection::buildSamples(double precision) {
    samples_.clear();
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters = curve_->discretizeMaxSag(bounds_, precision, &points, false);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        samples_.push_back({parameters[i], points[i]});
}

void PointsOnCurveProjection::projectOne(const Geom::Point3& point, double& parameter, Geom::Point3& projected,
                                         double precision, double parametricTolerance) {
    if (samples_.empty())
        return;
    // The nearest of the segments from `first` to `last` (both sample
    // iterators); ties keep the earlier segment.
    auto nearest = [&](SampleList::iterator first, SampleList::iterator last, SampleList::iterator& best,
                       double& t, Geom::Point3& q) {
        double bestDistance = 1e12;
        for (auto a = first; a != last; ++a) {
            const auto b = std::next(a);
            Geom::Point3 l;
            double f = 0;
            Geom::projectOnSegment(l, point, a->position, b->position, &f);
            const double d = point.distance(l);
            if (d < bestDistance) {
                bestDistance = d;
                best = a;
                t = (1 - f) * a->parameter + f * b->parameter;
                q = l;
            }
        }
    };
    SampleList::iterator a = samples_.begin();
    double t = a->parameter;
    Geom::Point3 q = a->position;
    if (samples_.size() >= 2)
        nearest(samples_.begin(), std::prev(samples_.end()), a, t, q);
    Geom::Point3 m = curve_->evaluate(t);
    if (samples_.size() >= 2) {
        while (m.distance(q) >= precision) {
            SampleList::iterator b = std::next(a);
            const double mid = 0.5 * (a->parameter + b->parameter);
            const bool inside = (mid > a->parameter && mid < b->parameter) || (mid < a->parameter && mid > b->parameter);
            if (std::fabs(a->parameter - b->parameter) <= parametricTolerance || !inside) {
                Core::printDebug("error projecting point %s on curve %u (%g - %g)\n", point.toString().c_str(),
                                 curve_->getId(), a->parameter, b->parameter);
                break;
            }
            const SampleList::iterator n = samples_.insert(b, {mid, curve_->evaluate(mid)});
            nearest(a, std::next(n), a, t, q);
            m = curve_->evaluate(t);
        }
    }
    parameter = t;
    projected = m;
}

} // namespace Ormel::CAD
