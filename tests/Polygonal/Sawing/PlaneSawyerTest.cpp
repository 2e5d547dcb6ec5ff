// Sawing along a plane: areas of the two sides against the analytic ones,
// the four modes, the classification that decides whether a mesh needs
// sawing, and vertices lying exactly on the plane.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Geom/AABB.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Sawing/PlaneSawyer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace Ormel::Polygonal {
namespace {

class PlaneSawyerTest : public Testing::MeshSession {
protected:
    // The cube [-1, 1]^3 moved by `shift`, each face cut into 4 x 4.
    Tessellation* cube(const Geom::Point3& shift = {0, 0, 0}) {
        auto* mesh = new Tessellation();
        PrimitiveMeshBuilder::createCube(mesh, 2, 2, 2, 4, true, true, false, shift);
        return mesh;
    }
    Tessellation* triangle(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
        auto* mesh = new Tessellation();
        Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, a), Tessellation::createVertex(mesh, b),
                                     Tessellation::createVertex(mesh, c));
        return mesh;
    }
};

// Below z = 0.3: the bottom face (4) and 1.3 of each side's height (4 x 2.6).
constexpr double sawnCubeAreaBelowPlane = 4 + 4 * 2 * 1.3;
constexpr double sawnCubeArea = 24;

TEST_F(PlaneSawyerTest, CubeSidesAddUpAndMatchTheAnalyticAreas) {
    struct ModeCase {
        std::int32_t mode;
        double areaLeft;
    };
    for (const ModeCase& c : {ModeCase{SawOnly, sawnCubeArea}, ModeCase{KeepInside, sawnCubeAreaBelowPlane},
                              ModeCase{KeepOutside, sawnCubeArea - sawnCubeAreaBelowPlane}, ModeCase{SawAndSplit, sawnCubeArea}}) {
        SCOPED_TRACE(c.mode);
        Tessellation* mesh = cube();
        PlaneSawyer sawyer(c.mode, {0, 0, 0.3}, {0, 0, 1});
        sawyer.saw(*mesh, Geom::Matrix4());
        EXPECT_NEAR(mesh->getTotalArea(), c.areaLeft, 1e-9);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "") << "no inside mark left";
        if (c.mode == SawAndSplit) {
            std::unique_ptr<Tessellation, void (*)(Tessellation*)> inside(
                sawyer.getInside(), [](Tessellation* t) { t->destroyIfRequested(Core::Entity::deletion); });
            std::unique_ptr<Tessellation, void (*)(Tessellation*)> outside(
                sawyer.getOutside(), [](Tessellation* t) { t->destroyIfRequested(Core::Entity::deletion); });
            EXPECT_NEAR(inside->getTotalArea(), sawnCubeAreaBelowPlane, 1e-9);
            EXPECT_NEAR(outside->getTotalArea(), sawnCubeArea - sawnCubeAreaBelowPlane, 1e-9);
            EXPECT_EQ(inside->triangleCount() + inside->quadrangleCount() + outside->triangleCount() +
                          outside->quadrangleCount(),
                      mesh->triangleCount() + mesh->quadrangleCount());
            EXPECT_TRUE(inside->hasNormals()) << "the attribute kinds come along";
            EXPECT_EQ(Testing::checkTessellation(*inside), "");
        } else {
            EXPECT_EQ(Testing::errorOf([&] { sawyer.getInside(); }),
                      "mode must be set to SAW_AND_SPLIT to get separated inside/outside");
        }
    }
}

TEST_F(PlaneSawyerTest, FarFromTheOriginTheCutHasTheSameTopology) {
    Tessellation* near = cube();
    PlaneSawyer(SawOnly, {0, 0, 0.3}, {0, 0, 1}).saw(*near, Geom::Matrix4());
    const Geom::Point3 far{1e5, 1e5, 1e5};
    Tessellation* distant = cube(far);
    PlaneSawyer(SawOnly, far + Geom::Point3{0, 0, 0.3}, {0, 0, 1}).saw(*distant, Geom::Matrix4());
    EXPECT_EQ(distant->triangleCount(), near->triangleCount());
    EXPECT_EQ(distant->quadrangleCount(), near->quadrangleCount());
    EXPECT_EQ(distant->vertexCount(), near->vertexCount());
    // Same through the mesh's transform, with a normal not of unit length.
    Tessellation* moved = cube();
    PlaneSawyer(KeepInside, {0, 0, 10.3}, {0, 0, 7}).saw(*moved, Geom::Matrix4::translation({0, 0, 10}));
    EXPECT_NEAR(moved->getTotalArea(), sawnCubeAreaBelowPlane, 1e-9);
}

