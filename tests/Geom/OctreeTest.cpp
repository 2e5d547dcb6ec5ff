#include "OctreeTestSupport.h"

#include "Core/Events/Receiver.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"
#include "Geom/MatrixCache.h"
#include "Geom/OBB.h"
#include "Geom/OctreeNode.h"
#include "Geom/Sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace Ormel::Geom {
namespace {

using Testing::BoxLocalizable;
using Testing::CompositeLocalizable;

class CountingReceiver : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage*) override { ++count; }
    int count = 0;
};

std::set<Localizable*> hitSet(const LocalizableHits& hits) {
    std::set<Localizable*> out;
    for (const auto& hit : hits)
        out.insert(hit.localizable);
    return out;
}

AABB cube(const Point3& low, double size) {
    return AABB(low, low + Point3(size, size, size));
}

// ---- Node structure ----

struct SplitCase {
    const char* name;
    std::vector<AABB> boxes;
    int level;
    int keptInNode;
    std::vector<std::pair<int, int>> childCounts; // octant, count
};

class OctreeNodeSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OctreeNodeSplit, FollowsTheCapacityRule) {
    const SplitCase& c = GetParam();
    Octree octree({}, 8, 10);
    OctreeNode node(&octree, AABB(Point3(0, 0, 0), Point3(8, 8, 8)), static_cast<std::uint8_t>(c.level), nullptr);
    std::vector<std::unique_ptr<BoxLocalizable>> boxes;
    for (const AABB& box : c.boxes) {
        boxes.push_back(std::make_unique<BoxLocalizable>(box));
        ASSERT_TRUE(node.insert(boxes.back().get()));
    }
    EXPECT_EQ(node.getCount(), c.keptInNode);
    int children = 0;
    for (int i = 0; i < 8; ++i)
        children += node.getChild(i) != nullptr;
    EXPECT_EQ(children, static_cast<int>(c.childCounts.size()));
    for (const auto& [octant, count] : c.childCounts) {
        ASSERT_NE(node.getChild(octant), nullptr) << "octant " << octant;
        EXPECT_EQ(node.getChild(octant)->getCount(), count);
        EXPECT_FALSE(node.getChild(octant)->hasChildren());
    }
    node.clear(false);
}

std::vector<AABB> repeated(const AABB& box, int n) {
    return std::vector<AABB>(n, box);
}

std::vector<AABB> eightInOctantZeroThenOneInSeven() {
    std::vector<AABB> boxes;
    for (int i = 0; i < 8; ++i)
        boxes.push_back(cube(Point3(4.5 + 0.3 * i, 5, 5), 0.2));
    boxes.push_back(cube(Point3(1, 1, 1), 0.5));
    return boxes;
}

