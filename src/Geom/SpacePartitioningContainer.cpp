#include "Geom/SpacePartitioningContainer.h"

#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Geom/Localizable.h"
#include "Geom/SpacePartitioning.h"

#include <iterator>

namespace Ormel::Geom {

namespace {

bool sessionIsClearing() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isResetting();
}

} // namespace

SpacePartitioningContainer::SpacePartitioningContainer(SpacePartitioning* partitioning)
    : partitioning_(partitioning) {}

SpacePartitioningContainer::~SpacePartitioningContainer() {
    SpacePartitioningContainer::clear(false);
}

void SpacePartitioningContainer::clear(bool deleteLocalizables) {
    const bool clearing = sessionIsClearing();
    // Newest first, as they were added; the array is emptied before anything
    // is deleted, since a deleted localizable may reach back into the index.
    std::vector<PartitionedEntry> entries;
    entries.swap(entries_);
    count_ = 0;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!clearing)
            entry->localizable->removeObserver(this);
        if (deleteLocalizables)
            delete entry->localizable;
    }
    contentBox_ = AABB();
    contentBoxStale_ = false;
}

void SpacePartitioningContainer::addAll(const std::vector<Localizable*>& localizables) {
    for (Localizable* localizable : localizables)
        add(localizable);
}

bool SpacePartitioningContainer::insert(Localizable* localizable) {
    return add(localizable);
}

bool SpacePartitioningContainer::add(Localizable* localizable) {
    const AABB box = localizable->getAABB();
    {
        Core::WriteLock lock(partitioning_->getLock());
        addUnlocked(localizable, box);
        afterAdd();
    }
    partitioning_->notifyChange();
    return true;
}

void SpacePartitioningContainer::addUnlocked(Localizable* localizable, const AABB& box) {
    entries_.push_back({box, localizable});
    contentBox_.add(box);
    ++count_;
    localizable->addObserver(this);
}

bool SpacePartitioningContainer::remove(Localizable* localizable) {
    Core::WriteLock lock(partitioning_->getLock());
    return removeUnlocked(localizable);
}

bool SpacePartitioningContainer::removeUnlocked(Localizable* localizable) {
    // The newest entry of the localizable goes; the others keep their order.
    auto entry = entries_.rbegin();
    while (entry != entries_.rend() && entry->localizable != localizable)
        ++entry;
    if (entry == entries_.rend())
        return false;
    entries_.erase(std::next(entry).base());
    --count_;
    // The content box stays a valid bound; it is tightened on request.
    if (count_ == 0) {
        contentBox_ = AABB();
        contentBoxStale_ = false;
    } else {
        contentBoxStale_ = true;
    }
    if (!sessionIsClearing())
        localizable->removeObserver(this);
    return true;
}

AABB SpacePartitioningContainer::getContentBox() {
    Core::WriteLock lock(partitioning_->getLock());
    if (contentBoxStale_) {
        AABB box;
        for (const PartitionedEntry& entry : entries_)
            box.add(entry.box);
        contentBox_ = box;
        contentBoxStale_ = false;
    }
    return contentBox_;
}

} // namespace Ormel::Geom
