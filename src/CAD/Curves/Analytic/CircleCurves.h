#pragma once
// The circle L(t) = (r cos t, r sin t, 0) and the ellipse
// L(t) = (r1 cos t, r2 sin t, 0) of a placed local frame, periodic of 2π.
// The circle projects in closed form, the ellipse to the nearest of its
// stationary points; both convert exactly to rational quadratic NURBS.

#include "CAD/Curves/Analytic/ConicCurve.h"
#include "Core/Entities/PropertyKinds.h"

namespace Ormel::CAD {

// The parts the circle and the ellipse share: placement, NURBS form.
class PlacedPeriodicConic : public PlacedConic<PeriodicCurve> {
public:
    using PlacedConic<PeriodicCurve>::PlacedConic;

    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;

protected:
    virtual double radiusX() const = 0;
    virtual double radiusY() const = 0;
};

class CircleCurve : public PlacedPeriodicConic {
public:
    ORMEL_PROPERTY(Radius, Core::DoubleProperty, false, "", "0.000000");

    CircleCurve(double radius, const Geom::Matrix4& placement);
    explicit CircleCurve(Unregistered unregistered);
    ~CircleCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    Curve* createReversedCurve(double precision) const override;
    // r·s·|Δt| for a similarity placement of scale s; the quadrature else.
    double getLength(const Bounds1D& bounds) const override;
    double getParametricTolerance(double tolerance) const override;

    double getRadius() const { return radius_; }

protected:
    double radiusX() const override { return radius_; }
    double radiusY() const override { return radius_; }

private:
    double radius_ = 0;
};

class EllipseCurve : public PlacedPeriodicConic {
public:
    ORMEL_PROPERTY(Radius1, Core::DoubleProperty, false, "", "0.000000");
    ORMEL_PROPERTY(Radius2, Core::DoubleProperty, false, "", "0.000000");

    EllipseCurve(double radius1, double radius2, const Geom::Matrix4& placement);
    explicit EllipseCurve(Unregistered unregistered);
    ~EllipseCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    // The nearest point of the ellipse in its plane, in [0, 2π).
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    Curve* createReversedCurve(double precision) const override;
    double getParametricTolerance(double tolerance) const override;

    double getRadius1() const { return radius1_; }
    double getRadius2() const { return radius2_; }

protected:
    double radiusX() const override { return radius1_; }
    double radiusY() const override { return radius2_; }

private:
    double radius1_ = 0;
    double radius2_ = 0;
};

// The parameter of the nearest point to (x, y) of the ellipse
// (a cos t, b sin t), in [0, 2π).
double nearestEllipseParameter(double a, double b, double x, double y);

} // namespace Ormel::CAD
