#include "Core/Utilities/MultiCriteriaGrouper.h"

#include "Core/Exception.h"
#include "Core/Events/Progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <typeinfo>
#include <unordered_set>

namespace Ormel::Core {

namespace {

constexpr double notComparable = std::numeric_limits<double>::quiet_NaN();

// Magnitudes at or below this are zero up to rounding (the volume of a flat
// part): two of them are equal, not 0 / 0.
constexpr double zeroMagnitude = 1e-12;

// |a - b| over the larger magnitude. For two values of the same sign this is
// (larger - smaller) / larger; the magnitude keeps it from turning negative
// (and so within every tolerance) for negative values. Symmetric, so the
// result does not depend on which item is the seed.
double relativeGap(double a, double b) {
    const double larger = std::max(std::fabs(a), std::fabs(b));
    if (larger <= zeroMagnitude)
        return 0.0;
    return std::fabs(b - a) / larger;
}

int32_t progressSteps(size_t count) {
    return static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
}

unsigned long long asULL(size_t value) {
    return static_cast<unsigned long long>(value);
}

} // namespace

double MultiCriteriaGrouper::DoubleCriterion::difference(const Criterion& other) const {
    const auto* that = dynamic_cast<const DoubleCriterion*>(&other);
    return that != nullptr ? value - that->value : notComparable;
}

double MultiCriteriaGrouper::DoubleCriterion::relativeDifference(const Criterion& other) const {
    const auto* that = dynamic_cast<const DoubleCriterion*>(&other);
    return that != nullptr ? relativeGap(that->value, value) : notComparable;
}

double MultiCriteriaGrouper::IntCriterion::difference(const Criterion& other) const {
    const auto* that = dynamic_cast<const IntCriterion*>(&other);
    // In 64 bits: the 32-bit difference of far-apart values would wrap and
    // reverse their order.
    return that != nullptr ? static_cast<double>(static_cast<int64_t>(value) - that->value) : notComparable;
}

double MultiCriteriaGrouper::IntCriterion::relativeDifference(const Criterion& other) const {
    const auto* that = dynamic_cast<const IntCriterion*>(&other);
    return that != nullptr ? relativeGap(static_cast<double>(that->value), static_cast<double>(value))
                           : notComparable;
}

MultiCriteriaGrouper::Item::Item(std::vector<Criterion*> criteria, std::vector<Validator*> validators,
                                 void* payload)
    : criteria(std::move(criteria)), validators(std::move(validators)), payload(payload) {
    ranks.resize(this->criteria.size());
}

MultiCriteriaGrouper::Item::~Item() {
    for (Criterion* criterion : criteria)
        delete criterion;
    for (Validator* validator : validators)
        delete validator;
}

MultiCriteriaGrouper::MultiCriteriaGrouper(const std::vector<Item*>& items, const std::vector<double>& tolerances,
                                           uint64_t validatorCount)
    : validatorCount_(validatorCount), tolerances_(tolerances) {
    checkItems(items);
    // Should anything below throw, no destructor runs and the items stay the
    // caller's.
    items_ = items;
    Progress progress(2, "");
    sortItems();
    groupItems();
}

MultiCriteriaGrouper::~MultiCriteriaGrouper() {
    for (Item* item : items_)
        delete item;
}

void MultiCriteriaGrouper::checkItems(const std::vector<Item*>& items) const {
    std::unordered_set<const Item*> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item* item = items[i];
        if (item == nullptr)
            throw ExceptionCore("Grouper item %llu is null", "", "", 0, asULL(i));
        if (!seen.insert(item).second)
            throw ExceptionCore("Grouper item %llu is listed twice", "", "", 0, asULL(i));
        if (item->criteria.size() != tolerances_.size())
            throw ExceptionCore("Grouper item %llu has %llu criteria for %llu tolerances", "", "", 0, asULL(i),
                                asULL(item->criteria.size()), asULL(tolerances_.size()));
        if (item->validators.size() != validatorCount_)
            throw ExceptionCore("Grouper item %llu has %llu validators instead of %llu", "", "", 0, asULL(i),
                                asULL(item->validators.size()), static_cast<unsigned long long>(validatorCount_));
        if (std::find(item->criteria.begin(), item->criteria.end(), nullptr) != item->criteria.end())
            throw ExceptionCore("Grouper item %llu has a null criterion", "", "", 0, asULL(i));
        if (std::find(item->validators.begin(), item->validators.end(), nullptr) != item->validators.end())
            throw ExceptionCore("Grouper item %llu has a null validator", "", "", 0, asULL(i));
    }
    // Values that compare with nothing (not a number, infinite) would break
    // the sorted orders and the scans that rely on them; criteria of different
    // kinds at one position would make similarity depend on the seed.
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t c = 0; c < tolerances_.size(); ++c) {
            const Criterion& criterion = *items[i]->criteria[c];
            if (!std::isfinite(criterion.difference(criterion)))
                throw ExceptionCore("Criterion %llu of grouper item %llu is not a finite number", "", "", 0,
                                    asULL(c), asULL(i));
            if (typeid(criterion) != typeid(*items[0]->criteria[c]))
                throw ExceptionCore("Criterion %llu of grouper item %llu is of another kind than item 0's", "", "",
                                    0, asULL(c), asULL(i));
        }
    }
}

