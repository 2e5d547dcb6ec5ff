#include "Geom/VoxelCavities.h"
#include "Geom/ExceptionGeom.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;

const VoxelCavities::Payload noPayload = {-1, -1, -1, -1};

// Unit voxels with the origin at zero, so voxel (i, j, k) has the centre
// (i + 0.5, j + 0.5, k + 0.5).
std::unique_ptr<VoxelCavities> unitGrid(int size, bool storeTriangles = false) {
    return std::make_unique<VoxelCavities>(size, size, size, Point3(1, 1, 1), Point3(0, 0, 0),
                                           storeTriangles);
}

void fill(VoxelCavities& voxels, int i, int j, int k) {
    voxels.addPoint(Point3(i + 0.5, j + 0.5, k + 0.5), noPayload);
}

int countFilled(const SparseVoxelGrid<char>& grid) {
    return static_cast<int>(grid.listSetCells().size());
}

TEST(VoxelCavitiesTest, SingleVoxelRegionsAndSkin) {
    auto voxels = unitGrid(3);
    fill(*voxels, 1, 1, 1);
    voxels->findCavities(0);

    const VoxelCavities::VoxelBoundary& centre = voxels->getBoundary({1, 1, 1});
    EXPECT_EQ(centre.faces, 63u);
    EXPECT_EQ(centre.onBoundary, 1);
    EXPECT_EQ(centre.passable, 0);
    for (int n = 0; n < 6; ++n) {
        const VoxelIndex neighbour = VoxelIndex{1, 1, 1} + VoxelNeighbourOffsets[n];
        const VoxelCavities::VoxelBoundary& boundary = voxels->getBoundary(neighbour);
        EXPECT_EQ(boundary.faces, 1u << (n ^ 1)) << n;
        EXPECT_EQ(boundary.onBoundary, 1);
        EXPECT_EQ(boundary.passable, 1);
    }
    EXPECT_EQ(voxels->getBoundary({0, 0, 0}), VoxelCavities::VoxelBoundary());

    ASSERT_EQ(voxels->getCavities().size(), 1u);
    const VoxelCavities::Cavity& outside = *voxels->getCavities()[0];
    EXPECT_TRUE(outside.touchesBorder);
    EXPECT_EQ(outside.voxelCount, 26);
    ASSERT_EQ(outside.voxels.size(), 6u);
    // The first boundary cell in slice order seeds the region.
    EXPECT_EQ(outside.voxels[0], (VoxelIndex{1, 1, 0}));
    EXPECT_EQ(voxels->getCavityOf({0, 0, 0}), &outside);
    EXPECT_EQ(voxels->getCavityOf({1, 1, 1}), nullptr);
    EXPECT_EQ(voxels->getOpenCavities(), std::vector<const VoxelCavities::Cavity*>{&outside});
}

// A hollow 5 x 5 x 5 block (voxels 1..5) with a 3 x 3 x 3 void, one empty
// layer from the border of a 7 x 7 x 7 grid.
class HollowBlock : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                for (int k = 1; k <= 5; ++k)
                    if (i == 1 || i == 5 || j == 1 || j == 5 || k == 1 || k == 5)
                        fill(*voxels, i, j, k);
        voxels->findCavities(0);
    }
    static bool inBlock(int i, int j, int k) {
        return i >= 1 && i <= 5 && j >= 1 && j <= 5 && k >= 1 && k <= 5;
    }
    static bool inVoid(int i, int j, int k) {
        return i >= 2 && i <= 4 && j >= 2 && j <= 4 && k >= 2 && k <= 4;
    }

    std::unique_ptr<VoxelCavities> voxels = unitGrid(7);
};

