// UV smoothing on a 3 x 3 grid of quadrangles whose UVs are its positions
// divided by 3: a jittered inner vertex returns to the mean of its
// neighbours, seam vertices keep their values, and nothing of the pass is
// left on the mesh. Island stitching prepares and then refuses.

#include "../PolygonalTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"
#include "Polygonal/UVMapping/UVIslandStitcher.h"
#include "Polygonal/UVMapping/UVSmoothing.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ormel::Polygonal {
namespace {

struct SmoothingGrid {
    Tessellation* mesh = nullptr;
    Vertex* at[4][4] = {};
    TextureCoordinatesAttribute* uvs = nullptr;
};

// grid.at[i][j] at (i, j, 0) with UV (i / 3, j / 3), except the inner
// vertex (1, 1) moved in UV to (0.5, 0.45).
SmoothingGrid makeSmoothingGrid() {
    SmoothingGrid grid;
    grid.mesh = new Tessellation();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.at[i][j] = Tessellation::createVertex(grid.mesh, {double(i), double(j), 0});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Tessellation::createQuadrangle(grid.mesh, grid.at[i][j], grid.at[i + 1][j], grid.at[i + 1][j + 1],
                                           grid.at[i][j + 1]);
    grid.uvs = new TextureCoordinatesAttribute(grid.mesh, "uv0", 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (Polygon* polygon : grid.at[i][j]->getPolygons())
                grid.uvs->setValue(polygon, grid.at[i][j], UVCoords(i / 3.0, j / 3.0));
    for (Polygon* polygon : grid.at[1][1]->getPolygons())
        grid.uvs->setValue(polygon, grid.at[1][1], UVCoords(0.5, 0.45));
    return grid;
}

// The vertex's UV, the same in all its polygons.
Geom::Point2 smoothedUV(const SmoothingGrid& grid, int i, int j) {
    TextureCoordinatesAttribute* uvs = findTextureCoordinates(*grid.mesh, 0);
    const std::vector<Polygon*> polygons = grid.at[i][j]->getPolygons();
    const UVCoords first = uvs->getValue(polygons.front(), grid.at[i][j]);
    for (Polygon* polygon : polygons)
        EXPECT_EQ(uvs->getValue(polygon, grid.at[i][j]), first) << i << ", " << j;
    return {first.getU(), first.getV()};
}

bool anyUVToolMarkLeft(Tessellation& mesh) {
    bool marked = false;
    mesh.forEachEdge([&marked](Edge* edge) {
        marked = marked || edge->hasFlag(Element::FeatureMark) || edge->getProcessFlags() != 0;
    });
    for (Vertex* vertex : mesh.getVertices(TopologyCategoryMask{}))
        marked = marked || vertex->hasFlag(Element::FeatureMark);
    return marked;
}

class UVSmoothing : public Testing::MeshSession {};

TEST_F(UVSmoothing, InnerVerticesTakeTheMeanOfTheirNeighboursAndTheBorderSeamsStay) {
    struct PassCase {
        int iterations;
        Geom::Point2 jittered; // at (1, 1)
        Geom::Point2 beside;   // at (2, 1)
    };
    const PassCase cases[] = {
        {0, {0.5, 0.45}, {2 / 3.0, 1 / 3.0}},
        // (1, 1): mean of (0, 1/3), (2/3, 1/3), (1/3, 0), (1/3, 2/3).
        // (2, 1): mean of (0.5, 0.45), (1, 1/3), (2/3, 0), (2/3, 2/3).
        {1, {1 / 3.0, 1 / 3.0}, {(0.5 + 1 + 4 / 3.0) / 4, (0.45 + 1) / 4}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.iterations);
        SmoothingGrid grid = makeSmoothingGrid();
        smoothUVs(grid.uvs, c.iterations);
        ASSERT_EQ(grid.mesh->getTextureCoordinatesAttributes().size(), 1u);
        EXPECT_EQ(findTextureCoordinates(*grid.mesh, 0)->getName(), "uv0");
        const Geom::Point2 jittered = smoothedUV(grid, 1, 1);
        EXPECT_NEAR(jittered.x, c.jittered.x, 1e-6);
        EXPECT_NEAR(jittered.y, c.jittered.y, 1e-6);
        const Geom::Point2 beside = smoothedUV(grid, 2, 1);
        EXPECT_NEAR(beside.x, c.beside.x, 1e-6);
        EXPECT_NEAR(beside.y, c.beside.y, 1e-6);
        // Border edges are seams of the attribute: their vertices stay.
        const Geom::Point2 border = smoothedUV(grid, 1, 0);
        EXPECT_NEAR(border.x, 1 / 3.0, 1e-6);
        EXPECT_NEAR(border.y, 0, 1e-6);
        EXPECT_FALSE(anyUVToolMarkLeft(*grid.mesh));
        grid.mesh->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(UVSmoothing, TwoPassesEqualTwoSingleCallsAndSeamVerticesKeepTheirSplit) {
    SmoothingGrid twice = makeSmoothingGrid();
    SmoothingGrid once = makeSmoothingGrid();
    // A seam through (2, 2): one of its polygons holds another value there.
    for (SmoothingGrid* grid : {&twice, &once}) {
        Polygon* corner = grid->at[2][2]->getPolygons().front();
        grid->uvs->setValue(corner, grid->at[2][2], UVCoords(0.9, 0.1));
    }
    smoothUVs(twice.uvs, 2);
    smoothUVs(smoothUVs(once.uvs, 1), 1);

    TextureCoordinatesAttribute* a = findTextureCoordinates(*twice.mesh, 0);
    TextureCoordinatesAttribute* b = findTextureCoordinates(*once.mesh, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const std::vector<Polygon*> pa = twice.at[i][j]->getPolygons();
            const std::vector<Polygon*> pb = once.at[i][j]->getPolygons();
            ASSERT_EQ(pa.size(), pb.size());
            for (std::size_t k = 0; k < pa.size(); ++k)
                EXPECT_EQ(a->getValue(pa[k], twice.at[i][j]), b->getValue(pb[k], once.at[i][j]))
                    << i << j << k;
        }
    Polygon* split = twice.at[2][2]->getPolygons().front();
    Polygon* other = twice.at[2][2]->getPolygons().back();
    EXPECT_EQ(a->getValue(split, twice.at[2][2]), UVCoords(0.9, 0.1));
    EXPECT_EQ(a->getValue(other, twice.at[2][2]), UVCoords(2 / 3.0, 2 / 3.0));
}

TEST_F(UVSmoothing, StitchingEndsNotImplementedAndLeavesNothingBehind) {
    SmoothingGrid grid = makeSmoothingGrid();
    UVIslandStitcher nothing({});
    EXPECT_EQ(Testing::errorOf([&] { nothing.stitch(); }), "no error");

    UVIslandStitcher stitcher({grid.uvs});
    EXPECT_EQ(Testing::errorOf([&] { stitcher.stitch(); }), "Not yet implemented");
    EXPECT_TRUE(grid.mesh->getAttributesOfType(VirtualTriangleAttribute::typeCode).empty());
    EXPECT_FALSE(anyUVToolMarkLeft(*grid.mesh));
    EXPECT_NEAR(smoothedUV(grid, 1, 1).x, 0.5, 1e-7);
}

} // namespace
} // namespace Ormel::Polygonal
