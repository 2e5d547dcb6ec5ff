#include "CAD/Curves/Analytic/OpenConics.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Ormel::CAD {

ParabolaCurve::ParabolaCurve(double focal, const Geom::Matrix4& placement) : PlacedConic(placement), focal_(focal) {}

ParabolaCurve::ParabolaCurve(Unregistered unregistered) : PlacedConic(unregistered) {}

ParabolaCurve::~ParabolaCurve() = default;

ORMEL_CAD_IDENTITY(ParabolaCurve, Curve, TypeCode::ParabolaCurve, "ParabolaCurve")

void ParabolaCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(FocalLength_Tool_::handle(this, &focal_));
}

void ParabolaCurve::write(Core::Serializer& serializer) const {
    Curve::write(serializer);
    writeConic(serializer, {focal_});
}

void ParabolaCurve::read(Core::Serializer& serializer) {
    Curve::read(serializer);
    readConic(serializer, {&focal_});
}

Core::Entity* ParabolaCurve::clone(Core::CloneMap&) const {
    return new ParabolaCurve(focal_, placement_);
}

Geom::Point3 ParabolaCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    return place({focal_ * t * t, t, 0}, {2 * focal_ * t, 1, 0}, {2 * focal_, 0, 0}, d1, d2);
}

double ParabolaCurve::projectPoint(const Geom::Point3& point, double, Geom::Point3* projected) const {
    const Geom::Point3 local = toLocal(point);
    const double x = local.x;
    const double y = local.y;
    const double F = focal_;
    double t = y;
    auto distance = [&](double u) { return std::hypot(F * u * u - x, u - y); };
    if (std::fabs(F) >= 1e-12) {
        // Stationary points of the squared distance: t³ + p t + q = 0.
        const double p = (1 - 2 * F * x) / (2 * F * F);
        const double q = -y / (2 * F * F);
        const double g = 4 * p * p * p + 27 * q * q;
        if (g > 1e-12) {
            const double h = std::sqrt(g / 27);
            t = std::cbrt((-q - h) / 2) + std::cbrt((h - q) / 2);
        } else if (std::fabs(g) < 1e-12) {
            if (std::fabs(p) < 1e-12) {
                t = 0;
            } else {
                const double t1 = 3 * q / p;
                const double t2 = -3 * q / (2 * p);
                t = distance(t1) < distance(t2) - 1e-12 ? t1 : t2;
            }
        } else {
            const double phi = std::acos(std::clamp(std::sqrt(3 / std::fabs(p)) * 3 * q / (2 * p), -1.0, 1.0));
            const double l = 2 * std::sqrt(std::fabs(p) / 3);
            double r[3];
            for (int k = 0; k < 3; ++k)
                r[k] = l * std::cos((phi + 2 * M_PI * k) / 3);
            t = distance(r[0]) < distance(r[1]) - 1e-12 ? r[0] : r[1];
            if (distance(t) > distance(r[2]) + 1e-12)
                t = r[2];
        }
    }
    if (projected != nullptr)
        *projected = evaluate(t);
    return t;
}

Curve* ParabolaCurve::createReversedCurve(double) const {
    return new ParabolaCurve(focal_, reversedPlacement());
}

double ParabolaCurve::getParametricTolerance(double tolerance) const {
    return tolerance / (placement_.getMinScale() * std::fabs(focal_));
}

bool ParabolaCurve::isClosed(double) const {
    return false;
}

NURBSCurve* ParabolaCurve::toNURBS(const Bounds1D& bounds) const {
    const double a = bounds.min;
    const double b = bounds.max;
    const Geom::Point3 corner = placement_.transformPoint({focal_ * a * b, (a + b) / 2, 0});
    return new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {evaluate(a), corner, evaluate(b)}, {1, 1, 1});
}

HyperbolaCurve::HyperbolaCurve(double radius1, double radius2, const Geom::Matrix4& placement)
    : PlacedConic(placement), radius1_(radius1), radius2_(radius2) {}

HyperbolaCurve::HyperbolaCurve(Unregistered unregistered) : PlacedConic(unregistered) {}

HyperbolaCurve::~HyperbolaCurve() = default;

ORMEL_CAD_IDENTITY(HyperbolaCurve, Curve, TypeCode::HyperbolaCurve, "HyperbolaCurve")

void HyperbolaCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Radius1_Tool_::handle(this, &radius1_));
    list.push_back(Radius2_Tool_::handle(this, &radius2_));
}

void HyperbolaCurve::write(Core::Serializer& serializer) const {
    Curve::write(serializer);
    writeConic(serializer, {radius1_, radius2_});
}

void HyperbolaCurve::read(Core::Serializer& serializer) {
    Curve::read(serializer);
    readConic(serializer, {&radius1_, &radius2_});
}

Core::Entity* HyperbolaCurve::clone(Core::CloneMap&) const {
    return new HyperbolaCurve(radius1_, radius2_, placement_);
}

