#pragma once
// Box projections for texture coordinates: the six faces of a box unfolded
// into one UV atlas. Faces are numbered 2a + s for axis a (0 x, 1 y, 2 z) and
// side s (0 negative, 1 positive); x faces take u from y and v from z, y
// faces u from x and v from z, z faces u from x and v from y. The faces'
// rectangles (their two UV extents) are packed together; UVs are divided by
// the atlas's longer side so that the atlas spans [0, 1] along it.

#include "Geom/AABB.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

namespace Ormel::Geom {

struct Affine;
struct OBB;

// Projection of an axis-aligned box in world coordinates.
class AABBProjection {
public:
    // facesAtOrigin: every face covers its own rectangle from (0, 0) (the
    // faces overlap) instead of its packed place in the atlas. An extent below
    // 1e-12 (a flat box) is taken as 1e-12 for the normalisation, so that UVs
    // stay finite; the faces across it have no area and project to their
    // rectangle's centre line.
    AABBProjection(const AABB& box, bool facesAtOrigin);
    AABBProjection(const AABBProjection&) = default;
    AABBProjection& operator=(const AABBProjection&) = default;

    // Directions and positions in the projection's frame.
    virtual Point3 toLocalVector(const Point3& vector) const { return vector; }
    virtual Point3 toLocalPoint(const Point3& point) const { return point; }
    virtual ~AABBProjection() = default;
    // ExceptionShouldNotHappen for a face outside 0 to 5.
    virtual Point2 projectUV(const Point3& point, int face) const;

    // The face a polygon of that normal projects onto: the dominant axis of
    // the normal divided by the box extents, ties going to the later axis.
    int faceOf(const Point3& normal) const;
    // The larger of the atlas's width and height.
    double getAtlasSize() const;

protected:
    AABB box;
    Point3 center;
    // The box onto the cube [-0.5, 0.5]^3.
    Matrix4 normalization;
    Matrix4 faceTransforms[6];
    double atlasWidth = 0;
    double atlasHeight = 0;
};

// Projection of an oriented box in the box's own frame: a turned box unfolds
// like an axis-aligned one. A null edge (a flat box) is completed to a right
// angle with the others.
class OBBProjection : public AABBProjection {
public:
    explicit OBBProjection(const OBB& obb);

    Point3 toLocalVector(const Point3& vector) const override { return toLocal.transformVector(vector); }
    Point3 toLocalPoint(const Point3& point) const override { return toLocal.transformPoint(point); }

protected:
    struct Frame;
    explicit OBBProjection(const Frame& frame);

    // World to the box's frame.
    Matrix4 toLocal;
};

// Projection of the unit cube placed by a frame; every face at the atlas
// origin.
class BoxProjection : public AABBProjection {
public:
    explicit BoxProjection(const Affine& frame);

    Point3 toLocalVector(const Point3& vector) const override { return toLocal.transformVector(vector); }
    Point3 toLocalPoint(const Point3& point) const override { return toLocal.transformPoint(point); }

protected:
    // World to the frame.
    Matrix4 toLocal;
};

} // namespace Ormel::Geom
