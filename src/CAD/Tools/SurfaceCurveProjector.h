#pragma once
// The image of a 3D curve in a surface's (u, v) plane, as a polyline whose
// parameters are the curve's own: the curve is sampled by maximum sag, each
// sample projected, curve and surface points brought to agree, samples on a
// collapsed iso line given their neighbour's free coordinate, periodic
// directions unwrapped and seam crossings of closed surfaces made explicit,
// and samples that straight (u, v) interpolation reproduces dropped.

#include "CAD/Curves/Bounds1D.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <vector>

namespace Ormel::CAD {

class Curve;
class PolylineCurve;
class Surface;

class SurfaceCurveProjector {
public:
    // With `useCurveProjection`, samples take the seam-aware curve point
    // projection (told `sameSense`) instead of the plain one.
    SurfaceCurveProjector(const Curve& curve, const Bounds1D& bounds, const Surface& surface, double tolerance,
                          bool useCurveProjection, bool sameSense);
    // A new polyline of (u, v, 0) points (at least two), owned by the caller.
    PolylineCurve* project();

private:
    Geom::Point2 firstProjection(std::size_t i) const;
    void refineSamples();
    void fixDegenerateSamples();
    void handleSeams();
    bool crossesSeam(std::size_t i) const;
    void insertSeamSamples(std::size_t& i, bool alongU);
    std::vector<bool> findRemovable() const;

    const Curve& curve_;
    Bounds1D bounds_;
    const Surface& surface_;
    double tolerance_;
    bool useCurveProjection_;
    bool sameSense_;
    std::vector<double> parameters_;
    std::vector<Geom::Point3> points_;
    std::vector<Geom::Point2> uvs_;
};

// Whether (u, v) lies on the iso line (direction 0: u = value, 1: v = value)
// within the surface's parametric tolerance at the CAD precision, directly or
// through its seam counterpart.
bool isPointOnSurfaceIso(const Surface& surface, const Geom::Point2& uv, int direction, double value);

} // namespace Ormel::CAD
