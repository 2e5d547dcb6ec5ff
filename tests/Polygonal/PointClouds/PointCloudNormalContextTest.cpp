// The point-cloud normal context: its octree finds every point by position
// and answers with the point's index.

#include "../PolygonalTestSupport.h"

#include "Geom/Octree.h"
#include "Polygonal/PointClouds/PointCloudNormalContext.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class PointCloudNormalContextTest : public Testing::MeshSession {};

TEST_F(PointCloudNormalContextTest, OctreeFindsEachPointByItsIndex) {
    auto* mesh = new StaticMesh();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            mesh->editPoints().push_back({i * 3.0, j * 5.0, (i * j) % 7 * 1.0});
    PointCloudNormalContext context(*mesh);
    EXPECT_EQ(&context.getMesh(), mesh);
    ASSERT_EQ(context.getPoints().size(), 100u);
    for (std::size_t k = 0; k < 100; k += 7) {
        const Geom::Point3 query = mesh->getPoints()[k] + Geom::Point3{0.4, -0.3, 0.2};
        const Geom::LocalizableHit hit = context.getOctree().findNearest(query, nullptr, nullptr, nullptr, nullptr);
        const auto* item = dynamic_cast<const PointCloudNormalContext::PointItem*>(hit.localizable);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->index, static_cast<std::int32_t>(k));
    }
    // The copy stays as it was when the mesh changes afterwards.
    mesh->editPoints().clear();
    EXPECT_EQ(context.getPoints().size(), 100u);
}

TEST_F(PointCloudNormalContextTest, EmptyCloud) {
    auto* mesh = new StaticMesh();
    PointCloudNormalContext context(*mesh);
    EXPECT_TRUE(context.getPoints().empty());
    EXPECT_EQ(context.getOctree().findNearest({0, 0, 0}, nullptr, nullptr, nullptr, nullptr).localizable, nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
