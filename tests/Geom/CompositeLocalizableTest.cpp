// Composites answering through an octree of their parts, transformed
// localizables answering in their outer frame, and the concrete filters.

#include "GeomTestSupport.h"
#include "LocalizableFamilySupport.h"
#include "OctreeTestSupport.h"

#include "Core/Entities/Entity.h"
#include "Geom/AABB.h"
#include "Geom/LocalizableFilters.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"
#include "Geom/Segment.h"
#include "Geom/Sphere.h"
#include "Geom/TransformedLocalizable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace Ormel::Geom {
namespace {

using Testing::BoxLocalizable;
using Testing::near;
using Testing::PartsComposite;

AABB unitBoxAt(const Point3& low) {
    return AABB(low, low + Point3(1, 1, 1));
}

// The nearest box along the ray by testing every box.
std::pair<int, double> bruteForceFirstHit(const std::vector<std::unique_ptr<BoxLocalizable>>& boxes,
                                          const Ray& ray) {
    int best = -1;
    double bestT = 1e12;
    for (const auto& box : boxes) {
        double t = 0;
        if (box->box.intersectRay(ray.origin, ray.direction, 1e-12, &t) && t < bestT) {
            bestT = t;
            best = box->id;
        }
    }
    return {best, bestT};
}

TEST(CompositeLocalizable, NearestRayHitMatchesBruteForce) {
    // Fewer parts than the benchmark's 100,000: the sanitized build is slow.
    auto boxes = Testing::randomBoxes(3000, 100, 2, 7);
    PartsComposite composite(Testing::pointers(boxes));
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> coordinate(-10, 110);
    int hitsSeen = 0;
    for (int i = 0; i < 1000; ++i) {
        const Point3 origin(coordinate(generator), coordinate(generator), coordinate(generator));
        const Point3 target(coordinate(generator), coordinate(generator), coordinate(generator));
        const Ray ray{origin, (target - origin).normalized()};
        const auto [expectedId, expectedT] = bruteForceFirstHit(boxes, ray);
        double best = 1e12;
        const LocalizableHit hit = composite.findNearestRayHit(ray, best, nullptr, 1e-12, nullptr);
        if (expectedId < 0) {
            EXPECT_EQ(hit.localizable, nullptr) << "ray " << i;
            continue;
        }
        ++hitsSeen;
        ASSERT_NE(hit.localizable, nullptr) << "ray " << i;
        EXPECT_NEAR(best, expectedT, 1e-9) << "ray " << i;
        // Ties between touching boxes may pick either: compare parameters.
        double t = 0;
        const AABB& hitBox = static_cast<BoxLocalizable*>(hit.localizable)->box;
        EXPECT_TRUE(hitBox.intersectRay(ray.origin, ray.direction, 1e-12, &t));
        EXPECT_NEAR(t, expectedT, 1e-9);
        ASSERT_EQ(hit.path.size(), 1u);
        EXPECT_EQ(hit.path[0], &composite);
    }
    EXPECT_GT(hitsSeen, 100);
}

TEST(CompositeLocalizable, ThreadsRacingToTheFirstQueryShareOneOctree) {
    auto boxes = Testing::randomBoxes(500, 50, 2, 3);
    PartsComposite composite(Testing::pointers(boxes));
    std::vector<Ray> rays;
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> coordinate(-5, 55);
    for (int i = 0; i < 200; ++i) {
        const Point3 origin(coordinate(generator), coordinate(generator), coordinate(generator));
        const Point3 target(coordinate(generator), coordinate(generator), coordinate(generator));
        rays.push_back({origin, (target - origin).normalized()});
    }
    std::vector<std::vector<double>> found(4, std::vector<double>(rays.size(), -1));
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < found.size(); ++k)
        threads.emplace_back([&, k] {
            for (std::size_t i = 0; i < rays.size(); ++i) {
                double best = 1e12;
                if (composite.findNearestRayHit(rays[i], best, nullptr, 1e-12, nullptr).localizable !=
                    nullptr)
                    found[k][i] = best;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const auto [id, t] = bruteForceFirstHit(boxes, rays[i]);
        const double expected = id >= 0 ? t : -1;
        for (const auto& perThread : found)
            EXPECT_NEAR(perThread[i], expected, 1e-9) << "ray " << i;
    }
}

// A box cached by a localizable whose lock does nothing, asked for by many
// threads at once: one record is kept, none leaks (the sanitizer's leak
// check sees a second one), and every thread sees the same box.
TEST(CompositeLocalizable, ABoxAskedForOnManyThreadsAtOnceIsCachedOnce) {
    class CachedBox : public BoxLocalizable {
    public:
        using BoxLocalizable::BoxLocalizable;
        bool cachesAABB() const override { return true; }
    };
    for (int round = 0; round < 50; ++round) {
        CachedBox cached(unitBoxAt(Point3(round, 0, 0)));
        std::vector<AABB> seen(8);
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < seen.size(); ++k)
            threads.emplace_back([&, k] { seen[k] = cached.getAABB(); });
        for (std::thread& thread : threads)
            thread.join();
        for (const AABB& box : seen)
            EXPECT_EQ(box.low.x, round);
    }
}

TEST(CompositeLocalizable, MovedPartIsFoundAtItsNewPlace) {
    BoxLocalizable a(unitBoxAt({0, 0, 0}), 1);
    BoxLocalizable b(unitBoxAt({10, 0, 0}), 2);
    PartsComposite composite({&a, &b});
    // Hold the composite in an outer index too: its cached box must follow.
    PartsComposite outer({&composite});
    EXPECT_TRUE(near(composite.getAABB().high, {11, 1, 1}));
    LocalizableHits hits;
    outer.collectInAABB(unitBoxAt({10, 0, 0}), hits, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].localizable, &composite) << "accepted as a whole";
    Testing::LeavesOnly leaves;

