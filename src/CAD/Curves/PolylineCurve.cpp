#include "CAD/Curves/PolylineCurve.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/NumericHelpers.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ormel::CAD {

PolylineCurve::PolylineCurve(Unregistered unregistered) : LimitedCurve(unregistered) {}

PolylineCurve::PolylineCurve(std::vector<Geom::Point3> points, std::vector<double> parameters)
    : points_(std::move(points)), parameters_(std::move(parameters)) {
    if (points_.size() < 2)
        throw ExceptionCAD("A polyline curve must have a least 2 points", "", "", 0);
    if (parameters_.empty()) {
        // Chord lengths, brought to [0, 1] unless the polyline has none.
        parameters_.push_back(0);
        for (std::size_t i = 1; i < points_.size(); ++i)
            parameters_.push_back(parameters_.back() + points_[i].distance(points_[i - 1]));
        const double total = parameters_.back();
        if (total >= 1e-12)
            for (double& parameter : parameters_)
                parameter /= total;
    }
    if (points_.size() != parameters_.size())
        throw ExceptionCAD("a polyline needs one parameter per point", "", "", 0);
    markModified();
}

PolylineCurve::PolylineCurve(const Curve& curve, const Bounds1D& bounds, double maxSag) {
    parameters_ = curve.discretizeMaxSag(bounds, maxSag, &points_, false);
    markModified();
}

PolylineCurve::~PolylineCurve() = default;

ORMEL_CAD_IDENTITY(PolylineCurve, LimitedCurve, TypeCode::PolylineCurve, "PolylineCurve")

void PolylineCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    serializer.writeUInt64(points_.size());
    for (const Geom::Point3& point : points_)
        point.serialize(serializer);
    serializer.writeUInt64(parameters_.size());
    for (double parameter : parameters_)
        serializer.writeDouble(parameter);
}

void PolylineCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    // Entries are appended as the stream delivers them: a damaged count
    // ends in a short-stream error, not in a huge allocation.
    points_.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        Geom::Point3 point;
        point.deserialize(serializer);
        points_.push_back(point);
    }
    parameters_.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        double parameter = 0;
        serializer.readDouble(parameter);
        parameters_.push_back(parameter);
    }
    if (points_.size() != parameters_.size())
        throw ExceptionCAD("a polyline needs one parameter per point", "", "", 0);
    if (points_.size() < 2)
        throw ExceptionCAD("A polyline curve must have a least 2 points", "", "", 0);
    invalidateLength();
}

Core::Entity* PolylineCurve::clone(Core::CloneMap&) const {
    return new PolylineCurve(points_, parameters_);
}

void PolylineCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    for (Geom::Point3& point : points_)
        point = matrix.transformPoint(point);
    invalidateLength();
    markModified();
    invalidate();
}

Geom::AABB PolylineCurve::computeAABB() const {
    Geom::AABB box;
    for (const Geom::Point3& point : points_)
        box.addPoint(point);
    return box;
}

Bounds1D PolylineCurve::getBounds() const {
    if (parameters_.empty())
        return Bounds1D::none();
    return {parameters_.front(), parameters_.back()};
}

std::size_t PolylineCurve::segmentAt(double t) const {
    const int k = Core::findInterval(parameters_, t, 0, -1);
    return std::min(static_cast<std::size_t>(std::max(k, 0)), parameters_.size() - 2);
}

Geom::Point3 PolylineCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    if (d2 != nullptr)
        *d2 = Geom::Point3();
    const std::size_t k = segmentAt(t);
    const double span = parameters_[k + 1] - parameters_[k];
    const double scale = std::fabs(span) < 1e-12 ? span : 1 / span;
    const double f = (t - parameters_[k]) * scale;
    const Geom::Point3 delta = points_[k + 1] - points_[k];
    if (d1 != nullptr)
        *d1 = delta * scale;
    return points_[k] * (1 - f) + points_[k + 1] * f;
}

std::vector<double> PolylineCurve::getBreakParameters(const Bounds1D& bounds, int continuity) const {
    return getDiscontinuityParameters(bounds, continuity > 1, false);
}

