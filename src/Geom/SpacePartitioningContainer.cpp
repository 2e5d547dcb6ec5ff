#include "Geom/SpacePartitioningContainer.h"

#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/ReferenceList.h"
#include "Geom/Localizable.h"
#include "Geom/SpacePartitioning.h"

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
    while (localizables_ != nullptr) {
        Core::LinkedList<Localizable*>* node = localizables_;
        localizables_ = node->next;
        Localizable* localizable = node->value;
        delete node;
        --count_;
        if (!clearing)
            localizable->removeObserver(this);
        if (deleteLocalizables)
            delete localizable;
    }
    Core::clearLinkedList(boxes_);
    count_ = 0;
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
    auto* boxNode = new Core::LinkedList<AABB>(box);
    Core::LinkedList<Localizable*>* node;
    try {
        node = new Core::LinkedList<Localizable*>(localizable);
    } catch (...) {
        delete boxNode;
        throw;
    }
    node->next = localizables_;
    localizables_ = node;
    boxNode->next = boxes_;
    boxes_ = boxNode;
    contentBox_.add(box);
    ++count_;
    localizable->addObserver(this);
}

bool SpacePartitioningContainer::remove(Localizable* localizable) {
    Core::WriteLock lock(partitioning_->getLock());
    return removeUnlocked(localizable);
}

bool SpacePartitioningContainer::removeUnlocked(Localizable* localizable) {
    Core::LinkedList<Localizable*>** link = &localizables_;
    Core::LinkedList<AABB>** boxLink = &boxes_;
    while (*link != nullptr && (*link)->value != localizable) {
        link = &(*link)->next;
        boxLink = &(*boxLink)->next;
    }
    if (*link == nullptr)
        return false;
    Core::LinkedList<Localizable*>* node = *link;
    Core::LinkedList<AABB>* boxNode = *boxLink;
    *link = node->next;
    *boxLink = boxNode->next;
    delete node;
    delete boxNode;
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
        for (const Core::LinkedList<AABB>* node = boxes_; node != nullptr; node = node->next)
            box.add(node->value);
        contentBox_ = box;
        contentBoxStale_ = false;
    }
    return contentBox_;
}

} // namespace Ormel::Geom
