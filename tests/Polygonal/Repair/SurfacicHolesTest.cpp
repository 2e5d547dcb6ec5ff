// Surfacic hole filling: loops no wider than the limit are closed with
// triangles that agree with the surface around them, wider ones stay open,
// and a material gives each filled hole a patch of its own.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Material/Material.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Repair/SurfacicHoles.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

class SurfacicHolesTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }

    // An n x n plate of unit quadrangles in z = 0, counter-clockwise seen
    // from +z, without the cells listed (by their lower corner).
    void plateWithout(int n, const std::set<std::pair<int, int>>& holes) {
        std::vector<Vertex*> corners;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                corners.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
        auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (n + 1) + i)]; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                if (holes.count({i, j}) == 0)
                    Tessellation::createQuadrangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
    std::size_t boundaryEdgeCount() { return mesh->getEdges({Dim::FACE, Con::BOUNDARY}).size(); }
    // Every edge between two polygons is run by them in opposite directions.
    bool consistentlyOriented() {
        for (Edge* edge : mesh->getEdges({Dim::FACE, Con::MANIFOLD}))
            if (!edge->isConsistentlyOriented())
                return false;
        return true;
    }
    std::vector<Polygon*> triangles() const {
        std::vector<Polygon*> result;
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            if (polygon->isTriangle())
                result.push_back(polygon);
        return result;
    }

    Tessellation* mesh = nullptr;
};

// A 5 x 5 plate with a one-cell hole (diameter sqrt 2) and a 2 x 1 hole
// (diameter sqrt 5); its outer border spans 5 sqrt 2.
TEST_F(SurfacicHolesTest, LoopsWithinTheDiameterCloseFacingTheSurfaceAndWiderOnesStayOpen) {
    struct HoleCase {
        double maxDiameter;
        std::size_t triangles;
        std::size_t boundaryEdges;
    };
    const std::set<std::pair<int, int>> holes{{1, 1}, {1, 3}, {2, 3}};
    const std::size_t outerEdges = 20;
    for (const HoleCase& c : {HoleCase{1.4, 0, outerEdges + 4 + 6}, HoleCase{1.5, 2, outerEdges + 6},
                              HoleCase{2.3, 6, outerEdges}}) {
        SCOPED_TRACE(c.maxDiameter);
        mesh = new Tessellation();
        plateWithout(5, holes);
        fillSurfacicHoles(*mesh, c.maxDiameter, nullptr);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
        EXPECT_EQ(triangles().size(), c.triangles);
        EXPECT_EQ(boundaryEdgeCount(), c.boundaryEdges);
        EXPECT_TRUE(consistentlyOriented());
        for (Polygon* triangle : triangles())
            EXPECT_GT(triangle->computeNormal().z, 0.99);
        EXPECT_TRUE(mesh->getAttributes().empty()) << "no material, no patch";
        mesh->destroyIfRequested(Core::Entity::deletion);
        mesh = nullptr;
    }
}

TEST_F(SurfacicHolesTest, WithAMaterialEachFilledHoleIsAPatchOfItsOwn) {
    auto* paint = new Mtl::Material("paint", nullptr, false);
    plateWithout(5, {{1, 1}, {3, 3}});
    fillSurfacicHoles(*mesh, 1.5, paint);
    std::vector<TessellationAttribute*> patches = mesh->getAttributesOfType(TypeCode::ColoredPatchAttribute);
    ASSERT_EQ(patches.size(), 2u);
    for (TessellationAttribute* attribute : patches) {
        auto* patch = static_cast<ColoredPatchAttribute*>(attribute);
        EXPECT_EQ(patch->getName(), "Hole");
        EXPECT_EQ(patch->getMaterial(), paint);
        EXPECT_EQ(patch->getFlaggedCount(), 2);
    }
    EXPECT_EQ(boundaryEdgeCount(), 20u);
}

// A negative limit closes every loop it can: the holes of the plate, also
// one wider than any positive limit tried above.
TEST_F(SurfacicHolesTest, ANegativeDiameterSetsNoLimit) {
    plateWithout(6, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 4}});
    fillSurfacicHoles(*mesh, -1, nullptr);
    for (Edge* edge : mesh->getEdges({Dim::FACE, Con::BOUNDARY})) {
        const Geom::Point3 middle = (edge->getFirstVertex()->position + edge->getSecondVertex()->position) * 0.5;
        EXPECT_TRUE(middle.x == 0 || middle.x == 6 || middle.y == 0 || middle.y == 6)
            << "an inner hole stayed open at " << middle.toString();
    }
    EXPECT_TRUE(consistentlyOriented());
}

} // namespace
} // namespace Ormel::Polygonal
