#pragma once
// One bucket of a spatial index: the localizables it holds (newest first), the
// boxes they had when added (in step), and the union of those boxes. Changes
// take the owning index's write lock; list nodes come from per-thread pools.

#include "Geom/AABB.h"

#include <cstdint>
#include <vector>

namespace Ormel::Core {
template <typename T> class LinkedList;
}

namespace Ormel::Geom {

class Localizable;
class SpacePartitioning;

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

    // The heads of the two lists, walked in step (newest first).
    const Core::LinkedList<Localizable*>* getLocalizableList() const { return localizables_; }
    const Core::LinkedList<AABB>* getBoxList() const { return boxes_; }

protected:
    // Stores without locking or notifying; the caller holds the write lock.
    void addUnlocked(Localizable* localizable, const AABB& box);
    bool removeUnlocked(Localizable* localizable);

    Core::LinkedList<Localizable*>* localizables_ = nullptr;
    Core::LinkedList<AABB>* boxes_ = nullptr;
    // Grows with every addition; recomputed lazily after a removal, under
    // the write lock only, so that readers never write it.
    AABB contentBox_;
    bool contentBoxStale_ = false;
    std::int32_t count_ = 0;
    SpacePartitioning* partitioning_;
};

} // namespace Ormel::Geom
