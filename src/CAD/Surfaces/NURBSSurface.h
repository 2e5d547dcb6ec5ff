#pragma once
// The tensor-product rational B-spline surface, and the exact form into which
// the other surface kinds convert. Poles are homogeneous (x·w, y·w, z·w, w);
// the store keeps rows along v (u-major) or along u (v-major), whichever
// the layout rule picks, and every access goes through that rule.
//
// A definition is checked wherever it enters (constructors, read, knot
// insertion): degrees >= 0, finite non-decreasing knots, at least degree + 1
// poles per direction, exactly nU × nV poles in equal rows, weights absent or
// of that shape, finite and positive; else ExceptionCAD "Malformed BSpline".
// Evaluation re-checks degrees against counts, so a degree property written
// out of step throws instead of reading past the knots.

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/Surfaces/LimitedSurface.h"
#include "Core/Entities/PropertyKinds.h"

namespace Ormel::CAD {

// A row-major 2D array: element (i, j) at j + i·columns; for surfaces the
// rows run along u.
template <class T>
struct Grid {
    std::vector<T> values;
    int rows = 0;
    int columns = 0;

    const T& at(int i, int j) const { return values[static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * columns]; }
};

class NURBSSurface : public LimitedSurface {
public:
    ORMEL_PROPERTY(DegreeU, Core::IntegerProperty, false, "", "0");
    ORMEL_PROPERTY(DegreeV, Core::IntegerProperty, false, "", "0");
    ORMEL_PROPERTY(PeriodicU, Core::BooleanProperty, false, "", "False");
    ORMEL_PROPERTY(PeriodicV, Core::BooleanProperty, false, "", "False");

    // Cartesian poles (nU rows along u, nV columns) and weights of the same
    // shape, or no weights (all 1).
    NURBSSurface(int degreeU, int degreeV, const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                 const Grid<Geom::Point3>& points, const Grid<double>& weights);
    NURBSSurface(int degreeU, int degreeV, const std::vector<double>& knotsU, const std::vector<double>& knotsV,
                 const Grid<Geom::Point4>& homogeneousPoles);
    // For the factory: empty until read.
    explicit NURBSSurface(Unregistered unregistered);
    ~NURBSSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyChanged(const std::string& name) override;
    void write(Core::Serializer& serializer) const override;
    // Refuses a malformed record before keeping anything of it.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    bool isPeriodic(bool* periodicU = nullptr, bool* periodicV = nullptr, double* periodU = nullptr,
                    double* periodV = nullptr) const override;
    // A periodic direction wraps the parameter into the domain.
    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                          Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                          Geom::Point3* duv = nullptr) const override;
    ParameterLists getBreakParameters(const Bounds2D& bounds, int continuity) const override;
    bool isPlanar() const override;
    // The surface restricted to the rectangle cut to the domain, with as
    // many poles as this one (a copy for the whole domain); null when less
    // than 1e-12 is left in a direction.
    NURBSSurface* toNURBS(const Bounds2D& bounds) const override;
    Bounds2D getBounds() const override;
    virtual bool isRational() const;

    int getDegreeU() const { return degreeU_; }
    int getDegreeV() const { return degreeV_; }
    const std::vector<double>& getKnotsU() const { return knotsU_; }
    const std::vector<double>& getKnotsV() const { return knotsV_; }
    bool isUMajor() const { return uMajor_; }
    int getPoleCountU() const;
    int getPoleCountV() const;
    const Geom::Point4& getPole(int iu, int iv) const;
    Grid<Geom::Point3> getPoints() const;
    Grid<Geom::Point4> getHomogeneousPoles() const;
    void setPeriodicU(bool periodic);
    void setPeriodicV(bool periodic);
    // One knot, keeping the shape; the store becomes v-major (u-major for v).
    void insertKnotU(double u);
    void insertKnotV(double v);

protected:
    void initialize(const Grid<Geom::Point4>& poles);

private:
    void detectPeriodicity();
    void insertKnot(bool alongU, double value);

    int degreeU_ = 0;
    int degreeV_ = 0;
    std::vector<double> knotsU_;
    std::vector<double> knotsV_;
    PoleGrid poles_;
    bool periodicU_ = false;
    bool periodicV_ = false;
    bool uMajor_ = false;
};

// A NURBS surface with no interior knot: degrees are the point counts less
// one, the domain [0, 1] × [0, 1], weights 1.
class BezierSurface : public NURBSSurface {
public:
    explicit BezierSurface(const Grid<Geom::Point3>& points);
    explicit BezierSurface(Unregistered unregistered);
    ~BezierSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
};

} // namespace Ormel::CAD
