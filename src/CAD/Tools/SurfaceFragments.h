#pragma once
// A piecewise-flat image of a surface: fragments, each a rectangle of the
// parameter plane with the surface points at its four corners, seen as the
// two triangles (c00, c10, c01) and (c11, c01, c10). Nearest-point and ray
// queries start from the fragments and refine them where they land.
//
// The fragmenter splits a parameter rectangle (in u, v or both) until no
// fragment edge deviates from the surface by more than a tolerance, or a
// split would make a side narrower than the surface's parametric tolerance.

#include "CAD/Surfaces/Bounds2D.h"
#include "Geom/AABB.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <array>
#include <memory>
#include <vector>

namespace Ormel::Geom {
struct Ray;
}

namespace Ormel::CAD {

class Surface;

struct Fragment {
    // c00, c10, c01, c11: (umin, vmin), (umax, vmin), (umin, vmax), (umax, vmax).
    std::array<Geom::Point3, 4> corners;
    // A side is degenerate when its two corners are within 1e-12.
    bool degenerateUMin = false;
    bool degenerateUMax = false;
    bool degenerateVMin = false;
    bool degenerateVMax = false;
    Bounds1D uRange;
    Bounds1D vRange;
    const Surface* surface = nullptr;

    Fragment(const Surface& surface, const Bounds2D& bounds);
    Fragment(const Surface& surface, const Geom::Point3& c00, const Geom::Point3& c10, const Geom::Point3& c01,
             const Geom::Point3& c11, const Bounds2D& bounds);

    Geom::AABB getBox() const;
    // The point of the two-triangle approximation at (u, v).
    Geom::Point3 evaluate(const Geom::Point2& uv) const;
    // The parameters of the approximation point nearest to `point`, that
    // point in `closest`; a point found on the diagonal of a fragment with a
    // collapsed side snaps to that side.
    Geom::Point2 closestParameter(const Geom::Point3& point, Geom::Point3& closest) const;
    // The nearest hit of the ray in front of its origin (t >= -1e-12).
    bool intersectRay(const Geom::Ray& ray, double& t, Geom::Point2& uv) const;
    // The four quadrant children, from one batch of five surface points.
    std::array<std::unique_ptr<Fragment>, 4> split() const;

private:
    void setDegenerateFlags();
};

using FragmentList = std::vector<std::unique_ptr<Fragment>>;

class SurfaceFragmenter {
public:
    // The parametric tolerances are the surface's at the CAD precision.
    SurfaceFragmenter(const Surface& surface, const Bounds2D& bounds, double tolerance);
    // The leaf fragments, in production order (depth first).
    FragmentList run();

private:
    void addFragment(std::unique_ptr<Fragment> fragment, FragmentList& leaves, int depth);
    bool trySplit(const Fragment& fragment, FragmentList& leaves, int depth);

    const Surface& surface_;
    Bounds2D bounds_;
    double tolerance_;
    double uTolerance_ = 0;
    double vTolerance_ = 0;
};

} // namespace Ormel::CAD
