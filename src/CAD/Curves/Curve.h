#pragma once
// Base of every parametric curve of the CAD module: a map from a double
// parameter to a 3D point with first and second derivatives. It fixes the
// operations every curve answers (evaluation, projection, breaks and
// discontinuities, reversal, trimming, discretisation, sampling, length,
// closedness, NURBS conversion) with default bodies written in terms of each
// other; concrete curves override what they compute directly. A curve keeps
// the list of the entities that point at it (edges, trimmed curves, ...).

#include "CAD/Curves/Bounds1D.h"
#include "CAD/Entities/CADEntity.h"
#include "CAD/Properties/CurveReferenceProperty.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::CAD {

class NURBSCurve;
class Surface;

class Curve : public CADEntity {
public:
    enum DiscontinuityKind : std::int32_t { Bound = 0, Tangency = 1, Curvature = 2 };
    struct Discontinuity {
        double parameter = 0;
        std::int32_t kind = Bound;
    };

    // The curve-reference property kind of every curve-valued property.
    using Property_Virtual_ = Core::VirtualPropertyOf<CurveReferenceProperty>;
    using Property_Tool_ = Core::PropertyToolOf<CurveReferenceProperty>;

    Curve();
    explicit Curve(Unregistered unregistered);
    // Returns the remaining referencer nodes to the pool.
    ~Curve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The entity part, then the referencer list.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // ExceptionCAD: an unbounded curve has no box.
    Geom::AABB computeAABB() const override;

    // Head first, under the entity mutex.
    std::vector<CADEntity*> getReferencers() const override;
    // The first occurrence only; markModified in every case.
    void removeReferencer(CADEntity* referencer) override;
    void addReferencer(CADEntity* referencer);

    virtual bool isPeriodic(double* period) const;
    virtual bool isLimited() const;

    // evaluate and evaluateMany default to each other: a concrete curve
    // overrides at least one. Derivatives are computed only when asked for.
    virtual Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const;
    virtual std::vector<Geom::Point3> evaluateMany(const std::vector<double>& parameters,
                                                   std::vector<Geom::Point3>* d1 = nullptr,
                                                   std::vector<Geom::Point3>* d2 = nullptr) const;

    virtual double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const = 0;
    virtual double projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                        Geom::Point3* projected) const;
    // One parameter per point, in order; the projected points when asked.
    virtual std::vector<double> projectPoints(const Bounds1D& bounds, const std::vector<Geom::Point3>& points,
                                              double precision, std::vector<Geom::Point3>* projected) const;

    // The parameters inside `bounds` where the curve is less than C^continuity.
    virtual std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const;
    virtual std::vector<Discontinuity> getDiscontinuities(const Bounds1D& bounds, bool checkCurvature,
                                                          bool includeBounds) const;
    virtual std::vector<double> getCriticalParameters(const Bounds1D& bounds) const;

    // A new curve running the other way; the caller owns it.
    virtual Curve* createReversedCurve(double precision) const = 0;
    // A new bounded curve over this one (the caller owns it), or this curve
    // itself when a limited curve is asked for its own bounds.
    virtual Curve* createBoundedCurve(const Bounds1D& bounds);

    // Increasing parameters, both bounds included; the points appended to
    // `points` when given. ExceptionCAD for a maximum sag that is not positive.
    virtual std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag,
                                                 std::vector<Geom::Point3>* points,
                                                 bool checkParameterization) const;
    // The same for a 2D curve of the surface's parameter plane, the sag
    // measured between the surface points; `points` receives those.
    std::vector<double> discretizeOnSurface(const Bounds1D& bounds, const Surface& surface, double maxSag,
                                            std::vector<Geom::Point3>* points, bool checkParameterization) const;
    // count values from min to max at equal steps; {min} for one.
    virtual std::vector<double> uniformParameters(const Bounds1D& bounds, int count) const;
    virtual std::vector<double> equalLengthParameters(const Bounds1D& bounds, int count) const;
    // The arc length over the bounds (taken in increasing order): adaptive
    // Gauss-Legendre quadrature of |C'| between the breaks.
    virtual double getLength(const Bounds1D& bounds) const;

    virtual double getParametricTolerance(double tolerance) const = 0;
    // -1 means the CAD precision.
    virtual bool isClosed(double tolerance) const = 0;
    // Only curves of a surface's parameter plane implement it.
    virtual bool isoIntersect(bool alongX, double value, std::vector<double>* parameters) const;
    // A new NURBS curve over the bounds (the caller owns it), or null.
    virtual NURBSCurve* toNURBS(const Bounds1D& bounds) const;

    std::vector<double> getDiscontinuityParameters(const Bounds1D& bounds, bool checkCurvature,
                                                   bool includeBounds) const;
    // The parameters of the two points, ordered along the curve.
    std::pair<double, double> getParameterRange(const Geom::Point3& point1, const Geom::Point3& point2,
                                                double precision) const;

protected:
    void serializeReferencers(Core::Serializer& serializer) const;
    void deserializeReferencers(Core::Serializer& serializer);
    // Without the cascade flag every node goes back to the pool unannounced.
    void releaseReferencerNodes(const DestroyRequest& request);
    // The length of a piece without breaks.
    double integrateSpeed(double from, double to) const;

private:
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
};

// Break tests shared with the polyline curve.
bool isAngleBreak(const Geom::Point3& p0, const Geom::Point3& p1, const Geom::Point3& p2, double angle);
bool isCurvatureBreak(double k1, double k2);

} // namespace Ormel::CAD