TEST_F(HollowBlock, OutsideAndVoidAreToldApart) {
    ASSERT_EQ(voxels->getCavities().size(), 2u);
    const VoxelCavities::Cavity& outside = *voxels->getCavities()[0];
    const VoxelCavities::Cavity& inner = *voxels->getCavities()[1];
    EXPECT_TRUE(outside.touchesBorder);
    EXPECT_EQ(outside.voxelCount, 343 - 125);
    EXPECT_EQ(outside.voxels.size(), 6u * 25u);
    EXPECT_FALSE(inner.touchesBorder);
    EXPECT_EQ(inner.voxelCount, 27);
    EXPECT_EQ(inner.voxels.size(), 26u);
    EXPECT_EQ(voxels->getCavityOf({3, 3, 3}), &inner);
    EXPECT_EQ(voxels->getOpenCavities(), std::vector<const VoxelCavities::Cavity*>{&outside});
}

TEST_F(HollowBlock, FillingOutsideOfARegion) {
    const VoxelCavities::Cavity& outside = *voxels->getCavities()[0];
    const VoxelCavities::Cavity& inner = *voxels->getCavities()[1];
    const SparseVoxelGrid<char> solid = voxels->fillOutsideOf(outside);
    const SparseVoxelGrid<char> allButVoid = voxels->fillOutsideOf(inner);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            for (int k = 0; k < 7; ++k) {
                EXPECT_EQ(solid.read(i, j, k), inBlock(i, j, k) ? 1 : 0) << i << " " << j << " " << k;
                EXPECT_EQ(allButVoid.read(i, j, k), inVoid(i, j, k) ? 0 : 1) << i << " " << j << " " << k;
            }
    EXPECT_EQ(solid.getGeometry().getSizeX(), 7);
}

// Regions and fillings of random occupancies against a plain breadth-first
// labelling of the empty voxels.
TEST(VoxelCavitiesTest, RegionsMatchConnectedComponentsOfEmptySpace) {
    const int sizes[3] = {10, 9, 8};
    auto index = [&sizes](const VoxelIndex& v) { return (v.k * sizes[0] + v.i) * sizes[1] + v.j; };
    auto inside = [&sizes](const VoxelIndex& v) {
        return v.i >= 0 && v.j >= 0 && v.k >= 0 && v.i < sizes[0] && v.j < sizes[1] && v.k < sizes[2];
    };
    // Components of voxels accepted by `open`, 6-connected, from `start`.
    auto component = [&](const VoxelIndex& start, auto open) {
        std::set<int> seen{index(start)};
        std::vector<VoxelIndex> queue{start};
        for (std::size_t n = 0; n < queue.size(); ++n)
            for (const VoxelIndex& offset : VoxelNeighbourOffsets) {
                const VoxelIndex w = queue[n] + offset;
                if (inside(w) && open(w) && seen.insert(index(w)).second)
                    queue.push_back(w);
            }
        return queue;
    };
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::bernoulli_distribution filledChance(seed % 2 ? 0.35 : 0.55);
        auto voxels =
            std::make_unique<VoxelCavities>(sizes[0], sizes[1], sizes[2], Point3(1, 1, 1), Point3(), false);
        std::vector<VoxelIndex> all;
        for (int k = 0; k < sizes[2]; ++k)
            for (int i = 0; i < sizes[0]; ++i)
                for (int j = 0; j < sizes[1]; ++j) {
                    all.push_back({i, j, k});
                    if (filledChance(random))
                        fill(*voxels, i, j, k);
                }
        voxels->findCavities(0);
        auto empty = [&](const VoxelIndex& v) { return !voxels->isFilled(v); };
        auto nextToShell = [&](const VoxelIndex& v) {
            for (const VoxelIndex& offset : VoxelNeighbourOffsets)
                if (inside(v + offset) && voxels->isFilled(v + offset))
                    return true;
            return false;
        };
        std::set<const VoxelCavities::Cavity*> seen;
        for (const VoxelIndex& v : all) {
            if (!empty(v)) {
                EXPECT_EQ(voxels->getCavityOf(v), nullptr);
                continue;
            }
            const VoxelCavities::Cavity* cavity = voxels->getCavityOf(v);
            ASSERT_NE(cavity, nullptr);
            if (!seen.insert(cavity).second)
                continue;
            // The first voxel of a region in slice order is its seed.
            const std::vector<VoxelIndex> members = component(v, empty);
            EXPECT_EQ(cavity->voxelCount, static_cast<int>(members.size()));
            std::set<int> skin;
            bool border = false;
            for (const VoxelIndex& m : members) {
                EXPECT_EQ(voxels->getCavityOf(m), cavity);
                if (nextToShell(m))
                    skin.insert(index(m));
                border = border || m.i == 0 || m.j == 0 || m.k == 0 || m.i == sizes[0] - 1 ||
                         m.j == sizes[1] - 1 || m.k == sizes[2] - 1;
            }
            EXPECT_EQ(cavity->touchesBorder, border);
            std::set<int> listed;
            for (const VoxelIndex& m : cavity->voxels)
                EXPECT_TRUE(listed.insert(index(m)).second) << "listed twice";
            EXPECT_EQ(listed, skin);
            ASSERT_FALSE(cavity->voxels.empty());
            EXPECT_EQ(index(cavity->voxels[0]), *skin.begin());

            // Filling: everything reachable from the shell around the region
            // without entering it.
            std::set<int> expectedFill;
            for (const VoxelIndex& m : cavity->voxels)
                for (const VoxelIndex& offset : VoxelNeighbourOffsets) {
                    const VoxelIndex s = m + offset;
                    if (inside(s) && voxels->isFilled(s) && !expectedFill.count(index(s)))
                        for (const VoxelIndex& r : component(
                                 s, [&](const VoxelIndex& w) { return voxels->getCavityOf(w) != cavity; }))
                            expectedFill.insert(index(r));
                }
            const SparseVoxelGrid<char> filled = voxels->fillOutsideOf(*cavity);
            for (const VoxelIndex& w : all)
                ASSERT_EQ(filled.read(w) == 1, expectedFill.count(index(w)) == 1)
                    << w.i << " " << w.j << " " << w.k;
        }
        EXPECT_EQ(seen.size(), voxels->getCavities().size());
    }
}

