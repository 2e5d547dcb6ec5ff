#include "Scene/Duplicates/DuplicatedPartFinder.h"

#include "Scene/SceneTestSupport.h"
#include "Scene/Shapes/BRepShape.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Ormel::Scene {
namespace {

using Occurrences = std::vector<Occurrence*>;
using Groups = std::vector<Occurrences>;

// A part occurrence under `parent` whose mesh fills the box from `low` to
// `low + size` with `triangles` triangles.
Occurrence* duplicatePart(Occurrence* parent, const Geom::Point3& size, const Geom::Point3& low, int triangles) {
    auto* occurrence = new Occurrence("part", nullptr);
    parent->addChildUnsafe(occurrence);
    occurrence->setTransform(Geom::Matrix4::translation(low));
    auto* mesh = new Polygonal::Tessellation();
    for (int t = 0; t < triangles; ++t) {
        auto* a = Polygonal::Tessellation::createVertex(mesh, {0, 0, 0});
        auto* b = Polygonal::Tessellation::createVertex(mesh, {size.x, 0, 0});
        auto* c = Polygonal::Tessellation::createVertex(mesh, {0, size.y, size.z});
        Polygonal::Tessellation::createTriangle(mesh, a, b, c);
    }
    new TessellatedShape(createPart(occurrence), mesh);
    return occurrence;
}

Groups findWithDefaults(const Occurrences& parts, double centerDistance = 0.1, bool overlap = true) {
    return findDuplicatedParts(parts, 0.01, 0.1, 0.01, centerDistance, overlap);
}

class DuplicatedPartFinderTest : public Testing::SceneSession {};

TEST_F(DuplicatedPartFinderTest, GroupsCopiesAtOnePlaceOnly) {
    Occurrence* a = duplicatePart(root(), {1, 2, 3}, {0, 0, 0}, 4);
    Occurrence* b = duplicatePart(root(), {1, 2, 3}, {0, 0, 0}, 4);
    Occurrence* other = duplicatePart(root(), {1, 2, 3.5}, {0, 0, 0}, 4);
    EXPECT_EQ(findWithDefaults({a, other, b}), (Groups{{a, b}}));
    EXPECT_EQ(findWithDefaults({}), Groups{});

    b->setTransform(Geom::Matrix4::translation({0, 0.2, 0}));
    EXPECT_EQ(findWithDefaults({a, b}), Groups{});
    // A distance of 0 keeps the centre criteria but accepts no distance.
    b->setTransform(Geom::Matrix4());
    EXPECT_EQ(findWithDefaults({a, b}, 0), Groups{});
}

TEST_F(DuplicatedPartFinderTest, NegativeDistanceGroupsAnywhereSubjectToOverlap) {
    Occurrence* a = duplicatePart(root(), {1, 1, 1}, {0, 0, 0}, 2);
    Occurrence* far = duplicatePart(root(), {1, 1, 1}, {50, 0, 0}, 2);
    Occurrence* touching = duplicatePart(root(), {1, 1, 1}, {1, 0, 0}, 2);
    EXPECT_EQ(findWithDefaults({a, far}, -1, false), (Groups{{a, far}}));
    EXPECT_EQ(findWithDefaults({a, far}, -1, true), Groups{});
    // Boxes that only touch overlap.
    EXPECT_EQ(findWithDefaults({a, touching}, -1, true), (Groups{{a, touching}}));
    // No criterion left: nothing is alike.
    EXPECT_EQ(findDuplicatedParts({a, far}, 0, 0, 0, -1, false), Groups{});
}

TEST_F(DuplicatedPartFinderTest, FlatCopiesGroupAndBRepPartsAreIgnored) {
    // Zero volume and a zero extent: the ratios of two zeros are equal.
    Occurrence* flatA = duplicatePart(root(), {2, 3, 0}, {0, 0, 0}, 3);
    Occurrence* flatB = duplicatePart(root(), {2, 3, 0}, {0, 0, 0}, 3);
    EXPECT_EQ(findWithDefaults({flatA, flatB}), (Groups{{flatA, flatB}}));

    Occurrence* brepA = child(root(), "brep");
    Occurrence* brepB = child(root(), "brep");
    new BRepShape(createPart(brepA), nullptr);
    new BRepShape(createPart(brepB), nullptr);
    Occurrence* bare = child(root(), "no part");
    EXPECT_EQ(findDuplicatedParts({brepA, bare, brepB}, 0.01, 0.1, 0.01, -1, false), Groups{});
}

TEST_F(DuplicatedPartFinderTest, ToleranceComparison) {
    EXPECT_EQ(compareWithTolerance(1.0, 0.5, 0.1), 1);
    EXPECT_EQ(compareWithTolerance(0.5, 1.0, 0.1), -1);
    EXPECT_EQ(compareWithTolerance(1.0, 0.95, 0.1), 0);
    EXPECT_EQ(compareWithTolerance(-1e-13, 0, 1e-12), 0);
}

// The same criteria applied pair by pair, seeds in list order.
double bruteRelativeGap(double a, double b) {
    const double larger = std::max(std::fabs(a), std::fabs(b));
    return larger <= 1e-12 ? 0 : std::fabs(a - b) / larger;
}

struct BruteDuplicateItem {
    Occurrence* occurrence;
    Geom::AABB box;
    int polygons;
};

bool bruteAlike(const BruteDuplicateItem& seed, const BruteDuplicateItem& other) {
    const Geom::Point3 c1 = seed.box.center();
    const Geom::Point3 c2 = other.box.center();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(c1[axis] - c2[axis]) > 0.1)
            return false;
        if (bruteRelativeGap(seed.box.extent(axis), other.box.extent(axis)) > 0.01)
            return false;
    }
    if (bruteRelativeGap(seed.box.volume(), other.box.volume()) > 0.01)
        return false;
    if (bruteRelativeGap(seed.polygons, other.polygons) > 0.1)
        return false;
    if (!(c1.distance(c2) < 0.1))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (seed.box.low[axis] > other.box.high[axis] || other.box.low[axis] > seed.box.high[axis])
            return false;
    return true;
}

