#include "CAD/Curves/LimitedCurve.h"

#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Exception.h"

#include <cmath>

namespace Ormel::CAD {

LimitedCurve::LimitedCurve() = default;

LimitedCurve::LimitedCurve(Unregistered unregistered) : Curve(unregistered) {}

LimitedCurve::~LimitedCurve() = default;

ORMEL_CAD_IDENTITY(LimitedCurve, Curve, TypeCode::LimitedCurve, "LimitedCurve")

Geom::AABB LimitedCurve::computeAABB() const {
    std::vector<Geom::Point3> points;
    discretizeMaxSag(getBounds(), OrmelCAD::getPrecision(), &points, false);
    return Geom::AABB::fromPoints(points);
}

bool LimitedCurve::isLimited() const {
    return true;
}

double LimitedCurve::projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const {
    return projectPointInBounds(getBounds(), point, precision, projected);
}

Curve* LimitedCurve::createBoundedCurve(const Bounds1D& bounds) {
    if (bounds.equals(getBounds(), 1e-12))
        return this;
    return new BoundedCurve(this, bounds);
}

double LimitedCurve::getParametricTolerance(double tolerance) const {
    const double length = getLength();
    if (std::fabs(length) < 1e-12)
        return 1e-12;
    const double half = 0.5 * getBounds().length();
    const double r = length > 1e-12 ? std::min(getBounds().length() * tolerance / length, half) : half;
    if (std::fabs(r) < 1e-12 || std::isnan(r))
        return 1e-12;
    return r;
}

bool LimitedCurve::isClosed(double tolerance) const {
    tolerance = OrmelCAD::resolveTolerance(tolerance);
    const Bounds1D bounds = getBounds();
    const double gap = evaluate(bounds.min).distance(evaluate(bounds.max));
    return gap < tolerance && getLength() > 2 * gap;
}

Geom::Point3 LimitedCurve::startPoint() const {
    return evaluate(getBounds().min);
}

Geom::Point3 LimitedCurve::endPoint() const {
    return evaluate(getBounds().max);
}

void LimitedCurve::appendSubCurves(std::vector<LimitedCurve*>& curves) {
    curves.push_back(this);
}

bool LimitedCurve::isSameCurve(LimitedCurve* other, double tolerance, bool* sameDirection) {
    LimitedCurve* longer = getLength() > other->getLength() ? this : other;
    LimitedCurve* shorter = longer == this ? other : this;
    std::vector<Geom::Point3> samples;
    const std::vector<double> parameters = longer->discretizeMaxSag(tolerance, &samples, false);
    if (parameters.size() < 5)
        samples = longer->evaluateMany(longer->equalLengthParameters(5));
    std::vector<Geom::Point3> projected;
    std::vector<double> q = shorter->projectPoints(samples, tolerance, &projected);
    const std::size_t n = q.size();
    if (shorter->isClosed(-1) && n >= 2) {
        const double e = shorter->getParametricTolerance(tolerance);
        const Bounds1D b = shorter->getBounds();
        auto snap = [&](double& end, double neighbour) {
            if (e > std::fabs(end - b.max) && std::fabs(end - neighbour) > std::fabs(b.min - neighbour))
                end = b.min;
            if (e > std::fabs(end - b.min) && std::fabs(end - neighbour) > std::fabs(b.max - neighbour))
                end = b.max;
        };
        snap(q[0], q[1]);
        snap(q[n - 1], q[n - 2]);
    }
    if (sameDirection != nullptr && n >= 1)
        *sameDirection = q[n - 1] - q[0] > 0;
    for (std::size_t i = 0; i < n; ++i)
        if (samples[i].distance(projected[i]) > tolerance)
            return false;
    return true;
}

double LimitedCurve::getLength() const {
    {
        Core::ThreadLock lock(lengthMutex_);
        if (!lengthDirty_)
            return length_;
    }
    const Curve& curve = *this;
    const double length = curve.getLength(getBounds());
    Core::ThreadLock lock(lengthMutex_);
    length_ = length;
    lengthDirty_ = false;
    return length_;
}

void LimitedCurve::invalidateLength() {
    Core::ThreadLock lock(lengthMutex_);
    lengthDirty_ = true;
}

} // namespace Ormel::CAD
