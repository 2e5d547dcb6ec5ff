#include "Raytrace/Render/ImageRenderer.h"

#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/SceneTestSupport.h"

#include <cmath>

namespace Ormel::Raytrace {
namespace {

using Scene::Occurrence;

const double kRenderBlack[4] = {0, 0, 0, 1};
constexpr double kRenderPi = 3.14159265358979323846;

class ImageRendererTest : public Scene::Testing::SceneSession {
protected:
    // A part under the root whose static mesh holds the triangles (corner
    // triples, in the given winding).
    Occurrence* addRenderTriangles(const std::string& name, const std::vector<Geom::Point3>& corners) {
        Occurrence* occurrence = child(root(), name);
        auto* mesh = new Polygonal::Tessellation();
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            auto* a = Polygonal::Tessellation::createVertex(mesh, corners[i]);
            auto* b = Polygonal::Tessellation::createVertex(mesh, corners[i + 1]);
            auto* c = Polygonal::Tessellation::createVertex(mesh, corners[i + 2]);
            Polygonal::Tessellation::createTriangle(mesh, a, b, c);
        }
        Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
        mesh->destroyIfRequested(Core::Entity::deletion);
        new Scene::TessellatedShape(Scene::createPart(occurrence), staticMesh);
        return occurrence;
    }

    const PixelHit& hitAt(const PixelHitBuffer& hits, int column, int row) const {
        return hits.entries[static_cast<std::size_t>(row + column * hits.stride)];
    }
};

TEST_F(ImageRendererTest, AnEmptySceneHitsNothing) {
    ImageRenderer renderer(5, 3, kRenderBlack);
    PixelHitBuffer hits;
    renderer.renderHits({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, kRenderPi / 2, hits);
    ASSERT_EQ(hits.entries.size(), 15u);
    EXPECT_EQ(hits.stride, 3);
    for (const PixelHit& hit : hits.entries)
        EXPECT_EQ(hit.occurrence, nullptr);
    EXPECT_EQ(renderer.getImage().getPixel(4, 2).r, 0);
    EXPECT_EQ(renderer.getImage().getPixel(4, 2).a, 1);
}

// Left half of the view: a triangle facing the camera; right half: one
// facing away. The camera at the origin looks down -Z with a 90 degree view.
TEST_F(ImageRendererTest, EachPixelGetsItsFirstPolygonAndItsFacing) {
    Occurrence* left = addRenderTriangles("left", {{-0.01, -100, -5}, {-0.01, 100, -5}, {-100, 0, -5}});
    Occurrence* right = addRenderTriangles("right", {{0.01, -100, -5}, {0.01, 100, -5}, {100, 0, -5}});
    // Behind the left one: never seen.
    addRenderTriangles("behind", {{-0.01, -100, -8}, {-0.01, 100, -8}, {-100, 0, -8}});

    const int size = 8;
    ImageRenderer renderer(size, size, kRenderBlack);
    PixelHitBuffer hits;
    renderer.renderHits({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, kRenderPi / 2, hits);
    ASSERT_EQ(hits.entries.size(), static_cast<std::size_t>(size * size));
    for (int column = 0; column < size; ++column)
        for (int row = 0; row < size; ++row) {
            // Brute force: where the pixel's ray meets the plane z = -5.
            const Geom::Ray ray = renderer.pixelRay(column, row);
            const double t = -5 / ray.direction.z;
            const Geom::Point3 at = ray.origin + ray.direction * t;
            const PixelHit& hit = hitAt(hits, column, row);
            if (at.x < -0.01) {
                EXPECT_EQ(hit.occurrence, left) << column << " " << row;
                EXPECT_TRUE(hit.frontFacing);
                EXPECT_EQ(hit.triangleIndex, 0);
                EXPECT_EQ(hit.quadrangleIndex, -1);
            } else if (at.x > 0.01) {
                EXPECT_EQ(hit.occurrence, right) << column << " " << row;
                EXPECT_FALSE(hit.frontFacing);
            }
        }
    // The columns left of the middle see the left triangle, the others not.
    EXPECT_EQ(hitAt(hits, 1, size / 2).occurrence, left);
    EXPECT_EQ(hitAt(hits, size - 2, size / 2 + 1).occurrence, right);
    // Hits are white, misses the background.
    EXPECT_EQ(renderer.getImage().getPixel(1, size / 2).g, 1);
}

TEST_F(ImageRendererTest, CameraFrameAndPixelRays) {
    ImageRenderer single(1, 1, kRenderBlack);
    PixelHitBuffer hits;
    // An up hint leaning into the view: only its part across the view stays.
    single.renderHits({1, 2, 3}, {0, 0, -1}, {0, 2, 5}, kRenderPi / 3, hits);
    EXPECT_NEAR(single.getCamera().up.dot({0, 0, -1}), 0, 1e-12);
    EXPECT_NEAR(single.getCamera().up.y, 2, 1e-12);
    // A 1 x 1 image casts its ray along the camera direction.
    const Geom::Ray ray = single.pixelRay(0, 0);
    EXPECT_EQ(ray.origin, Geom::Point3(1, 2, 3));
    EXPECT_NEAR(ray.direction.z, -1, 1e-12);

    // A 90 degree view, twice as wide as high: the first pixel looks at the
    // left edge (tan 45 = 1 across) and half as far down.
    ImageRenderer wide(4, 2, kRenderBlack);
    wide.renderHits({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, kRenderPi / 2, hits);
    const Geom::Point3 corner = wide.pixelRay(0, 0).direction;
    EXPECT_NEAR(corner.x / -corner.z, -1, 1e-12);
    EXPECT_NEAR(corner.y / -corner.z, -0.5, 1e-12);
    EXPECT_EQ(hits.stride, 2);
}

TEST_F(ImageRendererTest, TransformedPartsFaceThroughTheirGlobalMatrix) {
    // Behind the camera in its own frame, its normal along the view; turned
    // round by its occurrence it stands in view, facing away: its local
    // normal alone would tell the opposite.
    Occurrence* turned = addRenderTriangles("turned", {{-10, -10, 5}, {10, -10, 5}, {0, 10, 5}});
    turned->setTransform(Geom::Matrix4::rotation(kRenderPi, {0, 1, 0}));
    ImageRenderer renderer(3, 3, kRenderBlack);
    PixelHitBuffer hits;
    renderer.renderHits({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, kRenderPi / 4, hits);
    const PixelHit& centre = hitAt(hits, 1, 1);
    EXPECT_EQ(centre.occurrence, turned);
    EXPECT_FALSE(centre.frontFacing);
}

} // namespace
} // namespace Ormel::Raytrace
