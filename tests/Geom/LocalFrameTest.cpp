// A leaf with a placement: getAABB and the outer query forms carry their
// arguments into its local frame and the results back.

#include "GeomTestSupport.h"

#include "Geom/AABB.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Localizable.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"
#include "Geom/Sphere.h"
#include "Geom/Transformable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Ormel::Geom {
namespace {

using Testing::near;

// The unit box in its own frame, placed by a matrix; remembers which box
// query reached it.
class PlacedBox : public Localizable {
public:
    explicit PlacedBox(const Matrix4& matrix) : placement(matrix) {}

    AABB computeAABB() const override { return AABB({0, 0, 0}, {1, 1, 1}); }
    Point3 getClosestPoint(const Point3& point) override { return computeAABB().clamp(point); }
    bool intersectRay(const Ray& ray, double* t, double tolerance, Point3*) override {
        return computeAABB().intersectRay(ray.origin, ray.direction, tolerance, t);
    }
    bool intersectsAABB(const AABB& box) override {
        ++boxQueries;
        return computeAABB().intersects(box);
    }
    bool intersectsOBB(const OBB& box) override {
        ++orientedQueries;
        return computeAABB().intersectsOBB(box);
    }
    const ITransformable* getTransformable() const override { return &placement; }
    ITransformable* getTransformable() override { return &placement; }

    Transformable placement;
    int boxQueries = 0;
    int orientedQueries = 0;
};

TEST(LocalFrame, BoxAndQueriesInTheOuterFrame) {
    PlacedBox box(Matrix4::translation({10, 0, 0}) * Matrix4::scaling3(2, 2, 2));
    EXPECT_TRUE(near(box.getAABB().low, {10, 0, 0}));
    EXPECT_TRUE(near(box.getAABB().high, {12, 2, 2}));
    EXPECT_TRUE(near(box.toLocalPoint({12, 2, 2}), {1, 1, 1}));
    EXPECT_NEAR(box.distanceTo({15, 1, 1}), 3, 1e-12);

    const Ray ray{{0, 1, 1}, {1, 0, 0}};
    double t = 0;
    EXPECT_TRUE(box.intersectRayOuter(ray, &t, 1e-12, nullptr));
    double best = 1e12;
    EXPECT_EQ(box.findNearestRayHitOuter(ray, best, nullptr, 1e-12, nullptr).localizable, &box);
    EXPECT_NEAR(best, 10, 1e-9);
    // A best below the hit keeps it out.
    best = 9;
    EXPECT_EQ(box.findNearestRayHitOuter(ray, best, nullptr, 1e-12, nullptr).localizable, nullptr);

    LocalizableHits hits;
    std::vector<double> distances;
    EXPECT_TRUE(box.collectRayHitsOuter(ray, hits, nullptr, &distances, 1e-12, nullptr, 0));
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 10, 1e-9);

    LocalizableHit hit;
    EXPECT_TRUE(near(box.findClosestPointOuter({15, 1, 1}, hit, nullptr, -1, nullptr), {12, 1, 1}));
    EXPECT_EQ(hit.localizable, &box);

    std::vector<Point3> points;
    distances.clear();
    hits.clear();
    EXPECT_TRUE(
        box.collectInSphereOuter(Sphere{{15, 1, 1}, 4}, hits, nullptr, &distances, &points, nullptr, 0));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(near(points[0], {12, 1, 1}));
    EXPECT_NEAR(distances[0], 3, 1e-9);
}

TEST(LocalFrame, QuarterTurnUsesTheBoxQueryOtherTurnsTheOrientedOne) {
    PlacedBox quarter(Matrix4::rotation(std::numbers::pi / 2, {0, 0, 1}));
    LocalizableHits hits;
    EXPECT_TRUE(quarter.collectInAABBOuter(AABB({-0.9, 0.1, 0.1}, {-0.5, 0.5, 0.5}), hits, nullptr));
    EXPECT_EQ(quarter.boxQueries, 1);
    EXPECT_EQ(quarter.orientedQueries, 0);

    PlacedBox eighth(Matrix4::rotation(std::numbers::pi / 4, {0, 0, 1}));
    hits.clear();
    EXPECT_FALSE(eighth.collectInAABBOuter(AABB({0.8, 0.1, 0.1}, {1, 0.3, 0.3}), hits, nullptr));
    EXPECT_EQ(eighth.boxQueries, 0);
    EXPECT_EQ(eighth.orientedQueries, 1);
}

TEST(LocalFrame, SingularPlacementFailsClearly) {
    PlacedBox flat(Matrix4::scaling3(1, 0, 1));
    EXPECT_THROW(flat.toLocalPoint({0, 0, 0}), ExceptionGeom);
    // The box needs no inverse.
    EXPECT_TRUE(near(flat.getAABB().high, {1, 0, 1}));
    // A failing ray test is a logged miss.
    double t = 0;
    EXPECT_FALSE(flat.intersectRayOuter(Ray{{0, 0, -1}, {0, 0, 1}}, &t, 1e-12, nullptr));
}

} // namespace
} // namespace Ormel::Geom
