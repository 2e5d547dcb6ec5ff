#include "CAD/Curves/Curve.h"

#include "CAD/BSpline/CubicCurveInterpolator.h"
#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Tools/CurveDiscretizers.h"
#include "CAD/Tools/PointsOnCurveProjection.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Curvature.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

Curve::Curve() = default;

Curve::Curve(Unregistered unregistered) : CADEntity(unregistered) {}

Curve::~Curve() {
    Core::clearLinkedList(referencers_);
}

void Curve::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Curve, Core::Entity>::notifyDestroyed(this);
    releaseReferencerNodes(request);
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Curve, CADEntity, TypeCode::Curve, "Curve")

void Curve::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializeReferencers(serializer);
}

void Curve::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    deserializeReferencers(serializer);
}

Geom::AABB Curve::computeAABB() const {
    throw ExceptionCAD("Inserting this type of curve (%s) in a space partitioning is forbidden", "", "", 0,
                       getTypeName().c_str());
}

std::vector<CADEntity*> Curve::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    return Core::linkedListValues(referencers_);
}

void Curve::addReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::pushLinkedList(referencers_, referencer);
    markModified();
}

void Curve::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::removeFromLinkedList(referencers_, referencer);
    markModified();
}

void Curve::serializeReferencers(Core::Serializer& serializer) const {
    serializer.writeUInt64(Core::linkedListSize(referencers_));
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
}

void Curve::deserializeReferencers(Core::Serializer& serializer) {
    serializer.readEntityRefList(referencers_);
}

void Curve::releaseReferencerNodes(const DestroyRequest& request) {
    if (!request.detach)
        Core::clearLinkedList(referencers_);
}

bool Curve::isPeriodic(double*) const {
    return false;
}

bool Curve::isLimited() const {
    return false;
}

Geom::Point3 Curve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    std::vector<Geom::Point3> first;
    std::vector<Geom::Point3> second;
    const std::vector<Geom::Point3> points =
        evaluateMany({t}, d1 != nullptr ? &first : nullptr, d2 != nullptr ? &second : nullptr);
    if (d1 != nullptr)
        *d1 = first.at(0);
    if (d2 != nullptr)
        *d2 = second.at(0);
    return points.at(0);
}

std::vector<Geom::Point3> Curve::evaluateMany(const std::vector<double>& parameters, std::vector<Geom::Point3>* d1,
                                              std::vector<Geom::Point3>* d2) const {
    std::vector<Geom::Point3> points;
    points.reserve(parameters.size());
    if (d1 != nullptr)
        d1->assign(parameters.size(), {});
    if (d2 != nullptr)
        d2->assign(parameters.size(), {});
    for (std::size_t i = 0; i < parameters.size(); ++i)
        points.push_back(evaluate(parameters[i], d1 != nullptr ? &(*d1)[i] : nullptr,
                                  d2 != nullptr ? &(*d2)[i] : nullptr));
    return points;
}

double Curve::projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                   Geom::Point3* projected) const {
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters =
        projectPoints(bounds, {point}, precision, projected != nullptr ? &points : nullptr);
    if (projected != nullptr)
        *projected = points.at(0);
    return parameters.at(0);
}

std::vector<double> Curve::projectPoints(const Bounds1D& bounds, const std::vector<Geom::Point3>& points,
                                         double precision, std::vector<Geom::Point3>* projected) const {
    PointsOnCurveProjection projection(this, bounds, points);
    projection.project(precision);
    if (projected != nullptr)
        *projected = projection.getProjectedPoints();
    return projection.getParameters();
}

std::vector<double> Curve::getBreakParameters(const Bounds1D&, int) const {
    return {};
}