    b.moveTo(unitBoxAt({50, 50, 50}));

    EXPECT_TRUE(near(composite.getAABB().high, {51, 51, 51}));
    hits.clear();
    composite.collectInAABB(unitBoxAt({10, 0, 0}), hits, nullptr);
    EXPECT_TRUE(hits.empty());
    outer.collectInAABB(AABB({49.5, 49.5, 49.5}, {50.5, 50.5, 50.5}), hits, &leaves);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].localizable, &b);
    ASSERT_EQ(hits[0].path.size(), 2u);
    EXPECT_EQ(hits[0].path[0], &outer);
    EXPECT_EQ(hits[0].path[1], &composite);
    double best = 1e12;
    const Ray ray{{50.5, 50.5, -10}, {0, 0, 1}};
    EXPECT_EQ(outer.findNearestRayHit(ray, best, &leaves, 1e-12, nullptr).localizable, &b);
    EXPECT_NEAR(best, 60, 1e-12);
}

TEST(CompositeLocalizable, PartsAddedAndRemovedAreReported) {
    BoxLocalizable a(unitBoxAt({0, 0, 0}), 1);
    BoxLocalizable b(unitBoxAt({5, 0, 0}), 2);
    PartsComposite composite({&a});
    EXPECT_TRUE(composite.intersectsAABB(unitBoxAt({0, 0, 0})));
    SpacePartitioning* built = composite.getPartitioning();
    composite.add(&b);
    EXPECT_EQ(composite.getPartitioning(), built);
    EXPECT_TRUE(composite.intersectsAABB(unitBoxAt({5, 0, 0})));
    EXPECT_TRUE(near(composite.getAABB().high, {6, 1, 1}));
    composite.remove(&a);
    EXPECT_FALSE(composite.intersectsAABB(AABB({0, 0, 0}, {0.5, 0.5, 0.5})));
    EXPECT_TRUE(near(composite.getAABB().low, {5, 0, 0}));

    // Without an octree the composite still drops its box.
    composite.dropPartitioning(false);
    EXPECT_EQ(composite.getPartitioning(), nullptr);
    composite.add(&a);
    EXPECT_TRUE(near(composite.getAABB().low, {0, 0, 0}));
}

