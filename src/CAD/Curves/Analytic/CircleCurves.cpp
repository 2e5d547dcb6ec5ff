#include "CAD/Curves/Analytic/CircleCurves.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

NURBSCurve* PlacedPeriodicConic::toNURBS(const Bounds1D& bounds) const {
    const double a = bounds.min;
    const double b = bounds.max;
    if (!(b >= a)) {
        Core::printWarning("Convertion d'un cercle sans borne en nurbs impossible\n");
        return nullptr;
    }
    const double span = b - a;
    if (span < 1e-12) {
        Core::printWarning("Conic arc shorter than 1e-12 cannot be converted to NURBS\n");
        return nullptr;
    }
    // One arc per started quarter turn, each below a half turn whatever the
    // length asked for.
    const int n = static_cast<int>(std::floor((span - 1e-12) / (M_PI / 2))) + 1;
    std::vector<double> breaks;
    for (int i = 0; i <= n; ++i)
        breaks.push_back(i == n ? b : span * i / n + a);
    std::vector<double> knots{a, a, a};
    for (int i = 1; i < n; ++i)
        knots.insert(knots.end(), 2, breaks[i]);
    knots.insert(knots.end(), 3, b);
    std::vector<Geom::Point3> points;
    std::vector<double> weights;
    const double r1 = radiusX();
    const double r2 = radiusY();
    for (int i = 0; i < n; ++i) {
        const double t = breaks[i];
        const double half = (breaks[i + 1] - t) / 2;
        const double h = std::tan(half);
        points.push_back(evaluate(t));
        weights.push_back(1.0);
        points.push_back(placement_.transformPoint(
            {r1 * (std::cos(t) - std::sin(t) * h), r2 * (std::cos(t) * h + std::sin(t)), 0}));
        weights.push_back(std::cos(half));
    }
    points.push_back(evaluate(b));
    weights.push_back(1.0);
    return new NURBSCurve(2, knots, points, weights);
}

CircleCurve::CircleCurve(double radius, const Geom::Matrix4& placement)
    : PlacedPeriodicConic(placement), radius_(radius) {}

CircleCurve::CircleCurve(Unregistered unregistered) : PlacedPeriodicConic(unregistered) {}

CircleCurve::~CircleCurve() = default;

ORMEL_CAD_IDENTITY(CircleCurve, PeriodicCurve, TypeCode::CircleCurve, "CircleCurve")

void CircleCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Radius_Tool_::handle(this, &radius_));
}

void CircleCurve::write(Core::Serializer& serializer) const {
    Curve::write(serializer);
    writeConic(serializer, {radius_});
}

void CircleCurve::read(Core::Serializer& serializer) {
    Curve::read(serializer);
    readConic(serializer, {&radius_});
}

Core::Entity* CircleCurve::clone(Core::CloneMap&) const {
    return new CircleCurve(radius_, placement_);
}

Geom::Point3 CircleCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    const double c = std::cos(t);
    const double s = std::sin(t);
    return place({radius_ * c, radius_ * s, 0}, {-radius_ * s, radius_ * c, 0}, {-radius_ * c, -radius_ * s, 0}, d1,
                 d2);
}

double CircleCurve::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const Geom::Point3 local = toLocal(point);
    const Geom::Point3 u = Geom::Point3(local.x, local.y, 0).normalized();
    const double a = std::acos(std::clamp(u.x, -1.0, 1.0));
    const double t = u.y >= 0 ? a : 2 * M_PI - a;
    if (projected != nullptr)
        *projected = toModel({radius_ * u.x, radius_ * u.y, 0});
    return t;
}

std::vector<double> CircleCurve::getCriticalParameters(const Bounds1D& bounds) const {
    return {bounds.min, bounds.middle(), bounds.max};
}

Curve* CircleCurve::createReversedCurve(double) const {
    return new CircleCurve(radius_, reversedPlacement());
}

double CircleCurve::getLength(const Bounds1D& bounds) const {
    const double scale = similarityScale();
    if (scale > 0)
        return std::fabs(radius_) * scale * std::fabs(bounds.max - bounds.min);
    return Curve::getLength(bounds);
}

double CircleCurve::getParametricTolerance(double tolerance) const {
    return tolerance / std::fabs(placement_.getMinScale() * radius_);
}

EllipseCurve::EllipseCurve(double radius1, double radius2, const Geom::Matrix4& placement)
    : PlacedPeriodicConic(placement), radius1_(radius1), radius2_(radius2) {}