// An empty line through a filled 5 x 5 x 5 grid reaches the border only at
// its two ends; sealing them makes it a closed cavity.
TEST(VoxelCavitiesTest, BorderReachedThroughTheEndsOfATunnel) {
    for (int axis = 0; axis < 3; ++axis)
        for (bool sealed : {false, true}) {
            SCOPED_TRACE(std::to_string(axis) + (sealed ? " sealed" : " open"));
            auto voxels = unitGrid(5);
            VoxelIndex centre{2, 2, 2};
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j)
                    for (int k = 0; k < 5; ++k) {
                        const int onAxis[3] = {i, j, k};
                        const int off[3] = {i - 2, j - 2, k - 2};
                        const bool tunnel = off[(axis + 1) % 3] == 0 && off[(axis + 2) % 3] == 0;
                        const bool end = onAxis[axis] == 0 || onAxis[axis] == 4;
                        if (!tunnel || (sealed && end))
                            fill(*voxels, i, j, k);
                    }
            voxels->findCavities(0);
            ASSERT_EQ(voxels->getCavities().size(), 1u);
            const VoxelCavities::Cavity* tunnel = voxels->getCavityOf(centre);
            ASSERT_NE(tunnel, nullptr);
            EXPECT_EQ(tunnel->touchesBorder, !sealed);
            EXPECT_EQ(tunnel->voxelCount, sealed ? 3 : 5);
            EXPECT_EQ(voxels->getOpenCavities().size(), sealed ? 0u : 1u);
        }
}

