#include "CAD/Curves/Analytic/LineCurves.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Matrix4.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

// One field change as the property machinery announces it.
template <class T> void assignAnnounced(Core::Entity* owner, const char* name, T& field, const T& value) {
    Core::PropertiesOwner::notifyPropertyWillChange(owner, name);
    owner->beginModification();
    field = value;
    owner->endModification();
    Core::PropertiesOwner::notifyPropertyChanged(owner, name);
}

// The two ends of a straight piece: exact, whatever the sag.
std::vector<double> endsOf(const Curve& curve, const Bounds1D& bounds, std::vector<Geom::Point3>* points) {
    if (points != nullptr) {
        points->push_back(curve.evaluate(bounds.min));
        points->push_back(curve.evaluate(bounds.max));
    }
    return {bounds.min, bounds.max};
}

} // namespace

LineCurve::LineCurve(const Geom::Point3& origin, const Geom::Point3& direction)
    : origin_(origin), direction_(direction) {}

LineCurve::LineCurve(Unregistered unregistered) : Curve(unregistered) {}

LineCurve::~LineCurve() = default;

ORMEL_CAD_IDENTITY(LineCurve, Curve, TypeCode::LineCurve, "LineCurve")

void LineCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Origin_Tool_::handle(this, &origin_));
    list.push_back(Direction_Tool_::handle(this, &direction_));
}

void LineCurve::write(Core::Serializer& serializer) const {
    Curve::write(serializer);
    origin_.serialize(serializer);
    direction_.serialize(serializer);
}

void LineCurve::read(Core::Serializer& serializer) {
    Curve::read(serializer);
    origin_.deserialize(serializer);
    direction_.deserialize(serializer);
}

Core::Entity* LineCurve::clone(Core::CloneMap&) const {
    return new LineCurve(origin_, direction_);
}

void LineCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    assignAnnounced(this, "Origin", origin_, matrix.transformPoint(origin_));
    assignAnnounced(this, "Direction", direction_, matrix.transformVector(direction_));
    invalidate();
}

Geom::Point3 LineCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    if (d1 != nullptr)
        *d1 = direction_;
    if (d2 != nullptr)
        *d2 = {};
    return origin_ + direction_ * t;
}

double LineCurve::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const double s = direction_.squaredLength();
    const double t = s > 0 ? (point - origin_).dot(direction_) / s : 0.0;
    if (projected != nullptr)
        *projected = origin_ + direction_ * t;
    return t;
}

std::vector<double> LineCurve::getCriticalParameters(const Bounds1D& bounds) const {
    return {bounds.min, bounds.max};
}

Curve* LineCurve::createReversedCurve(double) const {
    return new LineCurve(origin_, -direction_);
}

std::vector<double> LineCurve::discretizeMaxSag(const Bounds1D& bounds, double, std::vector<Geom::Point3>* points,
                                                bool) const {
    return endsOf(*this, bounds, points);
}

double LineCurve::getLength(const Bounds1D& bounds) const {
    return direction_.length() * std::fabs(bounds.max - bounds.min);
}

double LineCurve::getParametricTolerance(double tolerance) const {
    return tolerance / direction_.length();
}

bool LineCurve::isClosed(double) const {
    return false;
}

NURBSCurve* LineCurve::toNURBS(const Bounds1D& bounds) const {
    if (!(bounds.max >= bounds.min)) {
        Core::printWarning("Convertion d'une ligne sans borne en nurbs impossible\n");
        return nullptr;
    }
    if (std::fabs(bounds.max - bounds.min) <= 1e-12) {
        // A degree-1 spline needs a domain: a point is no curve.
        Core::printWarning("Convertion d'une ligne sans borne en nurbs impossible\n");
        return nullptr;
    }
    return new NURBSCurve(1, {bounds.min, bounds.min, bounds.max, bounds.max},
                          {evaluate(bounds.min), evaluate(bounds.max)}, {1, 1});
}

SegmentCurve::SegmentCurve(const Geom::Point3& start, const Geom::Point3& end) : start_(start), end_(end) {}

SegmentCurve::SegmentCurve(Unregistered unregistered) : LimitedCurve(unregistered) {}

SegmentCurve::~SegmentCurve() = default;

ORMEL_CAD_IDENTITY(SegmentCurve, LimitedCurve, TypeCode::SegmentCurve, "SegmentCurve")

void SegmentCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(StartPoint_Tool_::handle(this, &start_));
    list.push_back(EndPoint_Tool_::handle(this, &end_));
}

void SegmentCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    start_.serialize(serializer);
    end_.serialize(serializer);
}

void SegmentCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    start_.deserialize(serializer);
    end_.deserialize(serializer);
    invalidateLength();
}

Core::Entity* SegmentCurve::clone(Core::CloneMap&) const {
    return new SegmentCurve(start_, end_);
}

void SegmentCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    assignAnnounced(this, "StartPoint", start_, matrix.transformPoint(start_));
    assignAnnounced(this, "EndPoint", end_, matrix.transformPoint(end_));
    invalidateLength();
    invalidate();
}

Geom::Point3 SegmentCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    if (d1 != nullptr)
        *d1 = end_ - start_;
    if (d2 != nullptr)
        *d2 = {};
    return start_ * (1 - t) + end_ * t;
}

std::vector<double> SegmentCurve::getCriticalParameters(const Bounds1D& bounds) const {
    return {bounds.min, bounds.max};
}

Curve* SegmentCurve::createReversedCurve(double) const {
    return new SegmentCurve(end_, start_);
}

std::vector<double> SegmentCurve::discretizeMaxSag(const Bounds1D& bounds, double, std::vector<Geom::Point3>* points,
                                                   bool) const {
    return endsOf(*this, bounds, points);
}

double SegmentCurve::getLength(const Bounds1D& bounds) const {
    return (end_ - start_).length() * std::fabs(bounds.max - bounds.min);
}

NURBSCurve* SegmentCurve::toNURBS(const Bounds1D& bounds) const {
    if (bounds.equals(Bounds1D::none(), 1e-12))
        return new NURBSCurve(1, {0, 0, 1, 1}, {startPoint(), endPoint()}, {1, 1});
    const double a = bounds.min < 0 ? 0.0 : bounds.min;
    const double b = bounds.max > 1 ? 1.0 : bounds.max;
    if (!(b > a))
        return nullptr;
    return new NURBSCurve(1, {a, a, b, b}, {evaluate(a), evaluate(b)}, {1, 1});
}

Bounds1D SegmentCurve::getBounds() const {
    return {0, 1};
}

} // namespace Ormel::CAD