TEST(CompositeLocalizable, EmptyCompositeFindsNothing) {
    PartsComposite composite;
    EXPECT_FALSE(composite.getAABB().isValid());
    double t = -1;
    EXPECT_FALSE(composite.intersectSegment(Segment{{-1, -1, -1}, {1, 1, 1}}, &t));
    EXPECT_FALSE(composite.intersectRay(Ray{{0, 0, 0}, {1, 0, 0}}, &t, 1e-12, nullptr));
    LocalizableHits hits;
    EXPECT_FALSE(
        composite.collectInSphere(Sphere{{0, 0, 0}, 10}, hits, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(hits.empty());
}

TEST(CompositeLocalizable, QueryShapes) {
    BoxLocalizable a(unitBoxAt({0, 0, 0}), 1);
    BoxLocalizable b(unitBoxAt({3, 0, 0}), 2);
    BoxLocalizable c(unitBoxAt({6, 0, 0}), 3);
    PartsComposite composite({&a, &b, &c});
    const Ray alongX{{-5, 0.5, 0.5}, {1, 0, 0}};

    LocalizableHits hits;
    std::vector<double> distances;
    EXPECT_TRUE(composite.collectLineHits(alongX, hits, nullptr, &distances, 1e-12, nullptr));
    EXPECT_EQ(hits.size(), 1u) << "a line adds at most one path";
    hits.clear();
    EXPECT_TRUE(composite.collectRayHits(alongX, hits, nullptr, nullptr, 1e-12, nullptr, 0));
    EXPECT_EQ(hits.size(), 3u) << "a maximum count of 0 is no limit";

    double t = 0;
    EXPECT_TRUE(composite.intersectSegment(Segment{{-5, 0.5, 0.5}, {5, 0.5, 0.5}}, &t));
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_TRUE(composite.intersectRay(alongX, &t, 1e-12, nullptr));
    EXPECT_NEAR(t, 5, 1e-12);

    double distance = 0;
    Point3 point;
    EXPECT_TRUE(composite.intersectsSphere(Sphere{{4.8, 0.5, 0.5}, 2}, &distance, &point, nullptr));
    EXPECT_NEAR(distance, 0.8, 1e-12);
    EXPECT_TRUE(near(point, {4, 0.5, 0.5}));
    EXPECT_TRUE(near(composite.getClosestPoint({3.5, 5, 0.5}), {3.5, 1, 0.5}));

    // Oriented boxes: no answer as a whole, the parts through collectInOBB.
    const OBB around = unitBoxAt({3, 0, 0}).toOBB(Matrix4());
    EXPECT_FALSE(composite.intersectsOBB(around));
    hits.clear();
    EXPECT_TRUE(composite.collectInOBB(around, hits, nullptr));
    ASSERT_FALSE(hits.empty());

    class AcceptComposite : public LocalizableFilter {
    public:
        explicit AcceptComposite(Localizable* composite) : composite(composite) {}
        bool accept(Localizable* localizable) override { return localizable == composite; }
        Localizable* composite;
    } acceptComposite(&composite);
    hits.clear();
    composite.collectAll(hits, &acceptComposite, -1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].localizable, &composite);
    hits.clear();
    composite.collectAll(hits, nullptr, 2);
    EXPECT_EQ(hits.size(), 1u) << "the default filter accepts the composite itself";
    hits.clear();
    Testing::LeavesOnly leaves;
    composite.collectAll(hits, &leaves, 2);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(CompositeLocalizable, ClosedFilterScopeLeavesTheHitAlone) {
    BoxLocalizable a(unitBoxAt({0, 0, 0}), 1);
    PartsComposite composite({&a});
    class Refuse : public LocalizableFilter {
    public:
        bool enter(Localizable*) override { return false; }
    } refuse;
    LocalizableHit hit{{&a}, &a};
    EXPECT_TRUE(near(composite.findClosestPoint({5, 5, 5}, hit, &refuse, -1, nullptr), {0, 0, 0}));
    EXPECT_EQ(hit.localizable, &a);
    ASSERT_EQ(hit.path.size(), 1u);
    LocalizableHit found;
    EXPECT_TRUE(near(composite.findClosestPoint({5, 0.5, 0.5}, found, nullptr, -1, nullptr), {1, 0.5, 0.5}));
    EXPECT_EQ(found.localizable, &a);
    ASSERT_EQ(found.path.size(), 1u);
    EXPECT_EQ(found.path[0], &composite);
}

TEST(CompositeLocalizable, InterferenceBetweenComposites) {
    BoxLocalizable a(unitBoxAt({0, 0, 0}), 1);
    BoxLocalizable b(unitBoxAt({5, 0, 0}), 2);
    BoxLocalizable c(AABB({0.5, 0.5, 0.5}, {0.7, 0.7, 0.7}), 3);
    PartsComposite left({&a, &b});
    PartsComposite right({&c});
    LocalizablePairs pairs;
    EXPECT_TRUE(left.intersects(&right, nullptr, nullptr, &pairs, nullptr));
    // Every pair found is (a, c), each side behind its composite.
    ASSERT_FALSE(pairs.empty());
    for (const auto& [mine, theirs] : pairs) {
        EXPECT_EQ(mine.localizable, &a);
        EXPECT_EQ(theirs.localizable, &c);
        ASSERT_FALSE(mine.path.empty());
        ASSERT_FALSE(theirs.path.empty());
        EXPECT_EQ(mine.path.front(), &left);
        EXPECT_EQ(theirs.path.front(), &right);
    }
    // Placed away, the same parts miss each other.
    const Matrix4 away = Matrix4::translation({2, 0, 0});
    EXPECT_FALSE(left.intersects(&right, &away, nullptr, nullptr, nullptr));
    // A leaf asked against a composite lets the composite drive; its own
    // side still comes first.
    pairs.clear();
    EXPECT_TRUE(c.intersects(&left, nullptr, nullptr, &pairs, nullptr));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first.localizable, &c);
    EXPECT_EQ(pairs[0].second.localizable, &a);
    // The transform carries the other (the composite) into the leaf's frame.
    const Matrix4 toB = Matrix4::translation({-5, 0, 0});
    pairs.clear();
    EXPECT_TRUE(c.intersects(&left, &toB, nullptr, &pairs, nullptr));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].second.localizable, &b);
}

