// Front segmentation on flat grids (every interior vertex has distortion 1)
// and on a cube (corners 0.75), where the patch sizes follow by hand.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "../Orientation/OrientationTestMeshes.h"

#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Segmentation/FrontSegmentation.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class FrontSegmentationTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // n x n unit squares as triangles in the plane z = 0.
    void flatGrid(int n) {
        std::vector<Vertex*> v;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                v.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
        auto at = [&](int i, int j) { return v[static_cast<std::size_t>(j * (n + 1) + i)]; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    // Every polygon is in exactly one of the segmentation's patches.
    void expectPartition(const FrontSegmentation& segmentation) {
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext()) {
            int owners = 0;
            for (PatchAttribute* patch : segmentation.getPatches())
                owners += patch->isFlagged(p) ? 1 : 0;
            EXPECT_EQ(owners, 1);
        }
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
    LinesOfInterestAttribute* linesOfInterest() {
        for (TessellationAttribute* attribute : mesh->getAllAttributes())
            if (auto* lines = dynamic_cast<LinesOfInterestAttribute*>(attribute))
                return lines;
        return nullptr;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(FrontSegmentationTest, FlatRegionWithTheDefaultThresholds) {
    // 12 x 12 squares: 121 interior vertices of value 1. The first patch
    // grows through at most 100 of them (the global threshold; a vertex met
    // again counts again), so others follow.
    flatGrid(12);
    FrontSegmentation segmentation(*mesh, 1.5, 100);
    ASSERT_GE(segmentation.getPatches().size(), 2u);
    PatchAttribute* first = segmentation.getPatches().front();
    int surrounded = 0;
    for (Vertex* vertex : mesh->getVertices({TopologyDimensionMask::ALL, TopologyConnectivityMask::MANIFOLD})) {
        bool inside = true;
        for (Polygon* polygon : vertex->getPolygons())
            inside = inside && first->isFlagged(polygon);
        surrounded += inside ? 1 : 0;
    }
    EXPECT_GE(surrounded, 20);
    EXPECT_LE(surrounded, 100);
    expectPartition(segmentation);
    LinesOfInterestAttribute* lines = linesOfInterest();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getName(), "LoI");
    EXPECT_GT(lines->getFlaggedCount(), 0);
}

TEST_F(FrontSegmentationTest, ThresholdsBoundThePatches) {
    struct ThresholdCase {
        const char* name;
        double local;
        double global;
        std::size_t patches;
    };
    // The two corner triangles whose corners all lie on the boundary are
    // reached through no interior vertex: they are patches of their own.
    const ThresholdCase cases[] = {
        {"no limit takes everything", 0, 0, 3},
        {"negative thresholds set no limit either", -1, -3, 3},
        {"a large global threshold", 1.5, 1000, 3},
        {"a local threshold below 1 stops at the seed", 0.5, 100, 2 * 6 * 6},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::clearEntities();
        mesh = new Tessellation();
        flatGrid(6);
        FrontSegmentation segmentation(*mesh, c.local, c.global);
        EXPECT_EQ(segmentation.getPatches().size(), c.patches);
        expectPartition(segmentation);
    }
}

TEST_F(FrontSegmentationTest, DistortionFieldLivesForTheRunOnly) {
    flatGrid(3);
    FrontSegmentation segmentation(*mesh, 1.5, 100);
    EXPECT_EQ(mesh->findAttribute(TypeCode::SegmentationFieldAttribute), nullptr);

    auto* field = new FrontSegmentation::SegmentationFieldAttribute("", mesh);
    EXPECT_TRUE(field->isKindOf(TypeCode::TessellationVertexFieldAttribute));
    EXPECT_TRUE(field->isKindOf(TypeCode::TessellationFieldAttribute));
    Vertex* vertex = mesh->getVertices({}).front();
    field->newVertexRecord(vertex);
    EXPECT_EQ(field->getValue(vertex), -1);
    field->setValue(vertex, 0.75);
    EXPECT_EQ(field->getValue(vertex), 0.75);
}

TEST_F(FrontSegmentationTest, CubeCornersAreConvex) {
    // Every corner has value 0.75: a local threshold of 0.7 keeps each
    // triangle alone, 0.8 lets one patch take the closed cube.
    Testing::buildCube(mesh);
    EXPECT_EQ(FrontSegmentation(*mesh, 0.7, 0).getPatches().size(), 12u);
    Testing::clearEntities();
    mesh = new Tessellation();
    Testing::buildCube(mesh);
    const FrontSegmentation whole(*mesh, 0.8, 0);
    EXPECT_EQ(whole.getPatches().size(), 1u);
    expectPartition(whole);
    // The cube's total distortion is 8 x 0.75 = 6: a global threshold of 5
    // leaves something for a second patch.
    Testing::clearEntities();
    mesh = new Tessellation();
    Testing::buildCube(mesh);
    const FrontSegmentation limited(*mesh, 0, 5);
    EXPECT_GE(limited.getPatches().size(), 2u);
    expectPartition(limited);
}

} // namespace
} // namespace Ormel::Polygonal