std::vector<Curve::Discontinuity> PolylineCurve::getDiscontinuities(const Bounds1D& bounds, bool checkCurvature,
                                                                   bool includeBounds) const {
    std::vector<Discontinuity> result;
    if (includeBounds)
        result.push_back({bounds.min, Bound});
    const std::size_t n = points_.size();
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double u = parameters_[k];
        if (u < bounds.min + 1e-12 || u > bounds.max - 1e-12)
            continue;
        const double before = points_[k].distance(points_[k - 1]);
        const double after = points_[k + 1].distance(points_[k]);
        if (before < 1e-12 || after < 1e-12)
            continue;
        if (isAngleBreak(points_[k - 1], points_[k], points_[k + 1], M_PI / 6)) {
            result.push_back({u, Tangency});
            continue;
        }
        if (!checkCurvature || k < 2 || k + 4 > n || std::max(before / after, after / before) <= 1.3)
            continue;
        const double r1 = Geom::circumradius(points_[k - 2], points_[k - 1], points_[k]) * (u - parameters_[k - 1]);
        const double r2 = Geom::circumradius(points_[k], points_[k + 1], points_[k + 2]) * (parameters_[k + 1] - u);
        const double c1 = std::fabs(r1) < 1e-12 ? 1e12 : 1 / r1;
        const double c2 = std::fabs(r2) < 1e-12 ? 1e12 : 1 / r2;
        if (isCurvatureBreak(c1, c2))
            result.push_back({u, Curvature});
    }
    if (includeBounds)
        result.push_back({bounds.max, Bound});
    return result;
}

std::vector<double> PolylineCurve::getCriticalParameters(const Bounds1D& bounds) const {
    std::vector<double> result{bounds.min};
    const Geom::Point3 end = evaluate(bounds.max);
    Geom::Point3 lastPoint = evaluate(bounds.min);
    double lastParameter = bounds.min;
    const std::size_t n = points_.size();
    for (std::size_t j = static_cast<std::size_t>(std::max(Core::findInterval(parameters_, bounds.min, 0, -1), 0)) + 1;
         j + 2 <= n && parameters_[j] <= bounds.max; ++j) {
        const double incoming = (parameters_[j] - lastParameter) / points_[j].distance(lastPoint);
        const double outgoing = parameters_[j + 1] > bounds.max
                                    ? (bounds.max - parameters_[j]) / end.distance(points_[j])
                                    : (parameters_[j + 1] - parameters_[j]) / points_[j + 1].distance(points_[j]);
        // A zero-length step gives no speed: such a vertex is no change.
        if (std::isfinite(incoming) && std::isfinite(outgoing) && std::fabs(incoming - outgoing) > 1e-12) {
            result.push_back(parameters_[j]);
            lastPoint = points_[j];
            lastParameter = parameters_[j];
        }
    }
    result.push_back(bounds.max);
    return result;
}

bool PolylineCurve::isoIntersect(bool alongX, double value, std::vector<double>* parameters) const {
    if (points_.empty())
        return false;
    bool found = false;
    auto add = [&](double parameter) {
        found = true;
        if (parameters != nullptr)
            parameters->push_back(parameter);
    };
    auto coordinate = [alongX](const Geom::Point3& p) { return alongX ? p.x : p.y; };
    if (std::fabs(coordinate(points_.front()) - value) <= 1e-12)
        add(parameters_.front());
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const double c0 = coordinate(points_[i - 1]);
        const double c1 = coordinate(points_[i]);
        const double margin = alongX ? 1e-12 : 0.0;
        const bool opposite = (c0 < value - margin && c1 > value + margin) || (c0 > value + margin && c1 < value - margin);
        if (opposite)
            add(parameters_[i - 1] + (parameters_[i] - parameters_[i - 1]) * (value - c0) / (c1 - c0));
        else if (std::fabs(c1 - value) <= 1e-12)
            add(parameters_[i]);
    }
    return found;
}

NURBSCurve* PolylineCurve::toNURBS(const Bounds1D& bounds) const {
    if (bounds.equals(Bounds1D::none(), 1e-12)) {
        // The whole polyline, vertex i at knot value i.
        std::vector<double> knots{0};
        for (std::size_t i = 0; i <= points_.size(); ++i)
            knots.push_back(static_cast<double>(i));
        return new NURBSCurve(1, knots, points_, {});
    }
    // The clipped piece in the polyline's own parameters, one knot per pole
    // at its parameter, clamped at both ends.
    const double low = std::max(bounds.min, parameters_.front());
    const double high = std::min(bounds.max, parameters_.back());
    if (!(high > low)) {
        Core::printWarning("Impossible to convert this curve in NURBS : %s\n", getTypeName().c_str());
        return nullptr;
    }
    std::vector<Geom::Point3> poles{evaluate(low)};
    std::vector<double> knots{low, low};
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (parameters_[i] > knots.back() + 1e-12 && parameters_[i] < high - 1e-12) {
            poles.push_back(points_[i]);
            knots.push_back(parameters_[i]);
        }
    poles.push_back(evaluate(high));
    knots.push_back(high);
    knots.push_back(high);
    return new NURBSCurve(1, knots, poles, {});
}

