#pragma once
// The free-form curve: a non-uniform rational B-spline of any degree with
// homogeneous poles (w·x, w·y, w·z, w), optionally periodic over its domain.
// The constructors refuse a malformed definition ("Malformed BSpline"):
// negative degree, fewer poles than degree + 1, a knot count other than
// poles + degree + 1, decreasing or non-finite knots, non-finite poles or
// weights that are not positive.

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/Curves/LimitedCurve.h"

namespace Ormel::CAD {

class NURBSCurve : public LimitedCurve {
public:
    ORMEL_PROPERTY(Degree, Core::IntegerProperty, false, "", "0");

    // Cartesian points, each weighted by the weight of its index (all 1 for
    // an empty list; a list of another count is refused).
    NURBSCurve(int degree, const std::vector<double>& knots, const std::vector<Geom::Point3>& points,
               const std::vector<double>& weights);
    NURBSCurve(int degree, const std::vector<double>& knots, const PoleRow& poles);
    // For the factory: no pole until read.
    explicit NURBSCurve(Unregistered unregistered);
    ~NURBSCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    using LimitedCurve::getBreakParameters;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    // Refuses a malformed record before keeping anything of it.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    bool isPeriodic(double* period) const override;
    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const override;
    Curve* createReversedCurve(double precision) const override;
    // The piece over the bounds (clamped to the domain) with as many knots
    // and poles as this curve; null for an empty, inverted or degenerate
    // interval and for an interval that cuts nothing away.
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;
    Bounds1D getBounds() const override;

    void insertKnot(double u);
    void elevateDegreeByOne();
    // ExceptionCAD "degree must be superior to the original" unless above.
    void elevateDegree(int target);
    std::vector<Geom::Point3> getPoles() const;
    std::vector<double> getWeights() const;
    bool isRational() const;

    int getDegree() const { return degree_; }
    const std::vector<double>& getKnots() const { return knots_; }
    const PoleRow& getHomogeneousPoles() const { return poles_; }
    void setPeriodic(bool periodic);

protected:
    static void validate(int degree, const std::vector<double>& knots, const PoleRow& poles);
    void replacePoles(PoleRow poles);
    void replaceKnots(std::vector<double> knots);

    int degree_ = 0;
    std::vector<double> knots_;
    PoleRow poles_;
    bool periodic_ = false;
};

// One Bezier piece over [0, 1]: degree = point count - 1, weights 1.
class BezierCurve : public NURBSCurve {
public:
    // ExceptionCAD "Malformed BSpline" for no point.
    explicit BezierCurve(const std::vector<Geom::Point3>& points);
    explicit BezierCurve(Unregistered unregistered);
    ~BezierCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    Curve* createReversedCurve(double precision) const override;
};

} // namespace Ormel::CAD