TEST_F(PlaneSawyerTest, NeedsSawingFollowsTheClassification) {
    struct NeedCase {
        const char* name;
        double planeZ; // plane z = planeZ, normal +z; the cube spans -1 .. 1
        bool sawOnly, sawAndSplit, keepInside, keepOutside;
    };
    const NeedCase cases[] = {
        {"cube on the normal's side", -2, false, true, true, false},
        {"cube on the inside", 2, false, true, false, true},
        {"cube crossing", 0.3, true, true, true, true},
        {"box corner exactly on the plane", 1, true, true, true, true},
    };
    Tessellation* mesh = cube();
    for (const NeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool expected[] = {c.sawOnly, c.sawAndSplit, c.keepInside, c.keepOutside};
        for (std::int32_t mode = 0; mode < 4; ++mode)
            EXPECT_EQ(PlaneSawyer(mode, {0, 0, c.planeZ}, {0, 0, 1}).needsSawing(*mesh, Geom::Matrix4()),
                      expected[mode])
                << mode;
        EXPECT_FALSE(PlaneSawyer(7, {0, 0, c.planeZ}, {0, 0, 1}).needsSawing(*mesh, Geom::Matrix4()));
    }
}

TEST_F(PlaneSawyerTest, VerticesOnThePlane) {
    // One vertex on each side, one on the plane: one split, one triangle
    // on each side.
    Tessellation* mesh = triangle({-1, 0, -1}, {1, 0, 1}, {0, 1, 0});
    PlaneSawyer splitter(SawAndSplit, {0, 0, 0}, {0, 0, 1});
    splitter.saw(*mesh, Geom::Matrix4());
    EXPECT_EQ(mesh->triangleCount(), 2);
    Tessellation* inside = splitter.getInside();
    Tessellation* outside = splitter.getOutside();
    EXPECT_EQ(inside->triangleCount(), 1);
    EXPECT_EQ(outside->triangleCount(), 1);
    EXPECT_LT(inside->computeAABB().high.z, 1e-12);
    inside->destroyIfRequested(Core::Entity::deletion);
    outside->destroyIfRequested(Core::Entity::deletion);

    // A triangle lying in the plane is inside only for KeepInside, so both
    // keep modes leave it and a split puts it outside.
    struct FlatCase {
        std::int32_t mode;
        int left;
    };
    for (const FlatCase& c : {FlatCase{KeepInside, 1}, FlatCase{KeepOutside, 1}, FlatCase{SawAndSplit, 1}}) {
        Tessellation* flat = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        PlaneSawyer sawyer(c.mode, {0, 0, 0}, {0, 0, 1});
        sawyer.saw(*flat, Geom::Matrix4());
        EXPECT_EQ(flat->triangleCount(), c.left);
        if (c.mode == SawAndSplit) {
            Tessellation* in = sawyer.getInside();
            Tessellation* out = sawyer.getOutside();
            EXPECT_EQ(in->triangleCount(), 0);
            EXPECT_EQ(out->triangleCount(), 1);
            in->destroyIfRequested(Core::Entity::deletion);
            out->destroyIfRequested(Core::Entity::deletion);
        }
    }
}

TEST_F(PlaneSawyerTest, FreeEdgesAreCutAndKeptByTheirSide) {
    auto* mesh = new Tessellation();
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, -1});
    Vertex* b = Tessellation::createVertex(mesh, {0, 0, 1});
    Tessellation::createFreeEdge(mesh, a, b);
    PlaneSawyer(KeepInside, {0, 0, 0.5}, {0, 0, 1}).saw(*mesh, Geom::Matrix4());
    ASSERT_EQ(mesh->lineSegmentCount(), 1);
    const FreeEdge* kept = mesh->getFreeEdges().first();
    EXPECT_DOUBLE_EQ(std::max(kept->getFirstVertex()->position.z, kept->getSecondVertex()->position.z), 0.5);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
