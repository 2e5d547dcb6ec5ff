#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/AABR.h"
#include "Geom/Affine.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/UVProjection.h"
#include "Geom/UVProjectionShapes.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;

// UV axes of each face: u from box axis uAxis, v from vAxis.
constexpr int uAxis[6] = {1, 1, 0, 0, 0, 0};
constexpr int vAxis[6] = {2, 2, 2, 2, 1, 1};

// The UV rectangle of face f: the UVs of the face's four corners.
AABR faceRect(const AABBProjection& projection, const AABB& box, int f) {
    AABR r;
    const int axis = f / 2;
    for (int k = 0; k < 8; ++k) {
        Point3 p((k & 1) ? box.high.x : box.low.x, (k & 2) ? box.high.y : box.low.y,
                 (k & 4) ? box.high.z : box.low.z);
        if (p[axis] != (f % 2 ? box.high[axis] : box.low[axis]))
            continue;
        r.addPoint(projection.projectUV(p, f));
    }
    return r;
}

bool insideUnitSquare(const AABR& r) {
    return r.low.x >= -1e-12 && r.low.y >= -1e-12 && r.high.x <= 1 + 1e-12 && r.high.y <= 1 + 1e-12;
}

bool interiorsOverlap(const AABR& a, const AABR& b) {
    return a.low.x < b.high.x - 1e-9 && b.low.x < a.high.x - 1e-9 && a.low.y < b.high.y - 1e-9 &&
           b.low.y < a.high.y - 1e-9;
}

TEST(BoxProjectionTest, FacesTileTheUnitSquareWithoutOverlap) {
    const AABB box({1, -2, 0}, {3, -1, 1}); // extents (2, 1, 1)
    const AABBProjection projection(box, false);
    const double L = projection.getAtlasSize();
    AABR faces[6];
    double reach = 0;
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        faces[f] = faceRect(projection, box, f);
        EXPECT_TRUE(insideUnitSquare(faces[f]));
        const Point3 extent = box.high - box.low;
        EXPECT_NEAR((faces[f].high.x - faces[f].low.x) * L, extent[uAxis[f]], 1e-9);
        EXPECT_NEAR((faces[f].high.y - faces[f].low.y) * L, extent[vAxis[f]], 1e-9);
        for (int g = 0; g < f; ++g)
            EXPECT_FALSE(interiorsOverlap(faces[f], faces[g])) << "with face " << g;
        reach = std::max({reach, faces[f].high.x, faces[f].high.y});
    }
    // The atlas's longer side spans [0, 1].
    EXPECT_NEAR(reach, 1, 1e-9);

    // A face's centre lands at the centre of its rectangle.
    const Point2 centre = projection.projectUV({3, -1.5, 0.5}, 1);
    EXPECT_TRUE(near(centre, (faces[1].low + faces[1].high) * 0.5, 1e-12));
}

TEST(BoxProjectionTest, FaceOrientations) {
    // Moving along +x, +y or +z changes u and v of each face with the sign of
    // the face's unfolding.
    struct Case {
        int face;
        double uSign; // along the face's u axis
        double vSign;
    };
    const Case cases[] = {{0, -1, 1}, {1, 1, 1}, {2, -1, -1}, {3, -1, 1}, {4, -1, 1}, {5, 1, 1}};
    const AABB box({0, 0, 0}, {1, 2, 3});
    const AABBProjection projection(box, false);
    const Point3 middle(0.5, 1, 1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE("face " + std::to_string(c.face));
        Point3 du, dv;
        du[uAxis[c.face]] = 0.1;
        dv[vAxis[c.face]] = 0.1;
        const Point2 base = projection.projectUV(middle, c.face);
        const Point2 alongU = projection.projectUV(middle + du, c.face) - base;
        const Point2 alongV = projection.projectUV(middle + dv, c.face) - base;
        const double L = projection.getAtlasSize();
        EXPECT_TRUE(near(alongU, {c.uSign * 0.1 / L, 0}, 1e-12));
        EXPECT_TRUE(near(alongV, {0, c.vSign * 0.1 / L}, 1e-12));
        // The face's own axis does not count.
        Point3 across;
        across[c.face / 2] = 0.3;
        EXPECT_TRUE(near(projection.projectUV(middle + across, c.face), base, 1e-12));
    }
    EXPECT_THROW(projection.projectUV(middle, 6), ExceptionShouldNotHappen);
    EXPECT_THROW(projection.projectUV(middle, -1), ExceptionShouldNotHappen);
}

