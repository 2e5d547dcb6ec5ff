#include "CAD/Curves/PolylineCurve.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Ormel::CAD {

PolylineCurve::PolylineCurve(Unregistered unregistered) : LimitedCurve(unregistered) {}

PolylineCurve::PolylineCurve(std::vector<Geom::Point3> points, std::vector<double> parameters)
    : points_(std::move(points)), parameters_(std::move(parameters)) {
    if (points_.size() != parameters_.size())
        throw ExceptionCAD("a polyline needs one parameter per point", "", "", 0);
}

PolylineCurve::PolylineCurve(const Curve& curve, const Bounds1D& bounds, double maxSag) {
    parameters_ = curve.discretizeMaxSag(bounds, maxSag, &points_, false);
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
    const auto upper = std::upper_bound(parameters_.begin(), parameters_.end(), t);
    std::size_t index = upper == parameters_.begin() ? 0 : static_cast<std::size_t>(upper - parameters_.begin()) - 1;
    return std::min(index, parameters_.size() - 2);
}

Geom::Point3 PolylineCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    if (d2 != nullptr)
        *d2 = Geom::Point3();
    if (points_.empty())
        throw ExceptionCAD("an empty polyline has no point", "", "", 0);
    if (points_.size() == 1) {
        if (d1 != nullptr)
            *d1 = Geom::Point3();
        return points_.front();
    }
    const std::size_t i = segmentAt(t);
    const double span = parameters_[i + 1] - parameters_[i];
    const Geom::Point3 delta = points_[i + 1] - points_[i];
    if (d1 != nullptr)
        *d1 = span > 1e-300 ? delta / span : Geom::Point3();
    const double f = span > 1e-300 ? (t - parameters_[i]) / span : 0.0;
    return points_[i] + delta * f;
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
                                                    std::vector<Geom::Point3>* points, bool) const {
    if (!(maxSag > 0))
        throw ExceptionCAD("the maximum sag must be positive", "", "", 0);
    std::vector<double> result{bounds.min};
    for (double parameter : parameters_)
        if (parameter > bounds.min + 1e-12 && parameter < bounds.max - 1e-12)
            result.push_back(parameter);
    if (bounds.max > bounds.min)
        result.push_back(bounds.max);
    if (points != nullptr && !points_.empty())
        for (double parameter : result)
            points->push_back(evaluate(parameter));
    return result;
}

double PolylineCurve::getLength(const Bounds1D& bounds) const {
    if (points_.size() < 2)
        return 0;
    std::vector<Geom::Point3> points;
    const double low = std::min(bounds.min, bounds.max);
    const double high = std::max(bounds.min, bounds.max);
    discretizeMaxSag({low, high}, 1.0, &points, false);
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += points[i - 1].distance(points[i]);
    return length;
}

} // namespace Ormel::CAD
