#include "Geom/Octree.h"

#include "Geom/DebugTools.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"
#include "Geom/MatrixCache.h"
#include "Geom/OBB.h"
#include "Geom/OctreeNode.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

namespace {

// Every axis thinner than a tenth of the largest extent is widened about its
// middle to exactly that tenth; the empty box becomes the origin.
AABB widened(const AABB& box) {
    if (!box.isValid())
        return AABB(Point3(), Point3());
    AABB out = box;
    const double m = std::max({box.extent(0), box.extent(1), box.extent(2), 0.0});
    for (int axis = 0; axis < 3; ++axis)
        if (box.extent(axis) < 0.1 * m) {
            const double middle = (box.low[axis] + box.high[axis]) / 2;
            out.low[axis] = middle - 0.05 * m;
            out.high[axis] = middle + 0.05 * m;
        }
    return out;
}

bool isFinite(const AABB& box) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(box.low[axis]) || !std::isfinite(box.high[axis]))
            return false;
    return true;
}

AABB unionBox(const std::vector<Localizable*>& localizables) {
    AABB box;
    for (Localizable* localizable : localizables)
        if (localizable != nullptr) {
            const AABB b = localizable->getAABB();
            if (isFinite(b))
                box.add(b);
        }
    return box;
}

// Appends the entries of a subtree with their stored boxes.
void collectEntries(const OctreeNode* node, std::vector<std::pair<Localizable*, AABB>>& out) {
    for (const PartitionedEntry& entry : node->getEntries())
        out.emplace_back(entry.localizable, entry.box);
    for (int i = 0; i < 8; ++i)
        if (const OctreeNode* child = node->getChild(i))
            collectEntries(child, out);
}

void collectLocalizables(const OctreeNode* node, std::vector<Localizable*>& out) {
    for (const PartitionedEntry& entry : node->getEntries())
        out.push_back(entry.localizable);
    for (int i = 0; i < 8; ++i)
        if (const OctreeNode* child = node->getChild(i))
            collectLocalizables(child, out);
}

void drawNode(OctreeNode* node) {
    node->getCell().drawDebug(Point3(1, 1, 1));
    {
        DebugScope boxes("localAABBs");
        for (const PartitionedEntry& entry : node->getEntries())
            entry.box.drawDebug(Point3(0.5, 0, 1));
    }
    DebugScope children("children");
    for (int i = 0; i < 8; ++i) {
        DebugScope child("child");
        if (node->getChild(i) != nullptr)
            drawNode(node->getChild(i));
    }
}

} // namespace

Octree::Octree(const std::vector<Localizable*>& localizables, int capacity, int depth)
    : depth_(depth), capacity_(capacity) {
    const AABB all = unionBox(localizables);
    root_ = new OctreeNode(this, widened(all), static_cast<std::uint8_t>(depth), nullptr);
    overflow_ = new OctreeNode(this, AABB(), 0, nullptr);
    Core::WriteLock lock(getLock());
    mute();
    try {
        grow(all);
        for (Localizable* localizable : localizables)
            if (localizable != nullptr)
                insertUnlocked(localizable);
    } catch (...) {
        unmute();
        throw;
    }
    unmute();
}

Octree::~Octree() {
    {
        Core::WriteLock lock(getLock());
        delete root_;
        delete overflow_;
        root_ = overflow_ = nullptr;
    }
    detachAll();
}

void Octree::clear(bool deleteLocalizables) {
    Core::WriteLock lock(getLock());
    if (root_ != nullptr) {
        root_->clear(deleteLocalizables);
        delete root_;
        root_ = nullptr;
    }
    if (overflow_ != nullptr) {
        overflow_->clear(deleteLocalizables);
        delete overflow_;
        overflow_ = nullptr;
    }
}

AABB Octree::getRootBox() const {
    Core::ReadLock lock(getLock());
    return root_ != nullptr ? root_->getCell() : AABB();
}

