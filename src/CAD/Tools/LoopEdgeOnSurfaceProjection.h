#pragma once
// The outline of a loop's coedge in a surface's (u, v) plane, for a coedge
// that has no 2D curve: the edge curve is sampled adaptively, each sample
// projected on the seam side that follows the curve, and a segment is split
// while its straight (u, v) chord leaves the projected curve by more than
// the tolerance (or than the curve's own distance to the surface there).
// Each sample keeps its (u, v, 0) as its point.

#include "CAD/Tools/CurveDiscretizers.h"

#include "Geom/Point2.h"

namespace Ormel::CAD {

class CoEdge;
class PolylineCurve;
class Surface;

class LoopCurveOnSurfaceProjection : public CurveDiscretizer {
public:
    LoopCurveOnSurfaceProjection(const Curve* curve, const Bounds1D& bounds, const Surface* surface,
                                 double tolerance, bool sameSense);
    // Discretises and makes the (u, v) polyline, which the caller owns.
    PolylineCurve* run();

protected:
    bool splitSegment(const Point& from, const Point& to, const Point& middle) override;
    // The range ends around the curve's C2 breaks.
    std::vector<double> getInitialParameters() override;
    Geom::Point3 evaluatePoint(double t) override;
    // The seam-aware (u, v) of the curve point at t.
    virtual Geom::Point2 projectParameter(double t);

    const Surface* surface_;
    double tolerance_;
    bool sameSense_;

private:
    bool deviates(const Point& from, const Point& to, double fraction);
};

class LoopEdgeOnSurfaceProjection : public LoopCurveOnSurfaceProjection {
public:
    // Over the coedge's edge curve and the edge's bounds.
    LoopEdgeOnSurfaceProjection(CoEdge* coEdge, const Surface* surface, double tolerance, bool sameSense);

protected:
    Geom::Point2 projectParameter(double t) override;

private:
    CoEdge* coEdge_;
};

} // namespace Ormel::CAD