// Five boxes on the plane x = 4 (held by octants 0 and 1), four in octant 7.
std::vector<AABB> onCentrePlaneAndInOctantSeven() {
    std::vector<AABB> boxes = repeated(AABB(Point3(4, 5, 5), Point3(4, 6, 6)), 5);
    for (int i = 0; i < 4; ++i)
        boxes.push_back(cube(Point3(1 + 0.5 * i, 1, 1), 0.2));
    return boxes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OctreeNodeSplit,
    ::testing::Values(SplitCase{"straddlingCentre", repeated(AABB(Point3(3, 3, 3), Point3(5, 5, 5)), 9), 10, 9, {}},
                      SplitCase{"octantZeroAndSeven", eightInOctantZeroThenOneInSeven(), 10, 0, {{0, 8}, {7, 1}}},
                      SplitCase{"eightDoNotSplit", repeated(cube(Point3(5, 5, 5), 1), 8), 10, 8, {}},
                      SplitCase{"levelZeroNeverSplits", repeated(cube(Point3(5, 5, 5), 1), 20), 0, 20, {}},
                      // On the centre plane x = 4: both octants 0 and 1 hold it; 0 wins.
                      SplitCase{"centrePlaneGoesLow", onCentrePlaneAndInOctantSeven(), 10, 0, {{0, 5}, {7, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OctreeNode, SameLocalizableTwiceIsTwoEntriesAndRemoveTakesOne) {
    Octree octree({}, 8, 10);
    OctreeNode node(&octree, AABB(Point3(0, 0, 0), Point3(8, 8, 8)), 10, nullptr);
    BoxLocalizable box(cube(Point3(1, 1, 1), 1));
    node.add(&box);
    node.add(&box);
    EXPECT_EQ(node.getCount(), 2);
    EXPECT_TRUE(node.remove(&box));
    EXPECT_EQ(node.getCount(), 1);
    EXPECT_TRUE(node.remove(&box));
    EXPECT_FALSE(node.remove(&box));
    EXPECT_FALSE(node.getContentBox().isValid());
}

// ---- Octree growth, overflow, notifications ----

TEST(Octree, EmptyIndexStartsAtTheOriginAndTakesTheFirstBox) {
    Octree octree({}, 8, 10);
    EXPECT_EQ(octree.getRootBox().low, Point3(0, 0, 0));
    EXPECT_EQ(octree.getRootBox().high, Point3(0, 0, 0));
    EXPECT_EQ(octree.getRoot()->getLevel(), 10);
    BoxLocalizable box(AABB(Point3(10, 10, 10), Point3(20, 15, 10)));
    octree.insert(&box);
    // Widened to a tenth of the largest extent on the flat axis.
    EXPECT_EQ(octree.getRootBox().low, Point3(10, 10, 9.5));
    EXPECT_EQ(octree.getRootBox().high, Point3(20, 15, 10.5));
}

TEST(Octree, GrowsUpwardTowardsBothCornersOfAnOutsideBox) {
    BoxLocalizable first(cube(Point3(0, 0, 0), 10));
    Octree octree({&first}, 8, 10);
    BoxLocalizable far(AABB(Point3(25, -15, 2), Point3(26, -14, 3)));
    octree.insert(&far);
    const AABB root = octree.getRootBox();
    EXPECT_TRUE(root.contains(far.box));
    EXPECT_TRUE(root.contains(first.box));
    EXPECT_EQ(root.low.x, 0);    // grew up on x
    EXPECT_EQ(root.high.y, 10);  // grew down on y
    EXPECT_EQ(octree.getRoot()->getLevel(), 12);
    LocalizableHits hits;
    octree.collectInBox(AABB(Point3(-100, -100, -100), Point3(100, 100, 100)), hits, nullptr, -1);
    EXPECT_EQ(hitSet(hits), (std::set<Localizable*>{&first, &far}));
}

TEST(Octree, ContentOfADegenerateRootStaysReachable) {
    BoxLocalizable point(AABB(Point3(1, 1, 1), Point3(1, 1, 1)));
    Octree octree({&point}, 8, 10);
    BoxLocalizable other(cube(Point3(5, 5, 5), 1));
    octree.insert(&other);
    EXPECT_TRUE(octree.getRootBox().contains(point.box));
    LocalizableHits hits;
    octree.collectInBox(cube(Point3(0, 0, 0), 2), hits, nullptr, -1);
    EXPECT_EQ(hitSet(hits), std::set<Localizable*>{&point});
    EXPECT_EQ(octree.findNearest(Point3(0, 0, 0), nullptr, nullptr, nullptr, nullptr).localizable, &point);
}

TEST(Octree, EmptyAndNonFiniteBoxesOverflowAndAreNeverQueried) {
    BoxLocalizable normal(cube(Point3(0, 0, 0), 1));
    BoxLocalizable empty{AABB()};
    BoxLocalizable infinite(AABB(Point3(0, 0, 0), Point3(std::nan(""), 1, 1)));
    Octree octree({&normal, &empty}, 8, 10);
    octree.insert(&infinite);
    std::vector<Localizable*> all;
    octree.collectAll(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &normal);
    EXPECT_EQ(octree.getOverflow()->getCount(), 2);
    LocalizableHits hits;
    octree.collectInSphere(Sphere{Point3(0, 0, 0), 1e6}, hits, nullptr, nullptr, nullptr, nullptr, -1);
    EXPECT_EQ(hitSet(hits), std::set<Localizable*>{&normal});
}

TEST(Octree, NullInsertionIsRefused) {
    Octree octree({}, 8, 10);
    try {
        octree.insert(nullptr);
        FAIL() << "no exception";
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "localizable is null");
    }
    EXPECT_THROW(octree.insertAll({nullptr}), ExceptionGeom);
}

TEST(Octree, BatchInsertionIsSilentAndSingleInsertionNotifies) {
    auto boxes = Testing::randomBoxes(1000, 100, 2, 7);
    Octree octree({}, 8, 10);
    CountingReceiver receiver;
    octree.attach(&receiver);
    octree.insertAll(Testing::pointers(boxes));
    octree.insertAll({});
    EXPECT_EQ(receiver.count, 0);
    BoxLocalizable one(cube(Point3(1, 1, 1), 1));
    octree.insert(&one);
    EXPECT_GE(receiver.count, 2);
    const int before = receiver.count;
    BoxLocalizable stranger(cube(Point3(1, 1, 1), 1));
    octree.remove(&stranger);
    EXPECT_EQ(receiver.count, before);
    octree.detach(&receiver, true);
}

TEST(Octree, MovedLocalizableIsRefiled) {
    auto boxes = Testing::randomBoxes(200, 100, 2, 3);
    Octree octree(Testing::pointers(boxes), 8, 10);
    BoxLocalizable& moving = *boxes[17];
    moving.moveTo(cube(Point3(500, 500, 500), 1));
    LocalizableHits hits;
    octree.collectInBox(cube(Point3(499, 499, 499), 3), hits, nullptr, -1);
    EXPECT_EQ(hitSet(hits), std::set<Localizable*>{&moving});
    std::vector<Localizable*> all;
    octree.collectAll(all);
    EXPECT_EQ(std::count(all.begin(), all.end(), &moving), 1);

    octree.remove(&moving);
    all.clear();
    octree.collectAll(all);
    EXPECT_EQ(all.size(), 199u);
    EXPECT_EQ(std::count(all.begin(), all.end(), &moving), 0);
}

TEST(Octree, DestroyedLocalizableLeavesTheIndex) {
    auto boxes = Testing::randomBoxes(50, 10, 1, 5);
    Octree octree(Testing::pointers(boxes), 8, 10);
    boxes.erase(boxes.begin() + 10);
    std::vector<Localizable*> all;
    octree.collectAll(all);
    EXPECT_EQ(all.size(), 49u);
}

TEST(Octree, ClearWithDeletionDestroysTheLocalizables) {
    std::vector<Localizable*> owned;
    for (int i = 0; i < 30; ++i)
        owned.push_back(new BoxLocalizable(cube(Point3(i, 0, 0), 0.5)));
    Octree octree(owned, 8, 10);
    octree.clear(true);
    EXPECT_TRUE(octree.isCleared());
}

// ---- Composites and filters ----

class RefuseFilter : public LocalizableFilter {
public:
    explicit RefuseFilter(std::set<Localizable*> refused) : refused(std::move(refused)) {}
    bool accept(Localizable* localizable) override { return refused.count(localizable) == 0; }
    std::set<Localizable*> refused;
};

TEST(Octree, CompositeIsOneHitWhenAcceptedAndItsPartsOtherwise) {
    auto* a = new BoxLocalizable(cube(Point3(0, 0, 0), 1));
    auto* b = new BoxLocalizable(cube(Point3(2, 0, 0), 1));
    CompositeLocalizable composite({a, b});
    Octree octree({&composite}, 8, 10);
    const AABB query(Point3(-1, -1, -1), Point3(5, 5, 5));

    LocalizableHits whole;
    octree.collectInBox(query, whole, nullptr, -1);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].localizable, &composite);
    EXPECT_TRUE(whole[0].path.empty());

    RefuseFilter filter({&composite});
    LocalizableHits parts;
    octree.collectInBox(query, parts, &filter, -1);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(hitSet(parts), (std::set<Localizable*>{a, b}));
    for (const auto& hit : parts)
        EXPECT_EQ(hit.path, std::vector<Localizable*>{&composite});
}

TEST(Octree, MaximumCountCountsHitsAlreadyInTheList) {
    std::vector<std::unique_ptr<BoxLocalizable>> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(std::make_unique<BoxLocalizable>(cube(Point3(i, 0, 0), 0.5)));
    Octree octree(Testing::pointers(boxes), 8, 10);
    const AABB all(Point3(-1, -1, -1), Point3(10, 10, 10));
    LocalizableHits hits;
    octree.collectInBox(all, hits, nullptr, 3);
    EXPECT_EQ(hits.size(), 3u);
    LocalizableHits prefilled(2);
    octree.collectInBox(all, prefilled, nullptr, 3);
    EXPECT_EQ(prefilled.size(), 3u);
}

TEST(Octree, FirstAlongRayPrefersTheCloserHitStoredDeeper) {
    // The large box stays in the root; the small ones sink.
    std::vector<std::unique_ptr<BoxLocalizable>> boxes;
    boxes.push_back(std::make_unique<BoxLocalizable>(AABB(Point3(5, -50, -50), Point3(6, 50, 50))));
    for (int i = 0; i < 20; ++i)
        boxes.push_back(std::make_unique<BoxLocalizable>(cube(Point3(3 + 0.01 * i, 10 + i, 0), 0.001)));
    boxes.push_back(std::make_unique<BoxLocalizable>(AABB(Point3(3, -1, -1), Point3(3.5, 1, 1))));
    Octree octree(Testing::pointers(boxes), 8, 10);
    double distance = 1e12;
    const LocalizableHit hit = octree.findFirstAlongRay(Ray{Point3(0, 0, 0), Point3(1, 0, 0)}, &distance, nullptr,
                                                        1e-12, nullptr);
    EXPECT_EQ(hit.localizable, boxes.back().get());
    EXPECT_DOUBLE_EQ(distance, 3);

    double unchanged = 2;
    EXPECT_EQ(octree.findFirstAlongRay(Ray{Point3(0, 0, 0), Point3(1, 0, 0)}, &unchanged, nullptr, 1e-12, nullptr)
                  .localizable,
              nullptr);
    EXPECT_EQ(unchanged, 2);
    double reported = 0;
    EXPECT_EQ(octree.findFirstAlongRay(Ray{Point3(0, 0, 0), Point3(-1, 0, 0)}, nullptr, &reported, 1e-12, nullptr)
                  .localizable,
              nullptr);
    EXPECT_EQ(reported, 1e12);
}

TEST(Octree, NearestRespectsTheMaximumDistance) {
    BoxLocalizable box(cube(Point3(2.5, 0, 0), 1));
    Octree octree({&box}, 8, 10);
    double maxDistance = 2;
    EXPECT_EQ(octree.findNearest(Point3(0, 0, 0), nullptr, &maxDistance, nullptr, nullptr).localizable, nullptr);
    EXPECT_EQ(maxDistance, 2);
    maxDistance = -1;
    Point3 closest;
    EXPECT_EQ(octree.findNearest(Point3(0, 0, 0), nullptr, &maxDistance, &closest, nullptr).localizable, &box);
    EXPECT_DOUBLE_EQ(maxDistance, 2.5);
    EXPECT_EQ(closest, Point3(2.5, 0, 0));
}

TEST(Octree, NearestBySphereGivesUpBeyondItsLimit) {
    BoxLocalizable box(cube(Point3(0, 0, 0), 1));
    Octree octree({&box}, 8, 10);
    RefuseFilter refuseAll({&box});
    double distance = -7;
    EXPECT_EQ(octree.findNearestBySphere(Point3(50, 0, 0), &refuseAll, &distance, nullptr, nullptr).localizable,
              nullptr);
    EXPECT_EQ(distance, -7);
    EXPECT_EQ(octree.findNearestBySphere(Point3(50, 0, 0), nullptr, &distance, nullptr, nullptr).localizable, &box);
    EXPECT_DOUBLE_EQ(distance, 49);
}

TEST(Octree, SphericalShellSkipsCellsInsideTheInnerSphere) {
    BoxLocalizable inner(cube(Point3(0, 0, 0), 0.1));
    BoxLocalizable outer(cube(Point3(5, 0, 0), 0.1));
    Octree octree({&inner, &outer}, 8, 10);
    LocalizableHits hits;
    octree.collectInSphericalShell(Sphere{Point3(0, 0, 0), 1}, Sphere{Point3(0, 0, 0), 10}, hits, nullptr, nullptr,
                                   nullptr, nullptr, -1);
    EXPECT_EQ(hitSet(hits), std::set<Localizable*>{&outer});
}

TEST(Octree, SegmentParametersAreRequiredFromWholeAcceptedHits) {
    class NoParameters : public BoxLocalizable {
    public:
        using BoxLocalizable::BoxLocalizable;
        bool collectSegmentHits(const Segment& s, LocalizableHits& hits, LocalizableFilter* f,
                                std::vector<double>*) override {
            return BoxLocalizable::collectSegmentHits(s, hits, f, nullptr);
        }
    };
    NoParameters box(cube(Point3(0, 0, 0), 1));
    Octree octree({&box}, 8, 10);
    LocalizableHits hits;
    std::vector<double> parameters;
    EXPECT_THROW(octree.collectAlongSegment(Segment{Point3(-1, 0.5, 0.5), Point3(2, 0.5, 0.5)}, hits, nullptr,
                                            &parameters, -1),
                 ExceptionCore);
}

TEST(Octree, InterferenceBetweenIndexes) {
    auto left = Testing::randomBoxes(100, 10, 1, 11);
    auto right = Testing::randomBoxes(100, 10, 1, 12);
    Octree a(Testing::pointers(left), 8, 10);
    Octree b(Testing::pointers(right), 8, 10);
    EXPECT_FALSE(a.intersects(&a, nullptr, nullptr, nullptr));

    LocalizablePairs pairs;
    EXPECT_TRUE(a.intersects(&b, nullptr, nullptr, &pairs));
    std::set<std::pair<Localizable*, Localizable*>> found;
    for (const auto& pair : pairs)
        found.insert({pair.first.localizable, pair.second.localizable});
    std::set<std::pair<Localizable*, Localizable*>> expected;
    for (const auto& l : left)
        for (const auto& r : right)
            if (l->box.intersects(r->box))
                expected.insert({l.get(), r.get()});
    EXPECT_EQ(found, expected);
    EXPECT_EQ(pairs.size(), expected.size()) << "a pair reported twice";

    // Moved far away by the transform: nothing meets.
    const Matrix4 away = Matrix4::translation(Point3(1000, 0, 0));
    MatrixCache inverse;
    EXPECT_FALSE(a.intersects(&b, &away, &inverse, nullptr));
    EXPECT_TRUE(a.intersects(left[0].get(), nullptr, nullptr, nullptr, &right[0]->box) ==
                std::any_of(left.begin(), left.end(), [&](const auto& l) { return l->box.intersects(right[0]->box); }));
}

TEST(Octree, QueriesBesideInsertionsFromManyThreads) {
    auto initial = Testing::randomBoxes(2000, 100, 2, 21);
    auto added = Testing::randomBoxes(2000, 100, 2, 22);
    Octree octree(Testing::pointers(initial), 8, 10);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            int round = 0;
            while (!done.load() || round < 20) {
                LocalizableHits hits;
                const Point3 centre(t * 10.0, round % 100, 50);
                octree.collectInSphere(Sphere{centre, 10}, hits, nullptr, nullptr, nullptr, nullptr, -1);
                if (octree.findNearest(centre, nullptr, nullptr, nullptr, nullptr).localizable == nullptr)
                    ++failures;
                ++round;
            }
        });
    for (const auto& box : added)
        octree.insert(box.get());
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<Localizable*> all;
    octree.collectAll(all);
    EXPECT_EQ(all.size(), 4000u);
}

} // namespace
} // namespace Ormel::Geom