std::vector<Curve::Discontinuity> Curve::getDiscontinuities(const Bounds1D& bounds, bool checkCurvature,
                                                            bool includeBounds) const {
    const std::vector<double> breaks = getBreakParameters(bounds, 1 + (checkCurvature ? 1 : 0));
    std::vector<Discontinuity> result;
    if (includeBounds)
        result.push_back({bounds.min, Bound});
    if (!breaks.empty()) {
        std::vector<double> before;
        std::vector<double> after;
        for (double b : breaks) {
            before.push_back(b - 1e-12);
            after.push_back(b + 1e-12);
        }
        std::vector<Geom::Point3> d1Before, d1After, d2Before, d2After;
        evaluateMany(before, &d1Before, checkCurvature ? &d2Before : nullptr);
        evaluateMany(after, &d1After, checkCurvature ? &d2After : nullptr);
        const OrmelCAD* settings = OrmelCAD::instance();
        const double cosTangency = std::cos(settings->getTangencyAngle());
        const double threshold = settings->getCurvatureThreshold();
        const double ratio = settings->getCurvatureRatio();
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            const Geom::Point3& t1 = d1Before[i];
            const Geom::Point3& t2 = d1After[i];
            if (t1.squaredLength() < 1e-12 || t2.squaredLength() < 1e-12)
                continue;
            if (cosTangency > Geom::cosineBetween(t1, t2)) {
                result.push_back({breaks[i], Tangency});
                continue;
            }
            if (!checkCurvature)
                continue;
            const double k1 = Geom::curvatureFromDerivatives(t1, d2Before[i]);
            const double k2 = Geom::curvatureFromDerivatives(t2, d2After[i]);
            const Geom::Point3 b1 = t1.normalized().cross(d2Before[i].normalized());
            const Geom::Point3 b2 = t2.normalized().cross(d2After[i].normalized());
            const double large = std::fabs(k1) > std::fabs(k2) ? k1 : k2;
            const double small = std::fabs(k1) > std::fabs(k2) ? k2 : k1;
            if (std::fabs(large) > threshold &&
                (small / large < ratio || (b1.dot(b2) < 0 && small > threshold)))
                result.push_back({breaks[i], Curvature});
        }
    }
    if (includeBounds)
        result.push_back({bounds.max, Bound});
    return result;
}

std::vector<double> Curve::getDiscontinuityParameters(const Bounds1D& bounds, bool checkCurvature,
                                                      bool includeBounds) const {
    std::vector<double> parameters;
    for (const Discontinuity& d : getDiscontinuities(bounds, checkCurvature, includeBounds))
        parameters.push_back(d.parameter);
    return parameters;
}

std::vector<double> Curve::getCriticalParameters(const Bounds1D& bounds) const {
    ParametricSingularitiesCurveDiscretizer discretizer(this, bounds);
    discretizer.discretize();
    return discretizer.getParameters();
}

Curve* Curve::createBoundedCurve(const Bounds1D& bounds) {
    return new BoundedCurve(this, bounds);
}

std::vector<double> Curve::discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                            bool checkParameterization) const {
    MaxSagCurveDiscretizer discretizer(this, bounds, maxSag, checkParameterization);
    discretizer.discretize();
    if (points != nullptr)
        *points = discretizer.getPoints();
    return discretizer.getParameters();
}

std::vector<double> Curve::discretizeOnSurface(const Bounds1D& bounds, const Surface& surface, double maxSag,
                                               std::vector<Geom::Point3>* points,
                                               bool checkParameterization) const {
    CurveOnSurfaceDiscretizer discretizer(this, bounds, &surface, maxSag, checkParameterization);
    discretizer.discretize();
    if (points != nullptr)
        *points = discretizer.getPoints();
    return discretizer.getParameters();
}

std::vector<double> Curve::uniformParameters(const Bounds1D& bounds, int count) const {
    std::vector<double> values;
    if (count <= 0)
        return values;
    if (count == 1)
        return {bounds.min};
    const double span = bounds.max - bounds.min;
    for (int i = 0; i < count; ++i)
        values.push_back(i == count - 1 ? bounds.max : bounds.min + span * i / (count - 1));
    return values;
}