double PolylineCurve::projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const {
    return projectPointInBounds(getBounds(), point, precision, projected);
}

std::vector<double> PolylineCurve::projectPoints(const Bounds1D& bounds, const std::vector<Geom::Point3>& points,
                                                 double, std::vector<Geom::Point3>* projected) const {
    std::vector<double> result;
    result.reserve(points.size());
    if (projected != nullptr)
        projected->clear();
    const double low = std::min(bounds.min, bounds.max);
    const double high = std::max(bounds.min, bounds.max);
    for (const Geom::Point3& point : points) {
        double bestDistance = std::numeric_limits<double>::infinity();
        double bestParameter = low;
        Geom::Point3 bestPoint = points_.empty() ? Geom::Point3() : evaluate(low);
        if (points_.size() == 1) {
            bestParameter = parameters_.front();
            bestPoint = points_.front();
        }
        for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
            // The segment's part inside the bounds.
            const double from = std::max(parameters_[i], low);
            const double to = std::min(parameters_[i + 1], high);
            if (from > to)
                continue;
            const Geom::Point3 a = evaluate(from);
            const Geom::Point3 b = evaluate(to);
            const Geom::Point3 ab = b - a;
            const double lengthSquared = ab.dot(ab);
            double f = lengthSquared > 0 ? (point - a).dot(ab) / lengthSquared : 0.0;
            f = std::clamp(f, 0.0, 1.0);
            const Geom::Point3 candidate = a + ab * f;
            const double distance = candidate.squaredDistance(point);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestParameter = from + (to - from) * f;
                bestPoint = candidate;
            }
        }
        result.push_back(bestParameter);
        if (projected != nullptr)
            projected->push_back(bestPoint);
    }
    return result;
}

Curve* PolylineCurve::createReversedCurve(double) const {
    std::vector<Geom::Point3> points(points_.rbegin(), points_.rend());
    std::vector<double> parameters;
    parameters.reserve(parameters_.size());
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        parameters.push_back(parameters_.back() - parameters_[parameters_.size() - 1 - i] + parameters_.front());
    return new PolylineCurve(std::move(points), std::move(parameters));
}

std::vector<double> PolylineCurve::discretizeMaxSag(const Bounds1D& bounds, double maxSag,
                                                    std::vector<Geom::Point3>* points,
                                                    bool checkParameterization) const {
    if (!(maxSag > 0))
        throw ExceptionCAD("the maximum sag must be positive", "", "", 0);
    const double lo = bounds.min;
    const double hi = bounds.max;
    const Geom::Point3 start = evaluate(lo);
    const Geom::Point3 end = evaluate(hi);
    std::vector<double> result{lo};
    std::vector<Geom::Point3> kept{start};
    std::size_t firstUncovered = 1;
    auto distanceToSegment = [](const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b) {
        const Geom::Point3 ab = b - a;
        const double lengthSquared = ab.dot(ab);
        const double f = lengthSquared > 0 ? std::clamp((p - a).dot(ab) / lengthSquared, 0.0, 1.0) : 0.0;
        return (a + ab * f).distance(p);
    };
    for (std::size_t f = 1; f + 1 < points_.size(); ++f) {
        const double t = parameters_[f];
        if (t < lo || (std::fabs(t - lo) <= 1e-12 && start.distance(points_[f]) < maxSag))
            continue;
        if (t > hi || (std::fabs(t - hi) <= 1e-12 && end.distance(points_[f]) < maxSag))
            break;
        bool keep = false;
        for (std::size_t e = firstUncovered; e <= f && !keep; ++e)
            keep = distanceToSegment(points_[e], kept.back(), points_[f + 1]) > maxSag;
        if (!keep && checkParameterization) {
            const double g = (t - result.back()) / (hi - result.back());
            keep = (kept.back() * (1 - g) + end * g).distance(points_[f]) > maxSag;
        }
        if (keep) {
            result.push_back(t);
            kept.push_back(points_[f]);
            firstUncovered = f + 1;
        }
    }
    result.push_back(hi);
    kept.push_back(end);
    if (points != nullptr)
        points->insert(points->end(), kept.begin(), kept.end());
    return result;
}

double PolylineCurve::getLength(const Bounds1D& bounds) const {
    const double low = std::min(bounds.min, bounds.max);
    const double high = std::max(bounds.min, bounds.max);
    double length = 0;
    Geom::Point3 previous = evaluate(low);
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (parameters_[i] > low && parameters_[i] < high) {
            length += points_[i].distance(previous);
            previous = points_[i];
        }
    return length + evaluate(high).distance(previous);
}

} // namespace Ormel::CAD
