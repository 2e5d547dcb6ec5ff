// Sawing with boxes: inner and outer areas of a subdivided cube against
// the analytic ones, the same cut far from the origin, oriented boxes, and
// the classification that decides whether a part needs sawing.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Geom/AABB.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Sawing/BoxSawyer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Ormel::Polygonal {
namespace {

class BoxSawyerTest : public Testing::MeshSession {
protected:
    // The cube [-1, 1]^3 moved by `shift`, each face cut into 4 x 4.
    Tessellation* cube(const Geom::Point3& shift = {0, 0, 0}) {
        auto* mesh = new Tessellation();
        PrimitiveMeshBuilder::createCube(mesh, 2, 2, 2, 4, true, true, false, shift);
        return mesh;
    }
    static void destroyMesh(Tessellation* mesh) {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
    }
};

struct BoxSawCase {
    const char* name;
    std::function<std::unique_ptr<BoxSawyer>(std::int32_t)> make;
    double insideArea;
};

std::vector<BoxSawCase> boxSawCases() {
    return {
        // A slab x in [-0.3, 0.7] through the whole cube: four 1 x 2 bands.
        {"slab", [](std::int32_t mode) { return std::make_unique<AABBSawyer>(Geom::AABB({-0.3, -2, -2}, {0.7, 2, 2}), mode); },
         8.0},
        // A box over one corner: three 0.8 x 0.8 squares; its edges pierce
        // the cube's faces.
        {"corner", [](std::int32_t mode) { return std::make_unique<AABBSawyer>(Geom::AABB({0.2, 0.2, 0.2}, {2, 2, 2}), mode); },
         3 * 0.64},
        // The same corner box, oriented: axes turned about z.
        {"oriented corner",
         [](std::int32_t mode) {
             return std::make_unique<OBBSawyer>(Geom::OBB{{2, 0.2, 0.2}, {0, 1.8, 0}, {-1.8, 0, 0}, {0, 0, 1.8}}, mode);
         },
         3 * 0.64},
    };
}

TEST_F(BoxSawyerTest, InnerAndOuterAreasAddUpToTheCube) {
    for (const BoxSawCase& c : boxSawCases()) {
        SCOPED_TRACE(c.name);
        struct ModeCase {
            std::int32_t mode;
            double left;
        };
        for (const ModeCase& m : {ModeCase{SawOnly, 24}, ModeCase{KeepInside, c.insideArea},
                                  ModeCase{KeepOutside, 24 - c.insideArea}, ModeCase{SawAndSplit, 24}}) {
            SCOPED_TRACE(m.mode);
            Tessellation* mesh = cube();
            std::unique_ptr<BoxSawyer> sawyer = c.make(m.mode);
            sawyer->saw(*mesh, Geom::Matrix4());
            EXPECT_NEAR(mesh->getTotalArea(), m.left, 1e-9);
            EXPECT_EQ(Testing::checkTessellation(*mesh), "");
            if (m.mode == SawAndSplit) {
                std::unique_ptr<Tessellation, void (*)(Tessellation*)> inside(sawyer->getInside(), destroyMesh);
                std::unique_ptr<Tessellation, void (*)(Tessellation*)> outside(sawyer->getOutside(), destroyMesh);
                EXPECT_NEAR(inside->getTotalArea(), c.insideArea, 1e-9);
                EXPECT_NEAR(outside->getTotalArea(), 24 - c.insideArea, 1e-9);
            }
        }
    }
}

TEST_F(BoxSawyerTest, FarFromTheOriginTheCutEndsWithTheSameTopology) {
    const Geom::Point3 far{1e5, -1e5, 1e5};
    for (const BoxSawCase& c : boxSawCases()) {
        SCOPED_TRACE(c.name);
        Tessellation* near = cube();
        c.make(SawOnly)->saw(*near, Geom::Matrix4());
        // The far cube is brought back to the box by its transform.
        Tessellation* distant = cube(far);
        c.make(SawOnly)->saw(*distant, Geom::Matrix4::translation(far * -1.0));
        EXPECT_EQ(distant->triangleCount(), near->triangleCount());
        EXPECT_EQ(distant->quadrangleCount(), near->quadrangleCount());
        EXPECT_EQ(distant->vertexCount(), near->vertexCount());
        EXPECT_EQ(Testing::checkTessellation(*distant), "");
    }
}

TEST_F(BoxSawyerTest, ClassificationOfWholeMeshes) {
    struct ClassCase {
        const char* name;
        Geom::AABB box;
        std::int32_t code;
    };
    const ClassCase cases[] = {
        {"mesh inside", Geom::AABB({-2, -2, -2}, {2, 2, 2}), Sawyer::MeshInside},
        {"mesh inside within 1e-12", Geom::AABB({-1 + 5e-13, -1, -1}, {1, 1, 1}), Sawyer::MeshInside},
        {"mesh outside", Geom::AABB({3, 3, 3}, {4, 4, 4}), Sawyer::MeshOutside},
        {"touching a face", Geom::AABB({1, -1, -1}, {2, 1, 1}), Sawyer::MeshCrossing},
        {"crossing", Geom::AABB({0, 0, 0}, {2, 2, 2}), Sawyer::MeshCrossing},
    };
    Tessellation* mesh = cube();
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        AABBSawyer sawyer(c.box, KeepInside);
        EXPECT_EQ(sawyer.classify(*mesh, Geom::Matrix4()), c.code);
        EXPECT_EQ(sawyer.needsSawing(*mesh, Geom::Matrix4()), c.code != Sawyer::MeshInside);
    }
    // The mesh's transform takes it into the box's frame.
    AABBSawyer moved(Geom::AABB({9, 9, 9}, {11, 11, 11}), SawOnly);
    EXPECT_EQ(moved.classify(*mesh, Geom::Matrix4::translation({10, 10, 10})), Sawyer::MeshInside);
}

TEST_F(BoxSawyerTest, WhollyInsideOrOutsideAndEmptyMeshes) {
    Tessellation* inside = cube();
    const std::int32_t polygons = inside->quadrangleCount();
    AABBSawyer(Geom::AABB({-5, -5, -5}, {5, 5, 5}), KeepInside).saw(*inside, Geom::Matrix4());
    EXPECT_EQ(inside->quadrangleCount(), polygons) << "nothing split, everything kept";
    EXPECT_EQ(inside->triangleCount(), 0);

    Tessellation* outside = cube();
    AABBSawyer(Geom::AABB({5, 5, 5}, {6, 6, 6}), KeepOutside).saw(*outside, Geom::Matrix4());
    EXPECT_EQ(outside->quadrangleCount(), polygons);

    auto* empty = new Tessellation();
    AABBSawyer(Geom::AABB({0, 0, 0}, {1, 1, 1}), SawOnly).saw(*empty, Geom::Matrix4());
    EXPECT_EQ(empty->getPolygons().first(), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
