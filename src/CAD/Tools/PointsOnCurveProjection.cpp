#include "CAD/Tools/PointsOnCurveProjection.h"

#include "CAD/Curves/Curve.h"
#include "Core/Logging/Log.h"
#include "Geom/Projections.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

namespace {

constexpr std::size_t segmentsPerRun = 32;

} // namespace

void PointsOnCurveProjection::buildSamples(double precision) {
    samples_.clear();
    runs_.clear();
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters = curve_->discretizeMaxSag(bounds_, precision, &points, false);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        samples_.push_back({parameters[i], points[i]});
    if (points.size() < 2)
        return;
    auto node = samples_.begin();
    for (std::size_t first = 0; first + 1 < points.size(); first += segmentsPerRun) {
        const std::size_t last = std::min(first + segmentsPerRun, points.size() - 1);
        Geom::Point3 centre;
        for (std::size_t i = first; i <= last; ++i)
            centre += points[i];
        centre = centre / static_cast<double>(last - first + 1);
        double radius = 0;
        for (std::size_t i = first; i <= last; ++i)
            radius = std::max(radius, centre.distance(points[i]));
        runs_.push_back({node, centre, radius});
        std::advance(node, static_cast<long>(last - first));
    }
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
        return bestDistance;
    };
    SampleList::iterator a = samples_.begin();
    double t = a->parameter;
    Geom::Point3 q = a->position;
    std::size_t run = 0;
    if (samples_.size() >= 2) {
        // A distance the nearest segment cannot exceed: that of the first
        // sample of each run.
        double bound = 1e300;
        for (const Run& r : runs_)
            bound = std::min(bound, point.distance(r.first->position));
        double bestDistance = 1e12;
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            if (point.distance(runs_[k].centre) - runs_[k].radius > std::min(bound, bestDistance))
                continue;
            const SampleList::iterator end = k + 1 < runs_.size() ? runs_[k + 1].first : std::prev(samples_.end());
            SampleList::iterator found = a;
            double ft = 0;
            Geom::Point3 fq;
            const double d = nearest(runs_[k].first, end, found, ft, fq);
            if (d < bestDistance) {
                bestDistance = d;
                a = found;
                t = ft;
                q = fq;
                run = k;
            }
        }
    }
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
            runs_[run].radius = std::max(runs_[run].radius, runs_[run].centre.distance(n->position));
            nearest(a, std::next(n), a, t, q);
            m = curve_->evaluate(t);
        }
    }
    parameter = t;
    projected = m;
}

} // namespace Ormel::CAD
