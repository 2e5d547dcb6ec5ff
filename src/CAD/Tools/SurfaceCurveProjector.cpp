#include "CAD/Tools/SurfaceCurveProjector.h"

#include "CAD/Curves/Curve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/LimitedSurface.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

// A sample that has not agreed after this many alternations keeps what it has.
constexpr int maximumAgreementSteps = 21;

} // namespace

bool isPointOnSurfaceIso(const Surface& surface, const Geom::Point2& uv, int direction, double value) {
    double tolU = 0, tolV = 0;
    surface.getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    const double tolerance = direction == 0 ? tolU : tolV;
    const double coordinate = direction == 0 ? uv.x : uv.y;
    if (std::fabs(coordinate - value) <= tolerance)
        return true;
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    surface.getSeamCounterpart(uv, hasU, otherU, hasV, otherV);
    if (direction == 0)
        return hasU && std::fabs(otherU - value) <= tolerance;
    return hasV && std::fabs(otherV - value) <= tolerance;
}

SurfaceCurveProjector::SurfaceCurveProjector(const Curve& curve, const Bounds1D& bounds, const Surface& surface,
                                             double tolerance, bool useCurveProjection, bool sameSense)
    : curve_(curve), bounds_(bounds), surface_(surface), tolerance_(tolerance),
      useCurveProjection_(useCurveProjection), sameSense_(sameSense) {}

Geom::Point2 SurfaceCurveProjector::firstProjection(std::size_t i) const {
    if (useCurveProjection_)
        if (const auto* limited = dynamic_cast<const LimitedSurface*>(&surface_))
            return limited->projectCurvePoint(curve_, parameters_[i], bounds_, sameSense_);
    return surface_.projectPoint(points_[i], tolerance_, nullptr);
}

PolylineCurve* SurfaceCurveProjector::project() {
    parameters_ = curve_.discretizeMaxSag(bounds_, tolerance_, &points_, false);
    uvs_.clear();
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        uvs_.push_back(firstProjection(i));
    refineSamples();
    fixDegenerateSamples();
    handleSeams();
    const std::vector<bool> removable = findRemovable();
    std::vector<Geom::Point3> points;
    std::vector<double> parameters;
    if (parameters_.front() > bounds_.min + 1e-12) {
        points.push_back({uvs_.front().x, uvs_.front().y, 0});
        parameters.push_back(bounds_.min);
    }
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (!removable[i]) {
            points.push_back({uvs_[i].x, uvs_[i].y, 0});
            parameters.push_back(parameters_[i]);
        }
    if (parameters_.back() < bounds_.max - 1e-12) {
        points.push_back({uvs_.back().x, uvs_.back().y, 0});
        parameters.push_back(bounds_.max);
    }
    return new PolylineCurve(std::move(points), std::move(parameters));
}

void SurfaceCurveProjector::refineSamples() {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        Geom::Point3 onSurface = surface_.evaluate(uvs_[i]);
        double gap = onSurface.distance(points_[i]);
        for (int step = 0; gap > tolerance_ && step < maximumAgreementSteps; ++step) {
            Geom::Point3 onCurve;
            parameters_[i] = curve_.projectPoint(onSurface, tolerance_, &onCurve);
            points_[i] = onCurve;
            Geom::Point3 moved;
            uvs_[i] = surface_.projectPoint(onCurve, tolerance_, &moved);
            gap = moved.distance(onSurface);
            onSurface = moved;
        }
    }
}

void SurfaceCurveProjector::fixDegenerateSamples() {
    const std::vector<Surface::IsoParameter> isos = surface_.getDegeneratedIsoParameters();
    const std::size_t n = uvs_.size();
    for (std::size_t i = 0; i < n; ++i)
        for (const Surface::IsoParameter& iso : isos) {
            if (!isPointOnSurfaceIso(surface_, uvs_[i], iso.direction, iso.value))
                continue;
            const auto usable = [&](std::size_t k) {
                return !isPointOnSurfaceIso(surface_, uvs_[k], iso.direction, iso.value);
            };
            const Geom::Point2* neighbour = nullptr;
            if (i >= 1 && usable(i - 1))
                neighbour = &uvs_[i - 1];
            else if (i + 1 < n && usable(i + 1))
                neighbour = &uvs_[i + 1];
            if (neighbour == nullptr)
                continue;
            // The free coordinate runs along the collapsed line.
            if (iso.direction == 1)
                uvs_[i].x = neighbour->x;
            else
                uvs_[i].y = neighbour->y;
        }
}