void Octree::collectAll(std::vector<Localizable*>& localizables) const {
    Core::ReadLock lock(getLock());
    if (root_ != nullptr)
        collectLocalizables(root_, localizables);
    if (overflow_ != nullptr)
        collectLocalizables(overflow_, localizables);
}

void Octree::grow(const AABB& box) {
    if (!box.isValid() || !isFinite(box))
        return;
    const AABB cell = root_->getCell();
    if (!cell.isValid() || std::fabs(cell.volume()) < 1e-12) {
        // A degenerate cell cannot be split meaningfully: take a new one that
        // holds both the box and the content, and file the content again.
        std::vector<std::pair<Localizable*, AABB>> content;
        collectEntries(root_, content);
        AABB all = box;
        for (const auto& entry : content)
            all.add(entry.second);
        const AABB replacement = widened(all);
        if (!(replacement.low == cell.low && replacement.high == cell.high)) {
            for (int i = 0; i < 8; ++i)
                if (OctreeNode* child = root_->getChild(i)) {
                    delete child;
                    root_->setChild(i, nullptr);
                }
            root_->SpacePartitioningContainer::clear(false);
            root_->setCell(replacement);
            for (const auto& entry : content)
                if (!root_->insert(entry.first))
                    overflow_->add(entry.first);
        }
    }
    for (const Point3& corner : {box.low, box.high}) {
        while (!root_->getCell().contains(corner)) {
            const AABB old = root_->getCell();
            AABB bigger = old;
            for (int axis = 0; axis < 3; ++axis) {
                const double extent = old.extent(axis);
                if (corner[axis] >= old.high[axis])
                    bigger.high[axis] = old.high[axis] + extent;
                else
                    bigger.low[axis] = old.low[axis] - extent;
            }
            auto* parent = new OctreeNode(this, bigger, static_cast<std::uint8_t>(root_->getLevel() + 1), nullptr);
            const int octant = parent->findOctant(old.center());
            parent->setChild(octant < 0 ? 0 : octant, root_);
            root_->setParent(parent);
            root_ = parent;
        }
    }
}

void Octree::insertUnlocked(Localizable* localizable) {
    const AABB box = localizable->getAABB();
    if (isFinite(box))
        grow(box);
    if (!isFinite(box) || !root_->insert(localizable))
        overflow_->add(localizable);
}

void Octree::insert(Localizable* localizable) {
    if (localizable == nullptr)
        throw ExceptionGeom("localizable is null", "", "", 0);
    {
        Core::WriteLock lock(getLock());
        insertUnlocked(localizable);
    }
    notifyChange();
}

void Octree::insertAll(const std::vector<Localizable*>& localizables) {
    for (Localizable* localizable : localizables)
        if (localizable == nullptr)
            throw ExceptionGeom("localizable is null", "", "", 0);
    Core::WriteLock lock(getLock());
    mute();
    try {
        grow(unionBox(localizables));
        for (Localizable* localizable : localizables)
            insertUnlocked(localizable);
    } catch (...) {
        unmute();
        throw;
    }
    unmute();
}

void Octree::drawDebug() {
    Core::ReadLock lock(getLock());
    DebugScope scope("octree root");
    if (root_ != nullptr)
        drawNode(root_);
}