void MultiCriteriaGrouper::sortItems() {
    const size_t criterionCount = tolerances_.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        Item* item = items_[i];
        item->index = i;
        item->ranks.assign(criterionCount, 0);
        item->passCount = 0;
        item->grouped = false;
    }

    Progress progress(progressSteps(criterionCount), "");
    sortedOrders_.assign(criterionCount, {});
    for (size_t c = 0; c < criterionCount; ++c) {
        progress.advance();
        // Equal or incomparable values fall back on the index. A multiset
        // keeps every item even when a caller's criterion is inconsistent.
        const auto less = [c](const Item* x, const Item* y) {
            const double d = x->criteria[c]->difference(*y->criteria[c]);
            if (d < 0)
                return true;
            if (d > 0)
                return false;
            return x->index < y->index;
        };
        std::multiset<Item*, decltype(less)> ordered(less);
        for (Item* item : items_)
            ordered.insert(item);
        std::vector<Item*>& order = sortedOrders_[c];
        order.reserve(items_.size());
        for (Item* item : ordered) {
            item->ranks[c] = order.size();
            order.push_back(item);
        }
    }
}

void MultiCriteriaGrouper::groupItems() {
    Progress progress(progressSteps(items_.size()), "");
    std::vector<Item*> candidates;
    for (Item* item : items_) {
        progress.advance();
        if (!item->grouped)
            makeGroup(item, candidates);
    }
}

uint64_t MultiCriteriaGrouper::scan(Item* seed, size_t criterion, bool upwards, std::vector<Item*>& candidates) {
    const std::vector<Item*>& order = sortedOrders_[criterion];
    const Criterion& reference = *seed->criteria[criterion];
    const bool ratio = reference.isRatio();
    const double tolerance = tolerances_[criterion];
    // The items' values are finite and comparable (checked on entry); a
    // distance that is still not a number counts as beyond the tolerance.
    const auto beyond = [&](const Item* item) {
        const Criterion& value = *item->criteria[criterion];
        const double distance = ratio ? value.relativeDifference(reference) : std::fabs(value.difference(reference));
        return !(distance <= tolerance);
    };

    const uint64_t rank = seed->ranks[criterion];
    uint64_t found = 0;
    for (uint64_t k = 1;; ++k) {
        if (upwards ? k >= order.size() - rank : k > rank)
            break;
        Item* item = order[upwards ? rank + k : rank - k];
        // Items that failed an earlier criterion are passed without measuring
        // them, so every hundredth step measures regardless: the scan ends at
        // most 99 positions past the tolerance band.
        const bool periodic = k % 100 == 1;
        if (periodic && beyond(item))
            break;
        if (item->passCount < criterion)
            continue;
        if (!periodic && beyond(item))
            break;
        if (item->grouped || item->index < seed->index)
            continue;
        ++found;
        if (++item->passCount == 1)
            candidates.push_back(item);
    }
    return found;
}

void MultiCriteriaGrouper::makeGroup(Item* seed, std::vector<Item*>& candidates) {
    const size_t criterionCount = tolerances_.size();
    for (size_t c = 0; c < criterionCount; ++c) {
        // Both directions, the first criterion included: an item that sorts
        // below the seed but comes later in the list is met only downwards,
        // and would otherwise never be grouped with the seed.
        uint64_t found = scan(seed, c, false, candidates);
        found += scan(seed, c, true, candidates);
        if (found == 0)
            break;
    }

    // Pass counts go back to 0 before any validator runs, so a throwing
    // validator leaves none behind.
    std::vector<Item*> passed;
    for (Item* candidate : candidates) {
        const uint64_t passes = candidate->passCount;
        candidate->passCount = 0;
        if (passes == criterionCount)
            passed.push_back(candidate);
    }
    candidates.clear();

    Group group{seed};
    for (Item* candidate : passed) {
        bool accepted = true;
        for (uint64_t v = 0; v < validatorCount_ && accepted; ++v)
            accepted = seed->validators[v]->validate(*candidate->validators[v]);
        if (accepted)
            group.push_back(candidate);
    }
    // A seed left alone forms no group and may still join a later one.
    if (group.size() < 2)
        return;
    for (Item* member : group)
        member->grouped = true;
    groups_.push_back(std::move(group));
}

} // namespace Ormel::Core
