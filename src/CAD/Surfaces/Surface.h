#pragma once
// Base of every parametric surface of the CAD model: a map from parameters
// (u, v) to a 3D point with its derivatives. Faces read their surface through
// these operations; the surface kinds (plane, cylinder, NURBS, ...) build on
// it. A surface keeps the entities that point at it (faces, coedges), and
// writes that list, then its parametric extent (the union of the parameter
// boxes known to be used, grown by the readers).
//
// Parameters compare at 1e-12; 3D coincidence uses the CAD precision of the
// calling thread, read at each call. 1e12 stands for an unbounded parameter.

#include "CAD/Entities/CADEntity.h"
#include "CAD/Surfaces/Bounds2D.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <utility>
#include <vector>

namespace Ormel::CAD {

class Curve;
class Edge;
class LimitedCurve;
class Loop;
class NURBSSurface;
class PolylineCurve;
class SurfacicCurve;

class Surface : public CADEntity {
public:
    // The collapsed sides of the parameter rectangle.
    struct Degeneration {
        bool uMin = false;
        bool uMax = false;
        bool vMin = false;
        bool vMax = false;
        bool any() const { return uMin || uMax || vMin || vMax; }
    };
    // Direction 0 is the line u = value (it runs along v), 1 the line v = value.
    struct IsoParameter {
        int direction = 0;
        double value = 0;
    };
    // Point of u index i and v index j at i·vCount + j.
    struct PointGrid {
        std::vector<Geom::Point3> points;
        int uCount = 0;
        int vCount = 0;
    };
    using ParameterLists = std::pair<std::vector<double>, std::vector<double>>;

    Surface();
    explicit Surface(Unregistered unregistered);
    ~Surface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    std::vector<CADEntity*> getReferencers() const override;
    void removeReferencer(CADEntity* referencer) override;
    void addReferencer(CADEntity* referencer);

    virtual Bounds2D getBounds() const = 0;
    virtual bool isLimited() const { return false; }
    // Outputs first written false; each written only when given.
    virtual bool isClosed(bool* closedU = nullptr, bool* closedV = nullptr) const;
    virtual bool isPeriodic(bool* periodicU = nullptr, bool* periodicV = nullptr, double* periodU = nullptr,
                            double* periodV = nullptr) const;
    virtual bool isDegenerated(Degeneration* degeneration = nullptr) const;
    // The collapsed iso lines of a limited surface that is closed the other way.
    virtual std::vector<IsoParameter> getDegeneratedIsoParameters() const;
    virtual bool isPlanar() const { return false; }

