#pragma once
// The two open conics of a placed local frame: the parabola
// L(t) = (F t², t, 0) and the hyperbola branch L(t) = (r1 cosh t, r2 sinh t, 0),
// with their NURBS forms (one rational quadratic arc over [0, 1]), and the
// conic-arc builder from implicit coefficients.

#include "CAD/Curves/Analytic/ConicCurve.h"
#include "Core/Entities/PropertyKinds.h"
#include "Geom/Point2.h"

namespace Ormel::CAD {

class ParabolaCurve : public PlacedConic<Curve> {
public:
    ORMEL_PROPERTY(FocalLength, Core::DoubleProperty, false, "", "0.000000");

    ParabolaCurve(double focal, const Geom::Matrix4& placement);
    explicit ParabolaCurve(Unregistered unregistered);
    ~ParabolaCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    Curve* createReversedCurve(double precision) const override;
    double getParametricTolerance(double tolerance) const override;
    bool isClosed(double tolerance) const override;
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;

    double getFocalLength() const { return focal_; }

private:
    double focal_ = 0;
};

class HyperbolaCurve : public PlacedConic<Curve> {
public:
    ORMEL_PROPERTY(Radius1, Core::DoubleProperty, false, "", "0.000000");
    ORMEL_PROPERTY(Radius2, Core::DoubleProperty, false, "", "0.000000");

    HyperbolaCurve(double radius1, double radius2, const Geom::Matrix4& placement);
    explicit HyperbolaCurve(Unregistered unregistered);
    ~HyperbolaCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    Curve* createReversedCurve(double precision) const override;
    double getParametricTolerance(double tolerance) const override;
    bool isClosed(double tolerance) const override;
    // Null (with a warning) for an interval of no length.
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;

    double getRadius1() const { return radius1_; }
    double getRadius2() const { return radius2_; }

private:
    double radius1_ = 0;
    double radius2_ = 0;
};

// A new bounded arc (the caller owns it, its basis a new circle, ellipse,
// hyperbola or parabola in standard position) of the conic
// A x² + B xy + C y² + D x + E y + F = 0 from `start` to `end`. ExceptionCAD
// "Unable to evaluate conic curve form" for a degenerate conic, one without
// real point, or coefficients that give no finite radius.
Curve* createConicArc(double A, double B, double C, double D, double E, double F, const Geom::Point2& start,
                      const Geom::Point2& end);

} // namespace Ormel::CAD
