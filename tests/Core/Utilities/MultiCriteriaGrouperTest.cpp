#include "Core/Utilities/MultiCriteriaGrouper.h"

#include "Core/Exception.h"
#include "Core/Events/ProgressManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {
namespace {

using Grouper = MultiCriteriaGrouper;
using Groups = std::vector<std::vector<uint64_t>>;

// How a test criterion measures.
enum class Measure { Absolute, Ratio, IntRatio };

// Accepts a candidate of the same class; records every call as (seed, candidate).
class ClassValidator : public Grouper::Validator {
public:
    ClassValidator(int id, int cls, std::vector<std::pair<int, int>>* calls) : id(id), cls(cls), calls(calls) {}
    bool validate(const Validator& other) const override {
        const auto& that = static_cast<const ClassValidator&>(other);
        if (calls)
            calls->emplace_back(id, that.id);
        return cls == that.cls;
    }

    int id;
    int cls;
    std::vector<std::pair<int, int>>* calls;
};

Grouper::Criterion* makeCriterion(Measure measure, double value) {
    switch (measure) {
    case Measure::Absolute:
        return new Grouper::DoubleCriterion(value);
    case Measure::Ratio:
        return new Grouper::DoubleRatioCriterion(value);
    case Measure::IntRatio:
        return new Grouper::IntRatioCriterion(static_cast<int32_t>(value));
    }
    return nullptr;
}

struct ItemSpec {
    std::vector<double> values;
    // Validator class; -1 for an item without validators.
    int cls = -1;
};

std::vector<Grouper::Item*> makeItems(const std::vector<Measure>& measures, const std::vector<ItemSpec>& specs,
                                      std::vector<std::pair<int, int>>* calls = nullptr) {
    std::vector<Grouper::Item*> items;
    for (size_t i = 0; i < specs.size(); ++i) {
        std::vector<Grouper::Criterion*> criteria;
        for (size_t c = 0; c < measures.size(); ++c)
            criteria.push_back(makeCriterion(measures[c], specs[i].values[c]));
        std::vector<Grouper::Validator*> validators;
        if (specs[i].cls >= 0)
            validators.push_back(new ClassValidator(static_cast<int>(i), specs[i].cls, calls));
        items.push_back(new Grouper::Item(std::move(criteria), std::move(validators)));
    }
    return items;
}

Groups groupsOf(const Grouper& grouper) {
    Groups groups;
    for (const auto& group : grouper.getGroups()) {
        std::vector<uint64_t> indices;
        for (const Grouper::Item* item : group)
            indices.push_back(item->index);
        groups.push_back(indices);
    }
    return groups;
}

// The grouper reports progress; the console need not show it here.
class MultiCriteriaGrouperTest : public testing::Test {
    ProgressMuter muter_;
};

TEST_F(MultiCriteriaGrouperTest, GroupsSimilarItems) {
    using M = Measure;
    struct Case {
        const char* name;
        std::vector<Measure> measures;
        std::vector<double> tolerances;
        std::vector<ItemSpec> items;
        Groups expected;
    };
    const Case cases[] = {
        {"equal items, zero tolerance", {M::Absolute, M::IntRatio}, {0, 0}, {{{3, 7}}, {{3, 7}}}, {{0, 1}}},
        {"no items", {M::Absolute}, {1}, {}, {}},
        {"one item", {M::Absolute}, {1}, {{{1}}}, {}},
        {"nothing within tolerance", {M::Absolute}, {1}, {{{0}}, {{10}}, {{20}}}, {}},
        // Item 1 is near both others, items 0 and 2 are not near each other:
        // seed 0 takes item 1, and item 2 is left alone.
        {"chain", {M::Absolute}, {1.5}, {{{0}}, {{1}}, {{2}}}, {{0, 1}}},
        // Similarity does not depend on which of two items is the seed, nor on
        // whether the later item sorts below the seed.
        {"later item sorts higher", {M::Absolute}, {0.1}, {{{1.00}}, {{1.01}}}, {{0, 1}}},
        {"later item sorts lower", {M::Absolute}, {0.1}, {{{1.01}}, {{1.00}}}, {{0, 1}}},
        {"later item sorts lower, ratio", {M::Ratio}, {0.1}, {{{1.01}}, {{1.00}}}, {{0, 1}}},
        {"later item sorts lower in every criterion",
         {M::Ratio, M::Absolute, M::IntRatio},
         {0.1, 0.5, 0.1},
         {{{5, 2, 100}}, {{4.8, 1.9, 95}}, {{4.9, 1.6, 99}}},
         {{0, 2, 1}}},
        // The group keeps the seed first, then the items in the order found.
        {"members in the order found",
         {M::Absolute},
         {2},
         {{{5}}, {{6}}, {{4}}, {{9}}, {{5.5}}},
         {{0, 2, 4, 1}}},
        {"the second criterion separates",
         {M::Absolute, M::Absolute},
         {0.5, 1},
         {{{1, 5}}, {{1, 50}}, {{1.1, 5.2}}, {{0.9, 49.5}}},
         {{0, 2}, {1, 3}}},
        // Two zeros, or two values that are zero up to rounding, are equal.
        {"two zeros, ratio", {M::Ratio}, {0.01}, {{{0}}, {{0}}}, {{0, 1}}},
        {"zero and rounding noise, ratio", {M::Ratio}, {0.01}, {{{0}}, {{1e-13}}, {{-1e-13}}}, {{0, 2, 1}}},
        {"two zeros, integer ratio", {M::IntRatio}, {0}, {{{0}}, {{0}}}, {{0, 1}}},
        {"zero and one, ratio", {M::Ratio}, {0.5}, {{{0}}, {{1}}}, {}},
        {"relative to the larger value", {M::IntRatio}, {0.05}, {{{100}}, {{105}}, {{211}}, {{200}}}, {{0, 1}}},
        {"relative beyond", {M::IntRatio}, {0.05}, {{{100}}, {{106}}}, {}},
        // Relative differences of negative values stay positive.
        {"negative values, ratio", {M::Ratio}, {0.1}, {{{-10}}, {{-100}}, {{-10.5}}}, {{0, 2}}},
        // With no validators every candidate that passes all criteria joins.
        {"no validators", {M::Absolute}, {3}, {{{1}}, {{2}}, {{3}}, {{10}}}, {{0, 1, 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Grouper grouper(makeItems(k.measures, k.items), k.tolerances, 0);
        EXPECT_EQ(groupsOf(grouper), k.expected);
        for (const Grouper::Item* item : grouper.getItems()) {
            EXPECT_EQ(item->passCount, 0u);
            bool inGroup = false;
            for (const auto& group : k.expected)
                for (uint64_t index : group)
                    inGroup = inGroup || index == item->index;
            EXPECT_EQ(item->grouped, inGroup) << item->index;
        }
    }
}

TEST_F(MultiCriteriaGrouperTest, ValidatorsMakeTheFinalTest) {
    std::vector<std::pair<int, int>> calls;
    // All alike by their criteria; classes 1, 2, 2, 1.
    const std::vector<ItemSpec> specs = {{{3}, 1}, {{3}, 2}, {{3}, 2}, {{3}, 1}};
    Grouper grouper(makeItems({Measure::Absolute}, specs, &calls), {0}, 1);
    // Item 1 fails seed 0's validator, yet joins item 2 under the next seed.
    EXPECT_EQ(groupsOf(grouper), (Groups{{0, 3}, {1, 2}}));
    // The seed's validator judges the candidate's; grouped items are not asked again.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}}));
}

TEST_F(MultiCriteriaGrouperTest, SortsEveryCriterionWithTiesByIndex) {
    const int32_t low = std::numeric_limits<int32_t>::min();
    const int32_t high = std::numeric_limits<int32_t>::max();
    Grouper grouper(makeItems({Measure::IntRatio, Measure::Absolute},
                              {{{double(high), 2}}, {{0, 1}}, {{double(low), 2}}, {{0, -1}}}),
                    {0, 0}, 0);
    const auto indices = [&](size_t c) {
        std::vector<uint64_t> order;
        for (const Grouper::Item* item : grouper.getSortedOrder(c))
            order.push_back(item->index);
        return order;
    };
    // The extremes of the 32-bit range sort without wrapping round.
    EXPECT_EQ(indices(0), (std::vector<uint64_t>{2, 1, 3, 0}));
    EXPECT_EQ(indices(1), (std::vector<uint64_t>{3, 1, 0, 2}));
    for (size_t c = 0; c < 2; ++c)
        for (size_t position = 0; position < 4; ++position)
            EXPECT_EQ(grouper.getSortedOrder(c)[position]->ranks[c], position);
}

// Items that failed the first criterion are passed over without a distance
// test in the second one's order; the scan must still reach a match lying
// beyond a hundred of them.
TEST_F(MultiCriteriaGrouperTest, ScanReachesPastManyItemsThatFailedEarlier) {
    std::vector<ItemSpec> specs = {{{0, 5}}};
    for (int i = 0; i < 250; ++i)
        specs.push_back({{100, 5}});
    specs.push_back({{0, 5}});
    Grouper grouper(makeItems({Measure::Absolute, Measure::Absolute}, specs), {1, 0}, 0);
    const Groups groups = groupsOf(grouper);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (std::vector<uint64_t>{0, 251}));
    EXPECT_EQ(groups[1].size(), 250u);
}

// The grouper agrees with the direct definition: each ungrouped item in turn
// takes every later ungrouped item within all tolerances that its validator
// accepts, and forms a group when it took any.
TEST_F(MultiCriteriaGrouperTest, AgreesWithPairwiseComparison) {
    const std::vector<Measure> measures = {Measure::Absolute, Measure::Ratio, Measure::IntRatio};
    const std::vector<double> tolerances = {0.8, 0.1, 0.15};
    std::mt19937 random(31);
    for (int round = 0; round < 5; ++round) {
        std::vector<ItemSpec> specs;
        for (int i = 0; i < 600; ++i)
            specs.push_back({{static_cast<double>(random() % 40) / 4.0, 1.0 + static_cast<double>(random() % 30),
                              static_cast<double>(10 + random() % 60)},
                             static_cast<int>(random() % 3)});

        const auto within = [&](const ItemSpec& a, const ItemSpec& b) {
            for (size_t c = 0; c < measures.size(); ++c) {
                const double x = a.values[c];
                const double y = b.values[c];
                const double distance =
                    measures[c] == Measure::Absolute ? std::fabs(x - y) : std::fabs(x - y) / std::max(x, y);
                if (distance > tolerances[c])
                    return false;
            }
            return a.cls == b.cls;
        };
        Groups expected;
        std::vector<bool> grouped(specs.size(), false);
        for (size_t s = 0; s < specs.size(); ++s) {
            if (grouped[s])
                continue;
            std::vector<uint64_t> group = {s};
            for (size_t g = s + 1; g < specs.size(); ++g)
                if (!grouped[g] && within(specs[s], specs[g]))
                    group.push_back(g);
            if (group.size() < 2)
                continue;
            for (uint64_t member : group)
                grouped[member] = true;
            expected.push_back(group);
        }

        Grouper grouper(makeItems(measures, specs), tolerances, 1);
        Groups actual = groupsOf(grouper);
        // Members come in the order found; the definition lists them by index.
        for (auto& group : actual)
            std::sort(group.begin() + 1, group.end());
        EXPECT_EQ(actual, expected) << "round " << round;
        EXPECT_GT(expected.size(), 10u);
    }
}

TEST_F(MultiCriteriaGrouperTest, RefusesMalformedItemsAndLeavesThemToTheCaller) {
    struct Case {
        const char* name;
        std::vector<double> tolerances;
        uint64_t validatorCount;
        std::vector<Grouper::Item*> items;
        std::string message;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    auto* shared = makeItems({Measure::Absolute}, {{{1}}})[0];
    auto* nullCriterion = new Grouper::Item({nullptr}, {});
    Case cases[] = {
        {"null item", {1}, 0, {makeItems({Measure::Absolute}, {{{1}}})[0], nullptr}, "Grouper item 1 is null"},
        {"listed twice", {1}, 0, {shared, shared}, "Grouper item 1 is listed twice"},
        {"too few criteria",
         {1, 1},
         0,
         makeItems({Measure::Absolute}, {{{1}}}),
         "Grouper item 0 has 1 criteria for 2 tolerances"},
        {"validators missing",
         {1},
         1,
         makeItems({Measure::Absolute}, {{{1}, 0}, {{1}}}),
         "Grouper item 1 has 0 validators instead of 1"},
        {"null criterion", {1}, 0, {nullCriterion}, "Grouper item 0 has a null criterion"},
        {"not a number",
         {1, 1},
         0,
         makeItems({Measure::Absolute, Measure::Ratio}, {{{1, 1}}, {{2, nan}}}),
         "Criterion 1 of grouper item 1 is not a finite number"},
        {"infinite",
         {1},
         0,
         makeItems({Measure::Ratio}, {{{-infinity}}}),
         "Criterion 0 of grouper item 0 is not a finite number"},
        // Absolute against relative measure would depend on the seed.
        {"another kind",
         {1, 1},
         0,
         {makeItems({Measure::Absolute, Measure::Absolute}, {{{1, 1}}})[0],
          makeItems({Measure::Absolute, Measure::Ratio}, {{{1, 1}}})[0]},
         "Criterion 1 of grouper item 1 is of another kind than item 0's"},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            Grouper grouper(k.items, k.tolerances, k.validatorCount);
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionCore& error) {
            EXPECT_EQ(error.getMessage(), k.message);
        }
        // Still the caller's: deleting them here is the only deletion.
        for (size_t i = 0; i < k.items.size(); ++i)
            if (k.items[i] && std::find(k.items.begin(), k.items.begin() + i, k.items[i]) == k.items.begin() + i)
                delete k.items[i];
    }
}

} // namespace
} // namespace Ormel::Core
