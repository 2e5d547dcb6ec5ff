#include "Geom/OctreeNode.h"

#include "Geom/Localizable.h"
#include "Geom/Octree.h"

#include <utility>
#include <vector>

namespace Ormel::Geom {

OctreeNode::OctreeNode(Octree* octree, const AABB& cell, std::uint8_t level, OctreeNode* parent)
    : SpacePartitioningContainer(octree), cell_(cell), level_(level), parent_(parent) {}

OctreeNode::~OctreeNode() {
    OctreeNode::clear(false);
}

void OctreeNode::clear(bool deleteLocalizables) {
    SpacePartitioningContainer::clear(deleteLocalizables);
    for (OctreeNode*& child : children_) {
        if (child == nullptr)
            continue;
        child->clear(deleteLocalizables);
        delete child;
        child = nullptr;
    }
}

bool OctreeNode::hasChildren() const {
    for (OctreeNode* child : children_)
        if (child != nullptr)
            return true;
    return false;
}

void OctreeNode::releaseChildren() {
    for (OctreeNode*& child : children_)
        child = nullptr;
}

AABB OctreeNode::getOctantBox(int i) const {
    if (children_[i] != nullptr)
        return children_[i]->cell_;
    const Point3 c = cell_.center();
    AABB box;
    for (int axis = 0; axis < 3; ++axis) {
        const bool lower = (i >> axis) & 1;
        box.low[axis] = lower ? cell_.low[axis] : c[axis];
        box.high[axis] = lower ? c[axis] : cell_.high[axis];
    }
    return box;
}

int OctreeNode::findOctant(const AABB& box) const {
    for (int i = 0; i < 8; ++i)
        if (getOctantBox(i).contains(box))
            return i;
    return -1;
}

int OctreeNode::findOctant(const Point3& point) const {
    for (int i = 0; i < 8; ++i)
        if (getOctantBox(i).contains(point))
            return i;
    return -1;
}

OctreeNode* OctreeNode::getOrCreateChild(int i) {
    if (children_[i] == nullptr)
        children_[i] = new OctreeNode(static_cast<Octree*>(partitioning_), getOctantBox(i),
                                      static_cast<std::uint8_t>(level_ - 1), this);
    return children_[i];
}

bool OctreeNode::insert(Localizable* localizable) {
    return insertBox(localizable, localizable->getAABB());
}

bool OctreeNode::insertBox(Localizable* localizable, const AABB& box) {
    if (!cell_.contains(box))
        return false;
    OctreeNode* node = this;
    for (;;) {
        const int i = node->hasChildren() ? node->findOctant(box) : -1;
        if (i < 0)
            return node->add(localizable);
        node = node->getOrCreateChild(i);
    }
}

void OctreeNode::afterAdd() {
    if (hasChildren() || count_ <= static_cast<Octree*>(partitioning_)->getCapacity() || level_ == 0)
        return;
    // Newest first, the entries that fit an octant move down; the others
    // keep their order.
    std::vector<std::pair<int, Localizable*>> moving;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (const int i = findOctant(entry->localizable->getAABB()); i >= 0)
            moving.emplace_back(i, entry->localizable);
    for (const auto& [i, localizable] : moving) {
        getOrCreateChild(i)->insert(localizable);
        remove(localizable);
    }
}

} // namespace Ormel::Geom