    // The point at (u, v) and the requested derivatives, in the order du,
    // dv, duu, dvv, duv. evaluate and evaluateMany default to each other: a
    // surface kind overrides at least one.
    virtual Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                                  Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                                  Geom::Point3* duv = nullptr) const;
    virtual std::vector<Geom::Point3> evaluateMany(const std::vector<Geom::Point2>& uvs,
                                                   std::vector<Geom::Point3>* du = nullptr,
                                                   std::vector<Geom::Point3>* dv = nullptr,
                                                   std::vector<Geom::Point3>* duu = nullptr,
                                                   std::vector<Geom::Point3>* dvv = nullptr,
                                                   std::vector<Geom::Point3>* duv = nullptr) const;
    // The parameters of the surface point closest to `point`; the point
    // itself when asked. The default projects within getBounds.
    virtual Geom::Point2 projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const;
    // The parameters of the surface point closest to `point` inside the
    // bounds; the point itself when asked.
    virtual Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                              Geom::Point3* projected) const = 0;
    // The parameter steps that move a point by at most `tolerance`.
    virtual void getParametricTolerances(double tolerance, double& tolU, double& tolV) const = 0;
    // The same steps at (u, v), for kinds whose steps vary over the
    // parameters; ExceptionNotYetImplemented for the others.
    virtual void getLocalParametricTolerances(double tolerance, const Geom::Point2& uv, double& tolU,
                                              double& tolV) const;
    // A new curve along the iso line (direction 0: u = value, running along
    // v; 1: v = value) over the bounds of a limited surface, else over
    // [-1e12, 1e12]: a surfacic curve on a two-point 2D polyline whose
    // parameters are the coordinate along the line. The caller owns it.
    virtual SurfacicCurve* getIsoCurve(int direction, double value);
    // The parameters within `range` where the 3D curve crosses the iso line,
    // from its projected image: a touch that does not cross (the image ends
    // on the line) is no crossing, nor is a start on the line. Appended to
    // `curveParameters` when given; true when there is one.
    virtual bool findIsoCrossings(const Curve& curve, const IsoParameter& iso, const Bounds1D& range,
                                  std::vector<double>* curveParameters) const;
    // The point or its seam counterpart lies on the iso line within the
    // parametric tolerance of that direction.
    bool isPointOnIso(const Geom::Point2& uv, const IsoParameter& iso) const;
    // Every point of the 2D curve (its box corners when it is not limited,
    // else its max-sag samples at the parametric tolerance) is a parameter
    // of this surface.
    virtual bool containsCurve(const Curve& curve2D) const;
    // The parameters of the point of `edge` at `t`: the default evaluates the
    // edge and projects the point within the bounds at the CAD precision.
    virtual Geom::Point2 getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool edgeOrientation, double t,
                                                Loop* loop, bool faceOrientation) const;
    // The parameter on the other side of a closed direction when (u, v) lies
    // on its seam; false (and both flags false) when none.
    virtual bool getSeamCounterpart(const Geom::Point2& uv, bool& hasU, double& otherU, bool& hasV,
                                    double& otherV) const;
    virtual bool containsParameter(const Geom::Point2&) const { return true; }
    // Per direction, the parameters where the surface is less than
    // C^continuity within the bounds; none here.
    virtual ParameterLists getBreakParameters(const Bounds2D& bounds, int continuity) const;
    // Per direction, the parameters a sampling must not miss: here the
    // rectangle's minimum, middle and maximum.
    virtual ParameterLists getCriticalParameters(const Bounds2D& bounds) const;
    // A new NURBS surface over the rectangle (the caller owns it), or null
    // with a warning when the rectangle is invalid. The generic fit is not
    // available yet: ExceptionNotYetImplemented for a valid rectangle.
    virtual NURBSSurface* toNURBS(const Bounds2D& bounds) const;
    // True when the parametric tolerances depend on the parametric extent.
    virtual bool usesParametricExtent() const { return false; }
    // Grows the parametric extent; limited surfaces also drop their
    // tolerance cache.
    virtual void extendParametricExtent(const Bounds2D& bounds);
    // The stored extent when valid, else the union of the parameter boxes of
    // the faces on this surface (possibly empty).
    Bounds2D getParametricExtent() const;

    // The image of the curve over the bounds in the (u, v) plane: a new
    // polyline of (u, v, 0) points with the curve's parameters (the caller
    // owns it). The second form projects each sample on the seam side the
    // curve follows, `sameSense` telling whether it runs the face's way.
    PolylineCurve* projectCurve(const Curve& curve, const Bounds1D& bounds, double tolerance) const;
    PolylineCurve* projectCurve(const Curve& curve, const Bounds1D& bounds, double tolerance, bool sameSense) const;
    // Over the limited curve's own bounds.
    PolylineCurve* projectCurve(const LimitedCurve& curve, double tolerance) const;
    PolylineCurve* projectCurve(const LimitedCurve& curve, double tolerance, bool sameSense) const;

    // The smaller of the two parametric tolerances.
    double getParametricTolerance(double tolerance3D) const;
    // uCount values from umin to umax and vCount from vmin to vmax, both
    // ends included (counts of at least 2); the points u-major when asked.
    ParameterLists sampleGrid(const Bounds2D& bounds, int uCount, int vCount, PointGrid* points) const;
    // `points` and every non-null derivative grid sized and filled u-major.
    void evaluateGrid(const ParameterLists& parameters, PointGrid* points, PointGrid* du = nullptr,
                      PointGrid* dv = nullptr, PointGrid* duu = nullptr, PointGrid* dvv = nullptr,
                      PointGrid* duv = nullptr) const;
    // The distinct corners of the leaf fragments of the rectangle, with
    // their surface points when asked.
    std::vector<Geom::Point2> collectFragmentCorners(const Bounds2D& bounds, double precision,
                                                     std::vector<Geom::Point3>* points) const;
    // 0 for a parametrisation orthogonal everywhere, 1 when du and dv are
    // parallel somewhere (a 10 x 10 sampling without collapsed sides).
    double computeShearDistortion() const;
    // Moves a 2D parameter curve by whole periods so that it starts in the
    // first period: a curve past the period moves down, one wholly below 0
    // moves up until its end is past 0.
    void moveIntoFirstPeriod(Geom::GeomEntity& curve2D) const;

protected:
    // The referencer list and the parametric extent (the common part).
    void serializeCommon(Core::Serializer& serializer) const;
    void deserializeCommon(Core::Serializer& serializer);

private:
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
    // minU, minV, maxU, maxV: empty until a reader extends it.
    double rectangle_[4] = {1e12, 1e12, -1e12, -1e12};
};

// Sorts ascending by u (direction 0) or by v (direction 1); any other
// direction leaves the points as they are.
void sortPointsAlong(std::vector<Geom::Point2>& points, int direction);

} // namespace Ormel::CAD
