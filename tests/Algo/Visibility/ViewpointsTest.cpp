#include "Algo/Visibility/Viewpoints.h"

#include "Algo/AlgoTestSupport.h"
#include "ErrorMessages.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>

namespace Ormel::Algo {
namespace {

using Scene::Occurrence;

constexpr double kViewpointsPi = 3.14159265358979323846;

class ViewpointsTest : public Testing::AlgoSession {
protected:
    // A part under the root holding the triangles (corner triples).
    Occurrence* addViewpointTriangles(const std::string& name, const std::vector<Geom::Point3>& corners) {
        auto* mesh = new Polygonal::Tessellation();
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            auto* a = Polygonal::Tessellation::createVertex(mesh, corners[i]);
            auto* b = Polygonal::Tessellation::createVertex(mesh, corners[i + 1]);
            auto* c = Polygonal::Tessellation::createVertex(mesh, corners[i + 2]);
            Polygonal::Tessellation::createTriangle(mesh, a, b, c);
        }
        Occurrence* occurrence = child(root(), name);
        addMeshPart(occurrence, mesh);
        return occurrence;
    }

    // The twelve triangles of the surface of the cube [0, size]^3.
    Occurrence* addViewpointCube(double size) {
        const auto p = [size](int x, int y, int z) { return Geom::Point3(x * size, y * size, z * size); };
        const int faces[6][4][3] = {
            {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
            {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        };
        std::vector<Geom::Point3> corners;
        for (const auto& face : faces) {
            const auto at = [&](int i) { return p(face[i][0], face[i][1], face[i][2]); };
            for (int i : {0, 1, 2, 0, 2, 3})
                corners.push_back(at(i));
        }
        return addViewpointTriangles("cube", corners);
    }
};

TEST_F(ViewpointsTest, SceneSphereCamerasSeeTheWholeBoundingSphere) {
    addViewpointTriangles("part", {{0, 0, 0}, {40, 0, 0}, {0, 30, 0}});
    // Box 40 x 30 x 0: centre (20, 15, 0), bounding radius 25.
    const struct {
        std::int32_t sphereCount;
        double fovX;
        std::size_t count;
    } cases[] = {{16, 90, 274}, {1, 90, 4}, {16, 16, 274}, {3, 170, 14}};
    for (const auto& test : cases) {
        const Viewpoints viewpoints = sceneSphereViewpoints(test.sphereCount, test.fovX);
        ASSERT_EQ(viewpoints.size(), test.count) << test.sphereCount;
        const double halfView = test.fovX * kViewpointsPi / 180 / 2;
        for (const Geom::Viewpoint& viewpoint : viewpoints) {
            const Geom::Point3 toCentre = Geom::Point3(20, 15, 0) - viewpoint.position;
            // Looking at the centre, from where the sphere's silhouette is
            // just inside the horizontal view.
            EXPECT_NEAR(viewpoint.direction.dot(toCentre.normalized()), 1, 1e-9);
            EXPECT_LE(std::asin(25 / toCentre.length()), halfView + 1e-9) << test.fovX;
            EXPECT_NEAR(std::asin(25 / toCentre.length()), halfView, 1e-9) << test.fovX;
        }
    }
}

TEST_F(ViewpointsTest, ScriptValuesAreCheckedBeforeAnythingRuns) {
    addViewpointTriangles("part", {{0, 0, 0}, {40, 0, 0}, {0, 30, 0}});
    const struct {
        std::function<void()> call;
        std::string message;
    } refused[] = {
        {[] { sceneSphereViewpoints(0, 90); }, "Invalid sphereCount 0: it must be at least 1"},
        {[] { sceneSphereViewpoints(16, 0); }, "Invalid fovX 0.000000: it must lie strictly between 0 and 180 degrees"},
        {[] { sceneSphereViewpoints(16, 180); }, "Invalid fovX 180.000000: it must lie strictly between 0 and 180 degrees"},
        {[] { cameraSphereViewpoints({{0, 0, 0}}, -3); }, "Invalid sphereCount -3: it must be at least 1"},
        {[] { checkVisibilityResolution(0, 16); }, "Invalid resolution 0: it must lie between 1 and 16384"},
        {[] { checkVisibilityResolution(16385, 16); }, "Invalid resolution 16385: it must lie between 1 and 16384"},
        {[] { checkVoxelSize(0); }, "Invalid voxelSize 0.000000: it must be above 0"},
        {[] { checkVoxelSize(1e-9); }, "Voxel size 0.000000 is too small for the scene"},
    };
    for (const auto& test : refused)
        EXPECT_EQ(Tests::messageOf(test.call), test.message);
    EXPECT_NO_THROW(checkVisibilityResolution(16384, 16));
    // The viewpoint count of a huge sphere count is refused by its size.
    EXPECT_THAT(Tests::messageOf([] { checkSphereCount(2'000'000'000, 1'000'000); }),
                ::testing::HasSubstr("Requested size is too large"));
}

TEST_F(ViewpointsTest, ExplicitCamerasAndCameraSpheres) {
    const std::vector<Geom::Point3> three{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<Geom::Point3> two{{0, 0, -1}, {0, 0, -1}};
    EXPECT_EQ(Tests::messageOf([&] { viewpointsFromCameras(three, two, two); }),
              "different count of cameraPositions and cameraDirections");
    EXPECT_EQ(Tests::messageOf([&] { viewpointsFromCameras(three, three, two); }),
              "different count of cameraPositions and cameraUps");

    const Viewpoints explicitOnes =
        viewpointsFromCameras({{1, 2, 3}, {0, 0, 0}}, {{0, 0, -2}, {3, 0, 0}}, {{0, 5, 0}, {0, 0, 0}});
    ASSERT_EQ(explicitOnes.size(), 2u);
    EXPECT_EQ(explicitOnes[0].direction, Geom::Point3(0, 0, -1));
    EXPECT_EQ(explicitOnes[0].up, Geom::Point3(0, 1, 0));
    EXPECT_EQ(explicitOnes[0].side, Geom::Point3(-1, 0, 0));
    EXPECT_EQ(explicitOnes[1].side, Geom::Point3(0, 0, 0));
    EXPECT_EQ(explicitOnes[1].up, Geom::Point3(0, 0, 0));

    // Each camera looks out from its own place, one lattice after the other.
    const Viewpoints around = cameraSphereViewpoints({{0, 0, 0}, {10, 0, 0}}, 2);
    ASSERT_EQ(around.size(), 16u);
    for (std::size_t i = 0; i < around.size(); ++i) {
        EXPECT_EQ(around[i].position, i < 8 ? Geom::Point3(0, 0, 0) : Geom::Point3(10, 0, 0));
        EXPECT_NEAR(around[i].direction.length(), 1, 1e-12);
    }
}

// A cube of 1100 mm whose walls lie inside voxels of 100 mm (a speck at -50
// moves the grid), so that its room holds 10 x 10 x 10 empty voxels: 1 m³.
TEST_F(ViewpointsTest, CavityViewpointsLookAtTheWallsOfKeptCavities) {
    addViewpointCube(1100);
    addViewpointTriangles("speck", {{-50, -50, -50}, {-49, -50, -50}, {-50, -49, -50}});

    const auto inner = [](double minimumVolume, SmartHiddenType mode) {
        Viewpoints viewpoints;
        collectCavityViewpoints(viewpoints, 100, minimumVolume, mode);
        return viewpoints;
    };
    const Viewpoints room = inner(1, SmartHiddenType::OnlyInners);
    // One viewpoint per wall face of the room: 6 walls of 10 x 10.
    ASSERT_EQ(room.size(), 600u);
    for (const Geom::Viewpoint& viewpoint : room) {
        EXPECT_GT(viewpoint.position.x, 50);
        EXPECT_LT(viewpoint.position.x, 1050);
        EXPECT_EQ(viewpoint.up, std::fabs(viewpoint.direction.z) > 0.5 ? Geom::Point3(1, 0, 0) : Geom::Point3(0, 0, 1));
        EXPECT_EQ(viewpoint.side, viewpoint.up.cross(viewpoint.direction));
    }
    EXPECT_TRUE(inner(1.001, SmartHiddenType::OnlyInners).empty());

    // The outer air alone, then both.
    const Viewpoints outer = inner(1, SmartHiddenType::OnlyOuter);
    EXPECT_FALSE(outer.empty());
    EXPECT_EQ(inner(1, SmartHiddenType::All).size(), outer.size() + room.size());

    // A speck in the room takes one voxel from it: 999 voxels are below 1 m³.
    addViewpointTriangles("inside", {{600, 600, 600}, {601, 600, 600}, {600, 601, 600}});
    EXPECT_TRUE(inner(1, SmartHiddenType::OnlyInners).empty());
    EXPECT_FALSE(inner(0.999, SmartHiddenType::OnlyInners).empty());
}

} // namespace
} // namespace Ormel::Algo