TEST(BoxProjectionTest, FaceOfNormal) {
    struct Case {
        Point3 normal;
        int face;
    };
    const AABBProjection cube(AABB({0, 0, 0}, {1, 1, 1}), false);
    const Case onCube[] = {
        {{-1, 0, 0}, 0}, {{1, 0, 0}, 1},  {{0, -2, 0}, 2},  {{0, 1, 0}, 3},  {{0, 0, -1}, 4},
        {{0, 0, 1}, 5},  {{1, 1, 0}, 3},  {{1, 1, 1}, 5},   {{1, 0, 1}, 5},  {{0, 0, 0}, 5},
    };
    for (const Case& c : onCube)
        EXPECT_EQ(cube.faceOf(c.normal), c.face) << c.normal.toString();
    // The normal is divided by the extents: on a box twice as long in x, a
    // normal leaning slightly more to x than to y still picks y.
    const AABBProjection longX(AABB({0, 0, 0}, {2, 1, 1}), false);
    EXPECT_EQ(longX.faceOf({1, 0.6, 0}), 3);
    EXPECT_EQ(longX.faceOf({-1, 0.4, 0}), 0);
}

TEST(BoxProjectionTest, UnitCubeOfAFrameHasEveryFaceAtTheOrigin) {
    const BoxProjection identity(Affine{});
    const double L = identity.getAtlasSize();
    EXPECT_GT(L, 1.5);
    const AABB cube({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5});
    for (int f = 0; f < 6; ++f) {
        const AABR r = faceRect(identity, cube, f);
        EXPECT_TRUE(near(r.low, {0, 0}, 1e-12)) << f;
        EXPECT_TRUE(near(r.high, {1 / L, 1 / L}, 1e-12)) << f;
    }
    // A placed frame: its points project as the unit cube's do.
    const Affine frame{{10, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, 0, 4}};
    const BoxProjection placed(frame);
    const Matrix4 toWorld = Matrix4::fromAffine(frame);
    const Point3 local(0.2, -0.3, 0.4);
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(near(placed.projectUV(toWorld.transformPoint(local), f), identity.projectUV(local, f), 1e-12));
    EXPECT_EQ(placed.faceOf(toWorld.transformVector({0, 0, 1})), 5);
    EXPECT_EQ(placed.faceOf(toWorld.transformVector({1, 0, 0})), 1);
}

TEST(BoxProjectionTest, TurnedBoxUnfoldsLikeTheAxisAlignedOne) {
    const AABB box({-1, -0.5, -2}, {1, 0.5, 2});
    const Matrix4 turn = Matrix4::translation({5, 6, 7}) * Matrix4::rotation(0.7, Point3(1, 2, 3).normalized());
    const Point3 extent = box.high - box.low;
    const OBB obb{turn.transformPoint(box.low), turn.transformVector({extent.x, 0, 0}),
                  turn.transformVector({0, extent.y, 0}), turn.transformVector({0, 0, extent.z})};
    // Rebuilt around the origin so that only the rotation is left to undo.
    const AABBProjection straight(box, false);
    const OBBProjection turned(obb);
    EXPECT_NEAR(turned.getAtlasSize(), straight.getAtlasSize(), 1e-9);
    const Point3 samples[] = {{0, 0, 0}, {1, 0.5, 2}, {-1, 0.2, -1.5}, {0.3, -0.5, 0.9}};
    const Point3 normals[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0.2, 0.1, -1}};
    // The turned box's local box sits elsewhere in its frame; compare the
    // UV differences between samples, which do not depend on that.
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const Point2 base = straight.projectUV(samples[0], f);
        const Point2 turnedBase = turned.projectUV(turn.transformPoint(samples[0]), f);
        for (const Point3& p : samples)
            EXPECT_TRUE(near(turned.projectUV(turn.transformPoint(p), f) - turnedBase,
                             straight.projectUV(p, f) - base, 1e-9));
    }
    for (const Point3& n : normals)
        EXPECT_EQ(turned.faceOf(turn.transformVector(n)), straight.faceOf(n)) << n.toString();
}