Geom::Point3 HyperbolaCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    const double c = std::cosh(t);
    const double s = std::sinh(t);
    return place({radius1_ * c, radius2_ * s, 0}, {radius1_ * s, radius2_ * c, 0}, {radius1_ * c, radius2_ * s, 0},
                 d1, d2);
}

double HyperbolaCurve::projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const {
    const Geom::Point3 local = toLocal(point);
    const double x = local.x;
    const double y = local.y;
    Bounds1D interval;
    if (x >= radius1_ - 1e-12) {
        const double e = std::acosh(x / radius1_);
        const double s = std::asinh(y / radius2_);
        if (std::fabs(e - s) < precision - 1e-12) {
            const double t = (e + s) / 2;
            if (projected != nullptr)
                *projected = evaluate(t);
            return t;
        }
        interval = {std::min(e, s), std::max(e, s)};
    } else if (std::fabs(y) < 1e-12) {
        if (projected != nullptr)
            *projected = evaluate(0);
        return 0;
    } else if (y > 1e-12) {
        interval = {0, std::asinh(y / radius2_)};
    } else {
        interval = {std::asinh(y / radius2_), 0};
    }
    return projectPointInBounds(interval, point, precision, projected);
}

Curve* HyperbolaCurve::createReversedCurve(double) const {
    return new HyperbolaCurve(radius1_, radius2_, reversedPlacement());
}

double HyperbolaCurve::getParametricTolerance(double tolerance) const {
    return tolerance / (placement_.getMinScale() * std::max(radius1_, radius2_));
}

bool HyperbolaCurve::isClosed(double) const {
    return false;
}

NURBSCurve* HyperbolaCurve::toNURBS(const Bounds1D& bounds) const {
    const double a = bounds.min;
    const double b = bounds.max;
    const double x0 = radius1_ * std::cosh(a);
    const double y0 = radius2_ * std::sinh(a);
    const double x2 = radius1_ * std::cosh(b);
    const double y2 = radius2_ * std::sinh(b);
    const double m = x2 * y0 - y2 * x0;
    if (std::fabs(b - a) < 1e-12 || m == 0) {
        Core::printWarning("Conic arc shorter than 1e-12 cannot be converted to NURBS\n");
        return nullptr;
    }
    const Geom::Point3 corner = placement_.transformPoint(
        {radius1_ * radius1_ * (y0 - y2) / m, radius2_ * radius2_ * (x0 - x2) / m, 0});
    return new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {evaluate(a), corner, evaluate(b)}, {1, std::cosh((b - a) / 2), 1});
}

Curve* createConicArc(double A, double B, double C, double D, double E, double F, const Geom::Point2& start,
                      const Geom::Point2& end) {
    const double b = B / 2;
    const double d = D / 2;
    const double e = E / 2;
    const double q = A * C - b * b;
    const double delta = A * C * F + 2 * b * e * d - d * d * C - b * b * F - A * e * e;
    auto fail = []() -> Curve* { throw ExceptionCAD("Unable to evaluate conic curve form", "", "", 0); };
    auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v != 0; });
    };
    const Geom::Matrix4 identity;
    Curve* conic = nullptr;
    double ts = 0;
    double te = 0;
    if (q > 0 && (A + C) * delta < 0) {
        const double r1 = std::sqrt(-F / A);
        const double r2 = std::sqrt(-F / C);
        if (!finite({r1, r2}))
            return fail();
        auto angle = [](const Geom::Point2& p, double r) {
            const double a = std::acos(std::clamp(p.x / r, -1.0, 1.0));
            return p.y < 0 ? 2 * M_PI - a : a;
        };
        ts = angle(start, r1);
        te = angle(end, r1);
        if (ts >= te)
            ts -= (std::floor((ts - te) / (2 * M_PI)) + 1) * 2 * M_PI;
        if (std::fabs(r1 - r2) <= 1e-12)
            conic = new CircleCurve(r1, identity);
        else
            conic = new EllipseCurve(r1, r2, identity);
    } else if (q < 0 && std::fabs(delta) >= 1e-12) {
        const double r1 = std::sqrt(-F / A);
        const double r2 = std::sqrt(F / C);
        if (!finite({r1, r2}))
            return fail();
        auto parameter = [&](const Geom::Point2& p) {
            const double t = std::acosh(std::max(p.x / r1, 1.0));
            return p.y < 0 ? -t : t;
        };
        ts = parameter(start);
        te = parameter(end);
        conic = new HyperbolaCurve(r1, r2, identity);
    } else if (std::fabs(q) < 1e-12 && std::fabs(delta) >= 1e-12) {
        const double focal = -C / D;
        if (!std::isfinite(focal))
            return fail();
        ts = start.y;
        te = end.y;
        conic = new ParabolaCurve(focal, identity);
    } else {
        return fail();
    }
    if (conic->getTypeId() == TypeCode::HyperbolaCurve || conic->getTypeId() == TypeCode::ParabolaCurve)
        if (ts > te)
            std::swap(ts, te);
    try {
        return conic->createBoundedCurve({ts, te});
    } catch (...) {
        destroyEntity(conic);
        throw;
    }
}

} // namespace Ormel::CAD