TEST(VoxelCavitiesTest, DilationGrowsADiamondClippedAtTheBorder) {
    struct Case {
        int steps;
        VoxelIndex seed;
        int expected;
    };
    // 1, 7, 25, 63: the octahedral numbers; from a corner only an eighth of
    // the diamond (with its faces) remains.
    const Case cases[] = {{0, {4, 4, 4}, 1},  {1, {4, 4, 4}, 7}, {2, {4, 4, 4}, 25},
                          {3, {4, 4, 4}, 63}, {1, {0, 0, 0}, 4}, {2, {0, 0, 0}, 10}};
    for (const Case& c : cases) {
        auto voxels = unitGrid(9);
        fill(*voxels, c.seed.i, c.seed.j, c.seed.k);
        voxels->markBoundaries(c.steps);
        EXPECT_EQ(countFilled(voxels->getOccupancy()), c.expected) << c.steps;
        for (const VoxelIndex& v : voxels->getOccupancy().listSetCells())
            EXPECT_LE(std::abs(v.i - c.seed.i) + std::abs(v.j - c.seed.j) + std::abs(v.k - c.seed.k),
                      c.steps);
    }
    auto voxels = unitGrid(5);
    fill(*voxels, 2, 2, 2);
    voxels->dilate([](char) { return false; });
    EXPECT_EQ(countFilled(voxels->getOccupancy()), 1);
}

TEST(VoxelCavitiesTest, BoundaryNormalsInBitOrderAndVoxelCentres) {
    auto voxels = std::make_unique<VoxelCavities>(3, 3, 3, Point3(1, 2, 0.5), Point3(-1, 0, 4), false);
    // The empty voxel (1, 1, 1) meets filled voxels across its -x and +z faces.
    voxels->addPoint(voxels->getVoxelCenter({0, 1, 1}), noPayload);
    voxels->addPoint(voxels->getVoxelCenter({1, 1, 2}), noPayload);
    voxels->findCavities(0);
    const std::vector<Point3> normals = voxels->getBoundaryNormals({1, 1, 1});
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_EQ(normals[0], Point3(-1, 0, 0));
    EXPECT_EQ(normals[1], Point3(0, 0, 1));
    EXPECT_TRUE(near(voxels->getVoxelCenter({0, 1, 1}), Point3(-0.5, 3, 4.75)));
    EXPECT_TRUE(voxels->isFilled({1, 1, 2}));
    EXPECT_FALSE(voxels->isFilled({1, 1, 1}));
}

// A closed cube surface of 12 triangles (no dilation): the voxels inside it
// form a closed cavity, the rest the outside.
TEST(VoxelCavitiesTest, TriangulatedCubeEnclosesACavity) {
    const AABB cube({0, 0, 0}, {4, 4, 4});
    auto voxels = VoxelCavities::enclosing(cube, 0.5, true);
    EXPECT_EQ(voxels->getOccupancy().getGeometry().getSizeX(), 12);
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    auto corner = [&cube](int n) { return cube.corner(n); };
    for (int f = 0; f < 6; ++f) {
        const VoxelCavities::Payload payload = {double(f), 0, 0, 0};
        voxels->addTriangle(corner(faces[f][0]), corner(faces[f][1]), corner(faces[f][2]), payload);
        voxels->addTriangle(corner(faces[f][0]), corner(faces[f][2]), corner(faces[f][3]), payload);
    }
    voxels->findCavities(0);
    const VoxelIndex middle = voxels->getOccupancy().indexOf(cube.center());
    const VoxelCavities::Cavity* inner = voxels->getCavityOf(middle);
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->touchesBorder);
    ASSERT_EQ(voxels->getOpenCavities().size(), 1u);
    EXPECT_EQ(voxels->getCavities().size(), 2u);
    // The far corner of the box lies in the grid, inside the filled shell.
    const VoxelIndex far = voxels->getOccupancy().indexOf(cube.high);
    EXPECT_TRUE(voxels->isFilled(far));
    VoxelCavities::ClosestElement closest;
    ASSERT_TRUE(voxels->getElements(far).findClosest(cube.high + Point3(0.1, 0.1, 0.1), closest));
    EXPECT_TRUE(near(closest.point, cube.high));
    EXPECT_DOUBLE_EQ(closest.normal.length(), 1.0);
}