TEST(TransformedLocalizable, AnswersInItsOuterFrame) {
    BoxLocalizable part(unitBoxAt({0, 0, 0}), 1);
    TransformedLocalizable moved(Matrix4::translation({10, 0, 0}) * Matrix4::scaling3(2, 2, 2), &part);
    EXPECT_TRUE(near(moved.getAABB().low, {10, 0, 0}));
    EXPECT_TRUE(near(moved.getAABB().high, {12, 2, 2}));

    double best = 1e12;
    const Ray ray{{0, 1, 1}, {1, 0, 0}};
    const LocalizableHit hit = moved.findNearestRayHit(ray, best, nullptr, 1e-12, nullptr);
    EXPECT_EQ(hit.localizable, &part);
    EXPECT_NEAR(best, 10, 1e-9);
    double t = 0;
    EXPECT_TRUE(moved.intersectRay(ray, &t, 1e-12, nullptr));
    EXPECT_NEAR(t, 10, 1e-9);
    EXPECT_TRUE(near(moved.getClosestPoint({0, 1, 1}), {10, 1, 1}));
    LocalizableHits hits;
    EXPECT_FALSE(moved.collectInAABB(unitBoxAt({0, 0, 0}), hits, nullptr));
    EXPECT_TRUE(moved.collectInAABB(AABB({11.5, 1.5, 1.5}, {13, 3, 3}), hits, nullptr));
    std::vector<double> distances;
    std::vector<Point3> points;
    hits.clear();
    EXPECT_TRUE(moved.collectInSphere(Sphere{{14, 1, 1}, 3}, hits, nullptr, &distances, &points, nullptr, 0));
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 2, 1e-9);
    EXPECT_TRUE(near(points[0], {12, 1, 1}));
}

