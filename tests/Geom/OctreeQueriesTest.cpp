// Every query form against brute force over 10,000 random boxes, with and
// without a filter that makes the index delegate to the boxes' own tests.

#include "OctreeTestSupport.h"

#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace Ormel::Geom {
namespace {

using Testing::BoxLocalizable;

// Refuses the boxes with an odd id.
class EvenFilter : public LocalizableFilter {
public:
    bool accept(Localizable* localizable) override { return static_cast<BoxLocalizable*>(localizable)->id % 2 == 0; }
};

class OctreeQueries : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        boxes_ = new std::vector<std::unique_ptr<BoxLocalizable>>(Testing::randomBoxes(10000, 100, 3, 1234));
        octree_ = new Octree(Testing::pointers(*boxes_), 8, 10);
    }
    static void TearDownTestSuite() {
        delete octree_;
        delete boxes_;
    }

    LocalizableFilter* filter() { return GetParam() ? &even_ : nullptr; }
    bool admitted(const BoxLocalizable& box) const { return !GetParam() || box.id % 2 == 0; }

    std::set<Localizable*> bruteForce(const std::function<bool(const BoxLocalizable&)>& test) const {
        std::set<Localizable*> out;
        for (const auto& box : *boxes_)
            if (admitted(*box) && test(*box))
                out.insert(box.get());
        return out;
    }

    static std::set<Localizable*> found(const LocalizableHits& hits) {
        std::set<Localizable*> out;
        for (const auto& hit : hits) {
            EXPECT_TRUE(hit.path.empty());
            out.insert(hit.localizable);
        }
        EXPECT_EQ(out.size(), hits.size()) << "a localizable was reported twice";
        return out;
    }

    // With a maximum count, a subset of the full answer of exactly that size.
    void expectLimited(const LocalizableHits& limited, const std::set<Localizable*>& all, int maxCount) {
        EXPECT_EQ(limited.size(), std::min<std::size_t>(all.size(), maxCount));
        for (const auto& hit : limited)
            EXPECT_EQ(all.count(hit.localizable), 1u);
    }

    std::mt19937 random_{99};
    double coordinate() { return std::uniform_real_distribution<double>(-10, 110)(random_); }
    Point3 point() { return {coordinate(), coordinate(), coordinate()}; }
    Point3 direction() {
        std::normal_distribution<double> n;
        return Point3(n(random_), n(random_), n(random_)).normalized();
    }

    EvenFilter even_;
    static inline std::vector<std::unique_ptr<BoxLocalizable>>* boxes_ = nullptr;
    static inline Octree* octree_ = nullptr;
};

TEST_P(OctreeQueries, BoxesAndOrientedBoxes) {
    for (int round = 0; round < 20; ++round) {
        const Point3 low = point();
        const AABB query(low, low + Point3(8, 5, 12));
        LocalizableHits hits;
        octree_->collectInBox(query, hits, filter(), -1);
        const auto expected = bruteForce([&](const BoxLocalizable& b) { return b.box.intersects(query); });
        EXPECT_EQ(found(hits), expected);
        LocalizableHits limited;
        octree_->collectInBox(query, limited, filter(), 4);
        expectLimited(limited, expected, 4);

        const OBB obb = query.toOBB(Matrix4::rotation(0.3 * round + 0.1, direction()));
        LocalizableHits obbHits;
        octree_->collectInOrientedBox(obb, obbHits, filter(), -1);
        EXPECT_EQ(found(obbHits), bruteForce([&](const BoxLocalizable& b) { return b.box.intersectsOBB(obb); }));
    }
}

TEST_P(OctreeQueries, SpheresAndShells) {
    for (int round = 0; round < 20; ++round) {
        // Large spheres take whole subtrees without exact tests.
        const Sphere sphere{point(), round < 10 ? 6.0 : 40.0};
        const auto within = [&](const Sphere& s, const BoxLocalizable& b) {
            return b.box.distance(s.center) <= s.radius;
        };
        const auto expected = bruteForce([&](const BoxLocalizable& b) { return within(sphere, b); });
        LocalizableHits plain;
        octree_->collectInSphere(sphere, plain, filter(), nullptr, nullptr, nullptr, -1);
        EXPECT_EQ(found(plain), expected);

        LocalizableHits hits;
        std::vector<double> distances;
        std::vector<Point3> points;
        octree_->collectInSphere(sphere, hits, filter(), &distances, &points, nullptr, -1);
        EXPECT_EQ(found(hits), expected);
        ASSERT_EQ(distances.size(), hits.size());
        ASSERT_EQ(points.size(), hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const auto* box = static_cast<BoxLocalizable*>(hits[i].localizable);
            EXPECT_NEAR(distances[i], box->box.distance(sphere.center), 1e-9);
            EXPECT_TRUE(points[i].isEqual(box->box.clamp(sphere.center), 1e-9));
        }
        LocalizableHits limited;
        octree_->collectInSphere(sphere, limited, filter(), nullptr, nullptr, nullptr, 5);
        expectLimited(limited, expected, 5);

        const Sphere inner{sphere.center, sphere.radius / 2};
        LocalizableHits shell;
        octree_->collectInSphericalShell(inner, sphere, shell, filter(), nullptr, nullptr, nullptr, -1);
        const auto inShell = bruteForce([&](const BoxLocalizable& b) {
            return within(sphere, b) && !inner.containsCorners(b.box);
        });
        // Whole cells inside the inner sphere are skipped; boxes that are not
        // wholly inside it are always reported.
        const auto shellFound = found(shell);
        for (Localizable* l : inShell)
            EXPECT_EQ(shellFound.count(l), 1u);
        for (Localizable* l : shellFound)
            EXPECT_EQ(expected.count(l), 1u);
    }
}