namespace {

struct InterferenceContext {
    const Matrix4* transform;
    MatrixCache* inverse;
    LocalizablePairs* pairs;
};

bool shapeMeets(const AABB& cell, const AABB& shape, const Matrix4* transform) {
    if (transform == nullptr)
        return cell.intersects(shape);
    return shape.isValid() && cell.intersectsOBB(shape.toOBB(*transform));
}

// A localizable (with its box) against a node's subtree; with
// `skipOwnEntries`, against the node's descendants only.
bool localizableAgainstNode(OctreeNode* node, Localizable* localizable, const AABB& box,
                            const InterferenceContext& context, bool skipOwnEntries = false) {
    if (!shapeMeets(node->getCell(), box, context.transform))
        return false;
    bool result = false;
    for (int i = 0; i < 8; ++i)
        if (OctreeNode* child = node->getChild(i)) {
            result = localizableAgainstNode(child, localizable, box, context) || result;
            if (result && context.pairs == nullptr)
                return true;
        }
    if (skipOwnEntries || !shapeMeets(node->getBoundingContentBox(), box, context.transform))
        return result;
    for (const PartitionedEntry& entry : node->getEntries()) {
        if (entry.localizable == localizable || !shapeMeets(entry.box, box, context.transform))
            continue;
        result = entry.localizable->intersects(localizable, context.transform, context.inverse, context.pairs, &box) ||
                 result;
        if (result && context.pairs == nullptr)
            return true;
    }
    return result;
}

bool nodePair(OctreeNode* a, OctreeNode* b, const InterferenceContext& forward, const InterferenceContext& backward) {
    if (!shapeMeets(a->getCell(), b->getCell(), forward.transform))
        return false;
    bool result = false;
    for (int i = 0; i < 8; ++i) {
        OctreeNode* ca = a->getChild(i);
        if (ca == nullptr)
            continue;
        for (int j = 0; j < 8; ++j)
            if (OctreeNode* cb = b->getChild(j)) {
                result = nodePair(ca, cb, forward, backward) || result;
                if (result && forward.pairs == nullptr)
                    return true;
            }
    }
    if (a->getCount() > 0 && shapeMeets(a->getBoundingContentBox(), b->getCell(), forward.transform)) {
        // A's entries against B's subtree, seen from B's side.
        LocalizablePairs local;
        for (const PartitionedEntry& entry : a->getEntries()) {
            InterferenceContext swapped = backward;
            swapped.pairs = forward.pairs != nullptr ? &local : nullptr;
            result = localizableAgainstNode(b, entry.localizable, entry.box, swapped) || result;
            if (result && forward.pairs == nullptr)
                return true;
        }
        for (auto& pair : local)
            forward.pairs->push_back({pair.second, pair.first});
    }
    if (b->getCount() > 0 && shapeMeets(a->getCell(), b->getBoundingContentBox(), forward.transform)) {
        for (const PartitionedEntry& entry : b->getEntries()) {
            // A's own entries met B's in the pass above: each pair once.
            result = localizableAgainstNode(a, entry.localizable, entry.box, forward, true) || result;
            if (result && forward.pairs == nullptr)
                return true;
        }
    }
    return result;
}

} // namespace

bool Octree::intersects(Octree* other, const Matrix4* transform, MatrixCache* inverse, LocalizablePairs* pairs) {
    if (other == this || other == nullptr || root_ == nullptr || other->root_ == nullptr)
        return false;
    Matrix4 inverseMatrix;
    MatrixCache forwardCache(transform != nullptr ? *transform : Matrix4());
    if (transform != nullptr) {
        MatrixCache local;
        MatrixCache* cache = inverse != nullptr ? inverse : &local;
        cache->refreshInverse(*transform);
        inverseMatrix = cache->get();
    }
    const InterferenceContext forward{transform, inverse, pairs};
    const InterferenceContext backward{transform != nullptr ? &inverseMatrix : nullptr,
                                       transform != nullptr ? &forwardCache : nullptr, pairs};
    return nodePair(root_, other->root_, forward, backward);
}

bool Octree::intersects(Localizable* localizable, const Matrix4* transform, MatrixCache* inverse,
                        LocalizablePairs* pairs, const AABB* box) {
    if (root_ == nullptr || localizable == nullptr)
        return false;
    const AABB shape = box != nullptr ? *box : localizable->getAABB();
    return localizableAgainstNode(root_, localizable, shape, InterferenceContext{transform, inverse, pairs});
}

} // namespace Ormel::Geom
