#pragma once
// A cell of an octree: a container with a box, a level (how many more times
// it may split), a parent and up to eight children. Octant i takes the lower
// half of the cell on x when bit 0 is set, on y for bit 1, on z for bit 2, and
// the upper half otherwise: octant 0 is the upper half on every axis.

#include "Geom/SpacePartitioningContainer.h"

#include <cstdint>

namespace Ormel::Geom {

class Octree;

class OctreeNode : public SpacePartitioningContainer {
public:
    OctreeNode(Octree* octree, const AABB& cell, std::uint8_t level, OctreeNode* parent);
    ~OctreeNode() override;

    // Empties itself and destroys its subtree.
    void clear(bool deleteLocalizables) override;
    AABB getBox() const override { return cell_; }
    // Routes the localizable into the deepest node whose cell holds its box;
    // false when this cell does not hold it.
    bool insert(Localizable* localizable) override;
    // Splits a full childless node: entries that fit one octant move down.
    void afterAdd() override;

    AABB getOctantBox(int i) const;
    // The first octant whose box holds the box (or point); -1 for none.
    int findOctant(const AABB& box) const;
    int findOctant(const Point3& point) const;
    OctreeNode* getOrCreateChild(int i);

    const AABB& getCell() const { return cell_; }
    // Replaces the cell of a root whose cell was degenerate.
    void setCell(const AABB& cell) { cell_ = cell; }
    std::uint8_t getLevel() const { return level_; }
    OctreeNode* getParent() const { return parent_; }
    void setParent(OctreeNode* parent) { parent_ = parent; }
    OctreeNode* getChild(int i) const { return children_[i]; }
    void setChild(int i, OctreeNode* child) { children_[i] = child; }
    bool hasChildren() const;
    // Detaches the children without destroying them.
    void releaseChildren();

private:
    bool insertBox(Localizable* localizable, const AABB& box);

    AABB cell_;
    std::uint8_t level_;
    OctreeNode* parent_;
    OctreeNode* children_[8] = {};
};

} // namespace Ormel::Geom