TEST(TransformedLocalizable, InstancesInAComposite) {
    BoxLocalizable shared(unitBoxAt({0, 0, 0}), 1);
    TransformedLocalizable first(Matrix4::translation({0, 0, 0}), &shared);
    TransformedLocalizable second(Matrix4::translation({5, 0, 0}), &shared);
    PartsComposite scene({&first, &second});
    Testing::LeavesOnly leaves;
    const Ray ray{{5.5, 0.5, -10}, {0, 0, 1}};
    double best = 1e12;
    LocalizableHit hit = scene.findNearestRayHit(ray, best, &leaves, 1e-12, nullptr);
    ASSERT_EQ(hit.localizable, &shared);
    ASSERT_EQ(hit.path.size(), 2u);
    EXPECT_EQ(hit.path[1], &second);
    EXPECT_NEAR(best, 10, 1e-9);

    // Moving an instance re-files it in the composite that holds it.
    second.setMatrix(Matrix4::translation({20, 0, 0}));
    best = 1e12;
    EXPECT_EQ(scene.findNearestRayHit(ray, best, &leaves, 1e-12, nullptr).localizable, nullptr);
    best = 1e12;
    hit = scene.findNearestRayHit(Ray{{20.5, 0.5, -10}, {0, 0, 1}}, best, &leaves, 1e-12, nullptr);
    ASSERT_EQ(hit.path.size(), 2u);
    EXPECT_EQ(hit.path[1], &second);
    EXPECT_TRUE(near(scene.getAABB().high, {21, 1, 1}));
}

class Owned : public BoxLocalizable, public Core::Entity {
public:
    using BoxLocalizable::BoxLocalizable;
    Core::Entity* asEntity() const override { return const_cast<Owned*>(this); }
    Core::Entity* asEntity() override { return this; }
    std::int32_t getTypeId() const override { return 12000; }
    bool isKindOf(std::int32_t code) const override { return code == 12000 || code == 1; }
};

TEST(LocalizableFilters, EntityTypeAndCombinations) {
    BoxLocalizable bare(unitBoxAt({0, 0, 0}));
    Owned owned(unitBoxAt({0, 0, 0}));
    EntityTypeFilter things(12000);
    EXPECT_FALSE(things.accept(nullptr));
    EXPECT_FALSE(things.accept(&bare));
    EXPECT_TRUE(things.accept(static_cast<BoxLocalizable*>(&owned)));
    EXPECT_FALSE(EntityTypeFilter(1000).accept(static_cast<BoxLocalizable*>(&owned)));

    MultiLocalizableFilter none;
    EXPECT_FALSE(none.accept(&bare));
    EXPECT_TRUE(none.enter(&bare));

    class Counting : public LocalizableFilter {
    public:
        explicit Counting(bool enters) : enters(enters) {}
        bool enter(Localizable*) override { return enters; }
        void leave(Localizable*) override { ++leaves; }
        bool enters;
        int leaves = 0;
    } yes(true), no(false);
    MultiLocalizableFilter both({&things, &yes});
    EXPECT_TRUE(both.accept(static_cast<BoxLocalizable*>(&owned)));
    EXPECT_TRUE(both.accept(&bare)) << "any member that accepts";
    EXPECT_TRUE(both.enter(&bare));
    both.leave(&bare);
    EXPECT_EQ(yes.leaves, 1);
    MultiLocalizableFilter blocked({&yes, &no});
    EXPECT_FALSE(blocked.enter(&bare));

    // Through a composite: only the owned box is reported.
    PartsComposite composite({&bare, static_cast<BoxLocalizable*>(&owned)});
    LocalizableHits hits;
    composite.collectInAABB(unitBoxAt({0, 0, 0}), hits, &things);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].localizable, static_cast<Localizable*>(static_cast<BoxLocalizable*>(&owned)));
}

} // namespace
} // namespace Ormel::Geom
