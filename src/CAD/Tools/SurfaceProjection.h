#pragma once
// Nearest point and ray hit on a surface through its fragments. The fragments
// of a surface form a tree: the fragmenter's leaves are the roots, and a
// query that finds the flat image too far from the surface where it lands
// splits the fragment there into four children, kept for later queries. A
// node's box covers its own corners and every descendant, so a search prunes
// by box distance.
//
// The tree is not locked here: its owner (the limited surface) runs the
// queries under its own mutex.

#include "CAD/Tools/SurfaceFragments.h"

#include <array>
#include <memory>
#include <vector>

namespace Ormel::CAD {

struct FragmentNode {
    std::unique_ptr<Fragment> fragment;
    std::array<std::unique_ptr<FragmentNode>, 4> children;
    FragmentNode* parent = nullptr;
    Geom::AABB box;

    bool hasChildren() const { return children[0] != nullptr; }
};

class FragmentTree {
public:
    bool isBuilt() const { return built_; }
    // The fragmenter's leaves over the bounds become the roots. An unbounded
    // direction is first cut at 0 and ±10^k, so that the pieces near the
    // origin have a useful size.
    void build(const Surface& surface, const Bounds2D& bounds, double tolerance);
    // The deviation the roots were built with.
    double getBuildTolerance() const { return buildTolerance_; }
    void clear();
    // The deepest fragment whose flat image is nearest to the point, with
    // the parameters and the point of that image; null without fragments.
    FragmentNode* findNearest(const Geom::Point3& point, Geom::Point2& uv, Geom::Point3& closest) const;
    // Every deepest fragment whose flat image comes within `slack` of the
    // nearest one: the surface may be nearest under any of them.
    struct Candidate {
        FragmentNode* node;
        Geom::Point2 uv;
        Geom::Point3 closest;
    };
    std::vector<Candidate> findNearCandidates(const Geom::Point3& point, double slack) const;
    // The deepest fragment with the nearest hit in front of the ray origin.
    FragmentNode* findNearestRayHit(const Geom::Ray& ray, double& t, Geom::Point2& uv) const;
    // Gives the node its four children (once) and grows the boxes above.
    void split(FragmentNode& node);
    std::size_t countLeaves() const;

private:
    std::vector<std::unique_ptr<FragmentNode>> roots_;
    double buildTolerance_ = 0;
    bool built_ = false;
};

class Surface;

// The nearest surface point: the nearest flat image first, then, while the
// surface lies farther than the tolerance from it, the fragment is split and
// the best child taken, down to the parametric tolerance; finally a seam or a
// collapsed side brings (u, v) to its canonical value.
class SurfacePointProjection {
public:
    SurfacePointProjection(const Surface& surface, FragmentTree& fragments, const Geom::Point3& point)
        : point_(point), surface_(surface), fragments_(fragments) {}
    // ExceptionCAD "no fragment found on surface\n" without fragments.
    void run(double tolerance);

    Geom::Point2 uv;
    Geom::Point3 surfacePoint;

private:
    Geom::Point3 point_;
    const Surface& surface_;
    FragmentTree& fragments_;
};

// The ray hit nearest to the ray origin (in front of it), refined as the
// projection is.
class SurfaceRayIntersection {
public:
    SurfaceRayIntersection(const Surface& surface, FragmentTree& fragments, const Geom::Point3& origin,
                           const Geom::Point3& direction)
        : origin_(origin), direction_(direction), surface_(surface), fragments_(fragments) {}
    void run(double tolerance);

    Geom::Point2 uv;
    bool hit = false;

private:
    Geom::Point3 origin_;
    Geom::Point3 direction_;
    const Surface& surface_;
    FragmentTree& fragments_;
};

// The seam and pole rule of both queries: u to umin on the closed u seam at
// umax or on a collapsed v side, then v to vmin likewise. True when changed.
bool snapToSeams(const Surface& surface, double tolerance, Geom::Point2& uv);

} // namespace Ormel::CAD
