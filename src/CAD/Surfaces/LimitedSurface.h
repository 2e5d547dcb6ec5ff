#pragma once
// A surface with a natural parameter rectangle (getBounds). It answers the
// generic questions from samples of that rectangle (closed and collapsed
// sides, parametric tolerances, box), projects points and intersects rays
// through its fragments, and settles on which side of a seam the points of
// curves and edges lie.
//
// Concurrent queries are safe: the closed and degeneration answers are kept
// under their own locks, the tolerance cache behind a shared mutex, and the
// fragment tree is built and refined only under the surface mutex. Every
// change of the geometry (transform, placement, knot insertion, parameter
// writes) drops all of it through invalidateSurfaceCaches.

#include "CAD/Surfaces/Surface.h"
#include "CAD/Tools/SurfaceProjection.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace Ormel::CAD {

class CoEdge;
class Curve;

class LimitedSurface : public Surface {
public:
    LimitedSurface();
    explicit LimitedSurface(Unregistered unregistered);
    ~LimitedSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();

    bool isLimited() const override { return true; }
    // Eight samples of the bounds: a side pair within the precision is
    // closed, a side shorter than 1e-12 collapsed.
    bool isClosed(bool* closedU = nullptr, bool* closedV = nullptr) const override;
    bool isDegenerated(Degeneration* degeneration = nullptr) const override;
    // From a 10 x 10 sampling of the parametric extent (else the bounds),
    // cached per exact tolerance value.
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override;
    void extendParametricExtent(const Bounds2D& bounds) override;
    // Through the fragments, under the surface mutex.
    Geom::Point2 projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const override;
    // projectPoint, then a parameter past a closed side goes to the nearer
    // side, then both are clamped to the rectangle.
    Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                      Geom::Point3* projected) const override;
    bool getSeamCounterpart(const Geom::Point2& uv, bool& hasU, double& otherU, bool& hasV,
                            double& otherV) const override;
    bool containsParameter(const Geom::Point2& uv) const override;
    // The seam-aware edge projection with the loop walk.
    Geom::Point2 getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool edgeOrientation, double t,
                                        Loop* loop, bool faceOrientation) const override;

    // The box of a 10 x 10 sampling of the bounds, in the surface's own frame.
    Geom::AABB computeAABB() const override;
    // Ray in the surface's own frame; the fragments answer in the world.
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;

    // Of the candidates on both sides of a seam, the one whose neighbour
    // along the seam lies in the direction `direction`.
    Geom::Point2 resolveSeamSide(const Bounds2D& bounds, const Geom::Point3& point, const Geom::Point3& direction,
                                 double* scoreU, double* scoreV) const;
    // The parameters of the curve point at t, on the seam side the curve
    // comes from or goes to.
    Geom::Point2 projectCurvePointInBounds(const Bounds2D& bounds, const Curve& curve, double t,
                                           const Bounds1D& range, bool sameDirection) const;
    Geom::Point2 projectCurvePoint(const Curve& curve, double t, const Bounds1D& range, bool sameDirection) const;
    // The same for the point of an edge at t, walking on along the loop
    // when the edge ends on the seam.
    Geom::Point2 projectEdgePointInBounds(const Bounds2D& bounds, Edge* edge, bool orientation, double t,
                                          Loop* loop, bool sameDirection) const;
    // projectEdgePointInBounds over the bounds with the coedge's edge,
    // orientation and loop.
    Geom::Point2 projectCoEdgePoint(const CoEdge& coEdge, double t, bool sameDirection) const;

    // The number of leaf fragments, building them when needed.
    std::size_t countFragments() const;

protected:
    // The geometry changed: closed, degeneration and tolerance answers,
    // fragments and the box are recomputed on the next query.
    void invalidateSurfaceCaches();
    // The world point of a point of the own frame (placed kinds override).
    virtual Geom::Point3 ownFrameToWorld(const Geom::Point3& point) const { return point; }
    virtual Geom::Point3 worldToOwnFrame(const Geom::Point3& point) const { return point; }
    virtual Geom::Point3 ownFrameVectorToWorld(const Geom::Point3& vector) const { return vector; }

private:
    std::vector<Geom::Point3> evaluateEightSamples() const;

    mutable std::mutex closedMutex_;
    mutable bool closedKnown_ = false;
    mutable std::pair<bool, bool> closed_{false, false};
    mutable std::mutex degenerationMutex_;
    mutable bool degenerationKnown_ = false;
    mutable Degeneration degeneration_;
    mutable std::shared_mutex toleranceMutex_;
    mutable std::map<double, std::pair<double, double>> toleranceCache_;
    mutable std::mutex surfaceMutex_;
    mutable FragmentTree fragments_;
};

} // namespace Ormel::CAD