TEST(VoxelCavitiesTest, ClosestElementPrefersTriangles) {
    auto voxels = unitGrid(4, true);
    const VoxelIndex v{1, 1, 1};
    VoxelCavities::ClosestElement closest;
    EXPECT_FALSE(voxels->getElements(v).findClosest({1.5, 1.5, 1.5}, closest));

    voxels->addPoint({1.5, 1.5, 1.55}, {1, 0, 0, 0});
    voxels->addPoint({1.5, 1.5, 1.52}, {2, 0, 0, 0});
    ASSERT_TRUE(voxels->getElements(v).findClosest({1.5, 1.5, 1.5}, closest));
    EXPECT_EQ(closest.payload[0], 2);
    EXPECT_EQ(closest.normal, Point3());

    // Farther than both points, yet reported.
    voxels->addTriangle({1.1, 1.1, 1.9}, {1.9, 1.1, 1.9}, {1.1, 1.9, 1.9}, {3, 0, 0, 0});
    ASSERT_TRUE(voxels->getElements(v).findClosest({1.5, 1.5, 1.5}, closest));
    EXPECT_EQ(closest.payload[0], 3);
    EXPECT_TRUE(near(closest.point, {1.5, 1.5, 1.9}));
    EXPECT_TRUE(near(closest.normal, {0, 0, 1}));
    EXPECT_EQ(voxels->getElements(v).triangles.size(), 1u);
    EXPECT_EQ(voxels->getElements(v).points.size(), 2u);
    EXPECT_TRUE(voxels->getElements({3, 3, 3}).triangles.empty());
}

TEST(VoxelCavitiesTest, InputErrors) {
    auto voxels = unitGrid(3);
    try {
        voxels->getElements({0, 0, 0});
        FAIL() << "elements without storeTriangles";
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "VoxelCavities has not been initialized with storeTriangles=true");
    }
    // Elements outside the grid are refused and leave nothing behind.
    EXPECT_THROW(voxels->addPoint({3.5, 1, 1}, noPayload), ExceptionGeom);
    EXPECT_THROW(voxels->addTriangle({1, 1, 1}, {2, 2, 2}, {1, 1, -0.5}, noPayload), ExceptionGeom);
    EXPECT_TRUE(voxels->getOccupancy().listSetCells().empty());
    // The far face of the grid still counts as inside.
    voxels->addPoint({3, 3, 3}, noPayload);
    EXPECT_TRUE(voxels->isFilled({2, 2, 2}));

    EXPECT_THROW(VoxelCavities::enclosing(AABB(), 1, false), ExceptionGeom);
    EXPECT_THROW(VoxelCavities::enclosing(AABB({0, 0, 0}, {1, 1, 1}), 0, false), ExceptionGeom);
    EXPECT_THROW(VoxelCavities::enclosing(AABB({0, 0, 0}, {1, 1, 1}), 1e-12, false), ExceptionGeom);
}

TEST(VoxelCavitiesTest, RepeatedSearchStartsAfresh) {
    auto voxels = unitGrid(3);
    fill(*voxels, 1, 1, 1);
    voxels->findCavities(0);
    // Three more dilation steps fill the grid: no empty space is left.
    voxels->findCavities(3);
    EXPECT_EQ(countFilled(voxels->getOccupancy()), 27);
    EXPECT_TRUE(voxels->getCavities().empty());
    EXPECT_EQ(voxels->getBoundary({1, 1, 1}), VoxelCavities::VoxelBoundary());
    EXPECT_EQ(voxels->getCavityOf({0, 0, 0}), nullptr);
}

} // namespace
} // namespace Ormel::Geom
