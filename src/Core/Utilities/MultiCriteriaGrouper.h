#pragma once
// Sorts items into groups of mutually similar items. Each item carries numeric
// criteria, one tolerance per criterion, and validators for a final pairwise
// test. Rather than comparing every pair, the grouper sorts the items once per
// criterion and, for each seed, scans only the seed's neighbourhood in each
// sorted order, stopping once the tolerance is exceeded.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace Ormel::Core {

class MultiCriteriaGrouper {
public:
    class Criterion {
    public:
        virtual ~Criterion() = default;
        // This value minus the other's; NaN when the two cannot be compared
        // (criteria of different kinds).
        virtual double difference(const Criterion& other) const = 0;
        // The gap between the two values relative to the larger magnitude: 0
        // for equal values and for two values that are both zero (magnitudes
        // up to 1e-12), NaN for criteria of different kinds.
        virtual double relativeDifference(const Criterion& other) const = 0;
        // Whether a seed measures its neighbours by relative difference.
        virtual bool isRatio() const { return false; }
    };

    // Measured by absolute difference.
    class DoubleCriterion : public Criterion {
    public:
        explicit DoubleCriterion(double value) : value(value) {}
        double difference(const Criterion& other) const override;
        double relativeDifference(const Criterion& other) const override;

        double value;
    };

    // Measured by relative difference.
    class DoubleRatioCriterion : public DoubleCriterion {
    public:
        explicit DoubleRatioCriterion(double value) : DoubleCriterion(value) {}
        bool isRatio() const override { return true; }
    };

    // Integer criteria are only used as ratios (IntRatioCriterion).
    class IntCriterion : public Criterion {
    public:
        // Exact for every pair of 32-bit values (no wrap-around).
        double difference(const Criterion& other) const override;
        double relativeDifference(const Criterion& other) const override;

        int32_t value;

    protected:
        explicit IntCriterion(int32_t value) : value(value) {}
    };

    class IntRatioCriterion : public IntCriterion {
    public:
        explicit IntRatioCriterion(int32_t value) : IntCriterion(value) {}
        bool isRatio() const override { return true; }
    };

    // The caller's final pairwise test between a seed and a candidate.
    class Validator {
    public:
        virtual ~Validator() = default;
        virtual bool validate(const Validator& other) const = 0;
    };

    class Item {
    public:
        Item() = default;
        // Takes the criteria (one per tolerance, in the tolerances' order) and
        // the validators (as many as the grouper's validator count).
        Item(std::vector<Criterion*> criteria, std::vector<Validator*> validators, void* payload = nullptr);
        // Deletes the item's criteria and validators.
        ~Item();
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;

        // Owned by the item.
        std::vector<Criterion*> criteria;
        std::vector<Validator*> validators;
        // The item's position in each sorted order, filled by the grouper.
        std::vector<uint64_t> ranks;
        // Position in the grouper's item list, set by the grouper.
        uint64_t index = 0;
        // The caller's object; the grouper never touches it.
        void* payload = nullptr;
        // Scratch counter of the criteria passed for the current seed; 0
        // between seeds.
        uint64_t passCount = 0;
        bool grouped = false;
    };

    using Group = std::list<Item*>;

    // Takes the items and groups them at once, under a progress of two steps
    // (sorting, grouping). Throws ExceptionCore, before taking the items, when
    // an item is null, lacks a criterion or a validator, or has more of them
    // than the tolerances and the validator count call for, or when a
    // criterion's value is not finite or its class differs from the first
    // item's criterion at the same position. If the grouping itself throws (a
    // criterion or validator of the caller), the items stay the caller's as
    // well.
    MultiCriteriaGrouper(const std::vector<Item*>& items, const std::vector<double>& tolerances,
                         uint64_t validatorCount);
    // Deletes the items with their criteria and validators.
    ~MultiCriteriaGrouper();
    MultiCriteriaGrouper(const MultiCriteriaGrouper&) = delete;
    MultiCriteriaGrouper& operator=(const MultiCriteriaGrouper&) = delete;

    // Each group: the seed first, then the accepted items in the order found.
    // Groups are in the order of their seeds' indices; every group holds at
    // least two items.
    const std::list<Group>& getGroups() const { return groups_; }
    const std::vector<Item*>& getItems() const { return items_; }
    // The items sorted by criterion c (ties and incomparable pairs by index).
    const std::vector<Item*>& getSortedOrder(std::size_t criterion) const { return sortedOrders_.at(criterion); }
    const std::vector<double>& getTolerances() const { return tolerances_; }
    uint64_t getValidatorCount() const { return validatorCount_; }

private:
    void checkItems(const std::vector<Item*>& items) const;
    void sortItems();
    void groupItems();
    void makeGroup(Item* seed, std::vector<Item*>& candidates);
    // Marks the candidates g of criterion c met around the seed in one
    // direction; returns how many it marked.
    uint64_t scan(Item* seed, std::size_t criterion, bool upwards, std::vector<Item*>& candidates);

    uint64_t validatorCount_;
    std::vector<double> tolerances_;
    std::vector<std::vector<Item*>> sortedOrders_;
    std::vector<Item*> items_;
    std::list<Group> groups_;
};

} // namespace Ormel::Core