TEST(BoxProjectionTest, FlatPartsGetFiniteUVs) {
    const auto finite = [](const Point2& uv) { return std::isfinite(uv.x) && std::isfinite(uv.y); };
    // A plate flat in z: its polygons go to the z faces and keep distinct UVs.
    const AABB plate({0, 0, 1}, {4, 2, 1});
    const AABBProjection flat(plate, false);
    EXPECT_EQ(flat.faceOf({0, 0, 1}), 5);
    EXPECT_EQ(flat.faceOf({0, 0.001, -1}), 4);
    const Point2 a = flat.projectUV({0, 0, 1}, 5), b = flat.projectUV({4, 2, 1}, 5);
    EXPECT_TRUE(finite(a) && finite(b));
    EXPECT_NEAR(b.x - a.x, 1, 1e-9); // the plate's long side spans the atlas
    EXPECT_NEAR(b.y - a.y, 0.5, 1e-9);
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(finite(flat.projectUV({1, 1, 1}, f))) << f;

    // An oriented plate with a null edge, a segment, and a single point.
    const OBB flatOBB{{1, 1, 1}, {0, 3, 0}, {-2, 0, 0}, {0, 0, 0}};
    const OBB segment{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    const OBB point{{2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const OBB& obb : {flatOBB, segment, point}) {
        const OBBProjection projection(obb);
        for (int f = 0; f < 6; ++f) {
            EXPECT_TRUE(finite(projection.projectUV(obb.corner, f))) << obb.toString() << " face " << f;
            EXPECT_TRUE(finite(projection.projectUV(obb.corner + obb.xAxis, f))) << obb.toString();
        }
    }
    const OBBProjection plateProjection(flatOBB);
    const int face = plateProjection.faceOf({0, 0, 1});
    const Point2 c0 = plateProjection.projectUV(flatOBB.corner, face);
    const Point2 c1 = plateProjection.projectUV(flatOBB.corner + flatOBB.xAxis + flatOBB.yAxis, face);
    // Face 5 of a 3 x 2 plate; the two large faces stack into a 3 x 4 atlas.
    EXPECT_EQ(face, 5);
    EXPECT_NEAR(std::fabs(c1.x - c0.x), 0.75, 1e-9);
    EXPECT_NEAR(std::fabs(c1.y - c0.y), 0.5, 1e-9);
}

TEST(ShapeProjectionTest, Sphere) {
    struct Case {
        Point3 point;
        Point2 uv;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0.5}},  {{0, -1, 0}, {0.75, 0.5}}, {{0, 1, 0}, {0.25, 0.5}},
        {{-1, 0, 0}, {0.5, 0.5}}, {{0, 0, 1}, {0, 1}},       {{0, 0, -1}, {0, 0}},
        {{0, 0, -3}, {0, 0}},   {{1, 0, 1}, {0, 0.75}},
    };
    const Matrix4 unit = worldToFrame(Affine{});
    for (const Case& c : cases)
        EXPECT_TRUE(near(uvOnSphere(unit, c.point), c.uv, 1e-12)) << c.point.toString();
    // A sphere of radius 2 centred at (5, 0, 0).
    const Matrix4 placed = worldToFrame(Affine{{5, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
    EXPECT_TRUE(near(uvOnSphere(placed, {5, 2, 0}), {0.25, 0.5}, 1e-12));
    const Point2 centre = uvOnSphere(placed, {5, 0, 0});
    EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));
}

TEST(ShapeProjectionTest, CylinderAndPlane) {
    const Matrix4 unit = worldToFrame(Affine{});
    EXPECT_TRUE(near(uvOnCylinder(unit, {0, 1, 3}, 1), {0.25, 3}, 1e-12));
    EXPECT_TRUE(near(uvOnCylinder(unit, {0, -2, -1}, 1), {0.75, -1}, 1e-12));
    EXPECT_TRUE(near(uvOnCylinder(unit, {1, 1, 7}, 0), {1, 1}, 1e-12));
    EXPECT_TRUE(near(uvOnCylinder(unit, {-1, 0, 7}, 0), {0, 0.5}, 1e-12));
    try {
        uvOnCylinder(unit, {0, 1, 0}, 2);
        FAIL() << "no exception";
    } catch (const ExceptionShouldNotHappen& error) {
        EXPECT_EQ(error.getMessage(), "Should not happen");
    }

    struct SideCase {
        Point3 normal;
        bool side;
    };
    const SideCase sides[] = {{{1, 0, 0}, true}, {{0, 0, -1}, false}, {{0.8, 0, 0.6}, false},
                              {{0.9, 0, 0.43}, true}, {{0, 5, 2}, true}};
    for (const SideCase& c : sides)
        EXPECT_EQ(isCylinderSide(unit, c.normal), c.side) << c.normal.toString();
    // Along a frame whose z is the world's x.
    const Matrix4 lying = worldToFrame(Affine{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
    EXPECT_FALSE(isCylinderSide(lying, {1, 0, 0}));
    EXPECT_TRUE(near(uvOnCylinder(lying, {4, 0, 1}, 1), {0.25, 4}, 1e-12));

    EXPECT_TRUE(near(uvOnPlane(unit, {1, 1, 5}), {1, 1}, 1e-12));
    EXPECT_TRUE(near(uvOnPlane(unit, {-1, -1, 0}), {0, 0}, 1e-12));
    const Matrix4 twice = worldToFrame(Affine{{1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}});
    EXPECT_TRUE(near(uvOnPlane(twice, {3, 2, 0}), {1, 1}, 1e-12));
    EXPECT_TRUE(near(uvOnPlane(twice, {1, 0, 0}), {0.5, 0.5}, 1e-12));
}

} // namespace
} // namespace Ormel::Geom
