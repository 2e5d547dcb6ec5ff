#pragma once
// One bucket of a spatial index: the localizables it holds, each with the box
// it had when added, and the union of those boxes. Changes take the owning
// index's write lock. The entries sit in one array: a query scans every entry
// of each cell it passes through, and the cells near the root of a large index
// hold thousands (everything that straddles their centre planes), so the scan
// must not chase pointers.

#include "Geom/AABB.h"

#include <cstdint>
#include <vector>

namespace Ormel::Geom {

class Localizable;
class SpacePartitioning;

// A stored localizable with the box it had when it was added.
struct PartitionedEntry {
    AABB box;
    Localizable* localizable;
};

class SpacePartitioningContainer {
public:
    explicit SpacePartitioningContainer(SpacePartitioning* partitioning);
    SpacePartitioningContainer(const SpacePartitioningContainer&) = delete;
    SpacePartitioningContainer& operator=(const SpacePartitioningContainer&) = delete;

    virtual void invalidateSubtreeBox() {}
    virtual ~SpacePartitioningContainer();
    // Empties the lists, destroying the localizables when asked.
    virtual void clear(bool deleteLocalizables);
    virtual AABB getBox() const = 0;
    virtual void addAll(const std::vector<Localizable*>& localizables);
    // The container form adds and accepts.
    virtual bool insert(Localizable* localizable);
    virtual void clear() { clear(false); }
    // Removes the first entry of the localizable; false when it holds none.
    virtual bool remove(Localizable* localizable);
    virtual void afterAdd() {}
    virtual bool removeForUpdate(Localizable* localizable) { return remove(localizable); }

    // Stores the localizable with its current box, registers itself on it,
    // then notifies the index after releasing the lock.
    bool add(Localizable* localizable);
    // The exact union of the stored boxes (recomputed when stale).
    AABB getContentBox();
    // A box that holds every stored box, possibly larger after removals; safe
    // to read under the index's read lock.
    const AABB& getBoundingContentBox() const { return contentBox_; }
    int getCount() const { return count_; }
    SpacePartitioning* getPartitioning() const { return partitioning_; }

    // The entries newest first, the order in which queries meet them.
    struct NewestFirst {
        const std::vector<PartitionedEntry>& entries;
        auto begin() const { return entries.rbegin(); }
        auto end() const { return entries.rend(); }
    };
    NewestFirst getEntries() const { return {entries_}; }

protected:
    // Stores without locking or notifying; the caller holds the write lock.
    void addUnlocked(Localizable* localizable, const AABB& box);
    bool removeUnlocked(Localizable* localizable);

    std::vector<PartitionedEntry> entries_;
    // Grows with every addition; recomputed lazily after a removal, under
    // the write lock only, so that readers never write it.
    AABB contentBox_;
    bool contentBoxStale_ = false;
    std::int32_t count_ = 0;
    SpacePartitioning* partitioning_;
};

} // namespace Ormel::Geom