bool SurfaceCurveProjector::crossesSeam(std::size_t i) const {
    // The straight (u, v) segment and the curve between the two samples: of
    // different lengths, the segment runs the long way round.
    constexpr int count = 20;
    double straight = 0;
    Geom::Point3 previous = surface_.evaluate(uvs_[i - 1]);
    for (int k = 1; k < count; ++k) {
        const double f = double(k) / (count - 1);
        const Geom::Point3 p = surface_.evaluate(uvs_[i - 1] * (1 - f) + uvs_[i] * f);
        straight += p.distance(previous);
        previous = p;
    }
    const double along = curve_.getLength({parameters_[i - 1], parameters_[i]});
    return std::fabs(straight - along) > 10 * tolerance_;
}

void SurfaceCurveProjector::insertSeamSamples(std::size_t& i, bool alongU) {
    const Bounds2D box = surface_.isLimited() ? surface_.getBounds() : Bounds2D::none();
    const Geom::Point2 low = alongU ? Geom::Point2{box.u.min, uvs_[i].y} : Geom::Point2{uvs_[i].x, box.v.min};
    const Geom::Point2 high = alongU ? Geom::Point2{box.u.max, uvs_[i].y} : Geom::Point2{uvs_[i].x, box.v.max};
    double curvePeriod = 0;
    const bool curveClosed = curve_.isPeriodic(&curvePeriod);
    double w = curve_.projectPoint(surface_.evaluate(low), tolerance_, nullptr);
    if (curveClosed && w - parameters_[i] > curve_.getParametricTolerance(tolerance_))
        w -= curvePeriod;
    const Geom::Point3 c = curve_.evaluate(w);
    const bool rising = alongU ? uvs_[i - 1].x <= uvs_[i].x : uvs_[i - 1].y <= uvs_[i].y;
    const Geom::Point2 first = rising ? low : high;
    const Geom::Point2 second = rising ? high : low;
    const auto at = static_cast<std::ptrdiff_t>(i);
    parameters_.insert(parameters_.begin() + at, {w, w});
    points_.insert(points_.begin() + at, {c, c});
    uvs_.insert(uvs_.begin() + at, {first, second});
    i += 2;
}

void SurfaceCurveProjector::handleSeams() {
    bool closedU = false, closedV = false;
    if (!surface_.isClosed(&closedU, &closedV))
        return;
    bool periodicU = false, periodicV = false;
    double periodU = 0, periodV = 0;
    surface_.isPeriodic(&periodicU, &periodicV, &periodU, &periodV);
    const Bounds2D box = surface_.isLimited() ? surface_.getBounds() : Bounds2D::none();
    Bounds2D seen = Bounds2D::none();
    for (std::size_t i = 1; i < uvs_.size(); ++i) {
        for (const bool alongU : {true, false}) {
            const bool periodic = alongU ? periodicU : periodicV;
            const bool closed = alongU ? closedU : closedV;
            const double period = alongU ? periodU : periodV;
            double& current = alongU ? uvs_[i].x : uvs_[i].y;
            const double previous = alongU ? uvs_[i - 1].x : uvs_[i - 1].y;
            const Bounds1D& range = alongU ? box.u : box.v;
            if (periodic) {
                const double d = std::fabs(current - previous);
                if (d > std::fabs(current + period - previous))
                    current += period;
                else if (d > std::fabs(current - period - previous))
                    current -= period;
            } else if (closed && range.isNearerToMax(current, 1e-12) != range.isNearerToMax(previous, 1e-12) &&
                       crossesSeam(i)) {
                insertSeamSamples(i, alongU);
            }
        }
        seen.extend(uvs_[i].x, uvs_[i].y);
    }
    for (const bool alongU : {true, false}) {
        const bool periodic = alongU ? periodicU : periodicV;
        const double period = alongU ? periodU : periodV;
        const double largest = alongU ? seen.u.max : seen.v.max;
        if (!periodic || seen.isEmpty())
            continue;
        double shift = 0;
        if (period < largest)
            shift = -period;
        else if (largest < -period)
            shift = period;
        for (Geom::Point2& uv : uvs_)
            (alongU ? uv.x : uv.y) += shift;
    }
}

std::vector<bool> SurfaceCurveProjector::findRemovable() const {
    const std::size_t n = parameters_.size();
    std::vector<bool> removable(n, false);
    std::size_t kept = 0;
    for (std::size_t j = 1; j + 1 < n; ++j) {
        // The two sides of a seam crossing share their parameter: both stay,
        // and no interpolation runs across them.
        if (parameters_[j] == parameters_[j + 1] || parameters_[j] == parameters_[j - 1]) {
            kept = j;
            continue;
        }
        const double span = parameters_[j + 1] - parameters_[kept];
        const double h = std::fabs(span) < 1e-300 ? 0.5 : (parameters_[j] - parameters_[kept]) / span;
        const Geom::Point3 p = surface_.evaluate(uvs_[kept] * (1 - h) + uvs_[j + 1] * h);
        if (p.distance(points_[j]) < tolerance_)
            removable[j] = true;
        else
            kept = j;
    }
    return removable;
}

} // namespace Ormel::CAD