std::vector<double> Curve::equalLengthParameters(const Bounds1D& bounds, int count) const {
    if (count < 3)
        return {bounds.min, bounds.max};
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters = discretizeMaxSag(bounds, OrmelCAD::getPrecision(), &points, false);
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += points[i - 1].distance(points[i]);
    const double step = total / (count - 1);
    std::vector<double> values{bounds.min};
    std::size_t next = 1;
    double walked = 0;
    double last = 0;
    for (int l = 1; l <= count - 2; ++l) {
        const double target = l * step;
        while (target > walked && next < points.size()) {
            last = points[next - 1].distance(points[next]);
            walked += last;
            ++next;
        }
        if (next == 1) {
            values.push_back(parameters[0]);
            continue;
        }
        const std::size_t j = next - 1;
        const double f = last > 0 ? (target - (walked - last)) / last : 0.0;
        values.push_back((1 - f) * parameters[j - 1] + f * parameters[j]);
    }
    values.push_back(bounds.max);
    return values;
}

double Curve::getLength(const Bounds1D& bounds) const {
    const double lo = std::min(bounds.min, bounds.max);
    const double hi = std::max(bounds.min, bounds.max);
    if (!(hi > lo))
        return 0.0;
    // Every knot and other break, whatever its continuity: the speed is only
    // smooth between them.
    std::vector<double> cuts{lo};
    for (double b : getBreakParameters({lo, hi}, 1 << 20))
        if (b > cuts.back() && b < hi)
            cuts.push_back(b);
    cuts.push_back(hi);
    double length = 0;
    for (std::size_t i = 1; i < cuts.size(); ++i)
        length += integrateSpeed(cuts[i - 1], cuts[i]);
    return length;
}

bool Curve::isoIntersect(bool, double, std::vector<double>*) const {
    throw ExceptionCAD("This function is not implemnted for the type %s", "", "", 0, getTypeName().c_str());
}

NURBSCurve* Curve::toNURBS(const Bounds1D& bounds) const {
    if (!(bounds.max >= bounds.min)) {
        Core::printWarning("Impossible to convert this curve in NURBS : %s\n", getTypeName().c_str());
        return nullptr;
    }
    const double precision = OrmelCAD::getPrecision();
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters = discretizeMaxSag(bounds, precision, &points, false);
    if (points.size() >= 2 && points.back().distance(points.front()) < precision)
        points.back() = points.front();
    return CubicCurveInterpolator(points, parameters).interpolate();
}

std::pair<double, double> Curve::getParameterRange(const Geom::Point3& point1, const Geom::Point3& point2,
                                                   double precision) const {
    double a = projectPoint(point1, precision, nullptr);
    double b = projectPoint(point2, precision, nullptr);
    double period = 0;
    if (isPeriodic(&period) && period >= 1e-12) {
        // a ends strictly below b - 1e-12: equal parameters give a full period.
        if (a - b >= -1e-12)
            a -= (std::floor((a - b + 1e-12) / period) + 1.0) * period;
        return {a, b};
    }
    if (isLimited() && isClosed(precision)) {
        const Bounds1D bounds = static_cast<const LimitedCurve*>(this)->getBounds();
        const double tol = 10 * getParametricTolerance(precision);
        if (std::fabs(a - bounds.max) <= tol)
            a = bounds.min;
        if (std::fabs(b - bounds.min) <= tol)
            b = bounds.max;
    }
    return {a, b};
}

bool isAngleBreak(const Geom::Point3& p0, const Geom::Point3& p1, const Geom::Point3& p2, double angle) {
    const double c = std::clamp((p1 - p0).normalized().dot((p2 - p1).normalized()), -1.0, 1.0);
    return c < std::cos(angle);
}

bool isCurvatureBreak(double k1, double k2) {
    const OrmelCAD* settings = OrmelCAD::instance();
    const bool firstLarger = std::fabs(k1) > std::fabs(k2);
    const double large = firstLarger ? k1 : k2;
    const double small = firstLarger ? k2 : k1;
    return std::fabs(large) > settings->getCurvatureThreshold() && small / large < settings->getCurvatureRatio();
}

} // namespace Ormel::CAD