TEST_F(DuplicatedPartFinderTest, RandomPartsMatchBruteForce) {
    std::mt19937 random(131);
    std::uniform_int_distribution<int> pick(0, 2);
    Occurrences parts;
    std::vector<BruteDuplicateItem> items;
    for (int i = 0; i < 200; ++i) {
        const Geom::Point3 low{double(random() % 4), double(random() % 3), pick(random) * 0.04};
        const Geom::Point3 size{1.0 + pick(random) * 0.004, 2.0, 1.0 + (random() % 2) * 0.5};
        const int triangles = 10 + pick(random) * 1;
        Occurrence* part = duplicatePart(root(), size, low, triangles);
        if (i % 50 == 7)
            parts.push_back(child(root(), "empty"));
        parts.push_back(part);
        items.push_back({part, part->getWorldAABB(), triangles});
    }
    Groups expected;
    std::vector<bool> grouped(items.size());
    for (std::size_t s = 0; s < items.size(); ++s) {
        if (grouped[s])
            continue;
        Occurrences group{items[s].occurrence};
        for (std::size_t j = s + 1; j < items.size(); ++j)
            if (!grouped[j] && bruteAlike(items[s], items[j]))
                group.push_back(items[j].occurrence);
        if (group.size() < 2)
            continue;
        for (std::size_t j = s; j < items.size(); ++j)
            if (std::find(group.begin(), group.end(), items[j].occurrence) != group.end())
                grouped[j] = true;
        std::sort(group.begin() + 1, group.end());
        expected.push_back(group);
    }
    Groups found = findWithDefaults(parts);
    for (Occurrences& group : found)
        std::sort(group.begin() + 1, group.end());
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace Ormel::Scene