EllipseCurve::EllipseCurve(Unregistered unregistered) : PlacedPeriodicConic(unregistered) {}

EllipseCurve::~EllipseCurve() = default;

ORMEL_CAD_IDENTITY(EllipseCurve, PeriodicCurve, TypeCode::EllipseCurve, "EllipseCurve")

void EllipseCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Radius1_Tool_::handle(this, &radius1_));
    list.push_back(Radius2_Tool_::handle(this, &radius2_));
}

void EllipseCurve::write(Core::Serializer& serializer) const {
    Curve::write(serializer);
    writeConic(serializer, {radius1_, radius2_});
}

void EllipseCurve::read(Core::Serializer& serializer) {
    Curve::read(serializer);
    readConic(serializer, {&radius1_, &radius2_});
}

Core::Entity* EllipseCurve::clone(Core::CloneMap&) const {
    return new EllipseCurve(radius1_, radius2_, placement_);
}

Geom::Point3 EllipseCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    const double c = std::cos(t);
    const double s = std::sin(t);
    return place({radius1_ * c, radius2_ * s, 0}, {-radius1_ * s, radius2_ * c, 0},
                 {-radius1_ * c, -radius2_ * s, 0}, d1, d2);
}

double EllipseCurve::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const Geom::Point3 local = toLocal(point);
    const double t = nearestEllipseParameter(radius1_, radius2_, local.x, local.y);
    if (projected != nullptr)
        *projected = evaluate(t);
    return t;
}

Curve* EllipseCurve::createReversedCurve(double) const {
    return new EllipseCurve(radius1_, radius2_, reversedPlacement());
}

double EllipseCurve::getParametricTolerance(double tolerance) const {
    return tolerance / (std::fabs(placement_.getMinScale()) * std::max(std::fabs(radius1_), std::fabs(radius2_)));
}

double nearestEllipseParameter(double a, double b, double x, double y) {
    // With positive radii A, B the point (qx, qy) has the same nearest
    // parameter; by symmetry the nearest point of (|qx|, |qy|) lies in the
    // first quadrant, where the derivative of the squared distance
    //   g(t) = (A² - B²) sin t cos t - X A sin t + Y B cos t
    // goes from Y B >= 0 at 0 to -X A <= 0 at π/2: a safeguarded Newton
    // iteration inside that bracket finds it.
    const double A = std::fabs(a);
    const double B = std::fabs(b);
    const double qx = a < 0 ? -x : x;
    const double qy = b < 0 ? -y : y;
    const double X = std::fabs(qx);
    const double Y = std::fabs(qy);
    const double m = A * A - B * B;
    auto g = [&](double t) { return m * std::sin(t) * std::cos(t) - X * A * std::sin(t) + Y * B * std::cos(t); };
    auto dg = [&](double t) {
        const double c = std::cos(t);
        const double s = std::sin(t);
        return m * (c * c - s * s) - X * A * c - Y * B * s;
    };
    double lo = 0;
    double hi = M_PI / 2;
    // The direction of the point is a good start; on an axis it is a
    // stationary point that need not be the nearest, so the search starts
    // inside the quadrant instead.
    double t = std::atan2(Y * A, X * B);
    if (!(t > lo && t < hi))
        t = M_PI / 4;
    for (int iteration = 0; iteration < 200 && hi - lo > 1e-16; ++iteration) {
        const double value = g(t);
        if (value == 0)
            break;
        if (value > 0)
            lo = t;
        else
            hi = t;
        const double slope = dg(t);
        double next = slope != 0 ? t - value / slope : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        const bool converged = std::fabs(next - t) <= 1e-16;
        t = next;
        if (converged)
            break;
    }
    // The ends of the quadrant are candidates too (points on an axis).
    auto squared = [&](double u) {
        const double dx = A * std::cos(u) - X;
        const double dy = B * std::sin(u) - Y;
        return dx * dx + dy * dy;
    };
    double best = t;
    for (double candidate : {0.0, M_PI / 2})
        if (squared(candidate) < squared(best))
            best = candidate;
    double result = best;
    if (qx < 0 && qy >= 0)
        result = M_PI - best;
    else if (qx < 0 && qy < 0)
        result = M_PI + best;
    else if (qx >= 0 && qy < 0)
        result = 2 * M_PI - best;
    if (result >= 2 * M_PI)
        result -= 2 * M_PI;
    return result;
}

} // namespace Ormel::CAD