TEST_P(OctreeQueries, SegmentsRaysAndLines) {
    const double tolerance = 1e-9;
    for (int round = 0; round < 20; ++round) {
        const Point3 origin = point();
        const Point3 dir = direction();
        const Segment segment{origin, origin + dir * 60};
        LocalizableHits segmentHits;
        std::vector<double> parameters;
        octree_->collectAlongSegment(segment, segmentHits, filter(), &parameters, -1);
        EXPECT_EQ(found(segmentHits), bruteForce([&](const BoxLocalizable& b) {
                      return b.box.intersectSegment(segment.start, segment.end);
                  }));
        ASSERT_EQ(parameters.size(), segmentHits.size());

        const Ray ray{origin, dir};
        const double maxDistance = 40;
        LocalizableHits rayHits;
        std::vector<double> distances;
        std::vector<Point3> params;
        octree_->collectAlongRay(ray, rayHits, filter(), &distances, -1, maxDistance, tolerance, &params);
        const auto onRay = bruteForce([&](const BoxLocalizable& b) {
            double t = 0;
            return b.box.intersectRay(origin, dir, tolerance, &t) && t <= maxDistance;
        });
        EXPECT_EQ(found(rayHits), onRay);
        ASSERT_EQ(distances.size(), rayHits.size());
        ASSERT_EQ(params.size(), rayHits.size());
        for (std::size_t i = 0; i < rayHits.size(); ++i) {
            const auto* box = static_cast<BoxLocalizable*>(rayHits[i].localizable);
            EXPECT_LE(distances[i], maxDistance);
            EXPECT_EQ(params[i].x, box->id) << "values out of step with hits";
        }
        LocalizableHits limited;
        octree_->collectAlongRay(ray, limited, filter(), nullptr, 3, maxDistance, tolerance, nullptr);
        expectLimited(limited, onRay, 3);

        LocalizableHits lineHits;
        std::vector<double> lineDistances;
        octree_->collectAlongLine(ray, lineHits, filter(), &lineDistances, -1, maxDistance, tolerance, nullptr);
        EXPECT_EQ(found(lineHits), bruteForce([&](const BoxLocalizable& b) {
                      double t = 0;
                      return b.box.intersectLine(origin, dir, tolerance, &t) && std::fabs(t) <= maxDistance;
                  }));

        // First hits: the smallest distance of brute force.
        double best = 1e12;
        double bestLine = 1e12;
        for (const auto& b : *boxes_) {
            if (!admitted(*b))
                continue;
            double t = 0;
            if (b->box.intersectRay(origin, dir, tolerance, &t))
                best = std::min(best, t);
            if (b->box.intersectLine(origin, dir, tolerance, &t))
                bestLine = std::min(bestLine, std::fabs(t));
        }
        double distance = 0;
        const LocalizableHit first = octree_->findFirstAlongRay(ray, filter(), &distance, tolerance, nullptr);
        EXPECT_EQ(distance, best);
        EXPECT_EQ(first.localizable != nullptr, best < 1e12);
        double lineDistance = 1e12;
        octree_->findFirstAlongLine(ray, &lineDistance, filter(), tolerance, nullptr);
        EXPECT_EQ(std::fabs(lineDistance), bestLine);
    }
}

TEST_P(OctreeQueries, NearestAgreesWithBruteForce) {
    for (int round = 0; round < 50; ++round) {
        const Point3 p = Point3(coordinate(), coordinate(), coordinate()) * 1.5;
        double best = 1e12;
        for (const auto& b : *boxes_)
            if (admitted(*b))
                best = std::min(best, b->box.distance(p));
        double distance = -1;
        Point3 closest;
        const LocalizableHit hit = octree_->findNearest(p, filter(), &distance, &closest, nullptr);
        ASSERT_NE(hit.localizable, nullptr);
        EXPECT_NEAR(distance, best, 1e-12);
        EXPECT_NEAR(static_cast<BoxLocalizable*>(hit.localizable)->box.distance(p), best, 1e-12);
        EXPECT_NEAR(closest.distance(p), best, 1e-12);

        double bySphere = 0;
        EXPECT_NE(octree_->findNearestBySphere(p, filter(), &bySphere, nullptr, nullptr).localizable, nullptr);
        EXPECT_NEAR(bySphere, best, 1e-12);

        double bounded = best * 0.99;
        EXPECT_EQ(octree_->findNearest(p, filter(), &bounded, nullptr, nullptr).localizable, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, OctreeQueries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "evenOnly" : "all"; });

} // namespace
} // namespace Ormel::Geom
