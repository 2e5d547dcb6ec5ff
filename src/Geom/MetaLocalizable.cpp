#include "Geom/MetaLocalizable.h"

#include "Core/Exception.h"
#include "Core/Threads/RWMutex.h"
#include "Geom/AABB.h"
#include "Geom/LocalFrame.h"
#include "Geom/MatrixCache.h"
#include "Geom/Octree.h"
#include "Geom/Segment.h"
#include "Geom/Sphere.h"
#include "Geom/Transformable.h"

#include <memory>
#include <optional>

namespace Ormel::Geom {

namespace {

// Queries of the index take a non-negative count as a limit; here zero or
// less means none.
int indexCount(int maxCount) {
    return maxCount > 0 ? maxCount : -1;
}

// Puts the composite in front of the path of every hit added since `from`.
void prefixPaths(LocalizableHits& hits, std::size_t from, Localizable* composite) {
    for (std::size_t i = from; i < hits.size(); ++i)
        hits[i].path.insert(hits[i].path.begin(), composite);
}

Octree* asOctree(SpacePartitioning* partitioning) {
    if (partitioning == nullptr || partitioning->getPartitioningType() != 0)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    return static_cast<Octree*>(partitioning);
}

} // namespace

class MetaLocalizable::ReadGuard {
public:
    explicit ReadGuard(MetaLocalizable* composite) : lock_(composite->getRWMutex()) {
        for (;;) {
            lock_->readLock();
            partitioning_ = composite->partitioning_.load();
            if (partitioning_ != nullptr)
                return;
            lock_->readUnlock();
            Core::WriteLock write(*lock_);
            composite->buildPartitioningUnlocked();
        }
    }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
    ~ReadGuard() { lock_->readUnlock(); }

    SpacePartitioning* operator->() const { return partitioning_; }
    SpacePartitioning* get() const { return partitioning_; }

private:
    Core::RWMutex* lock_;
    SpacePartitioning* partitioning_ = nullptr;
};

namespace {

// Runs a collecting query of the index inside the composite's filter scope
// and puts the composite in front of every path it adds.
template <typename Query>
bool collectThrough(MetaLocalizable* composite, LocalizableFilter* filter, LocalizableHits& hits,
                    Query&& query) {
    FilterScope scope(filter, composite);
    if (!scope.proceeds())
        return false;
    MetaLocalizable::ReadGuard partitioning(composite);
    const std::size_t before = hits.size();
    query(partitioning.get());
    prefixPaths(hits, before, composite);
    return hits.size() > before;
}

// The same for the nearest-hit queries: the hit found gets the composite in
// front of its path.
template <typename Query>
LocalizableHit nearestThrough(MetaLocalizable* composite, LocalizableFilter* filter, Query&& query) {
    FilterScope scope(filter, composite);
    if (!scope.proceeds())
        return {};
    MetaLocalizable::ReadGuard partitioning(composite);
    LocalizableHit hit = query(partitioning.get());
    if (hit.localizable == nullptr)
        return {};
    hit.path.insert(hit.path.begin(), composite);
    return hit;
}

} // namespace

MetaLocalizable::~MetaLocalizable() {
    notifyObservers();
    if (Core::RWMutex* rw = rwMutex_.load()) {
        {
            Core::WriteLock write(*rw);
            if (SpacePartitioning* partitioning = partitioning_.exchange(nullptr)) {
                partitioning->detach(this, false);
                partitioning->clear(false);
                delete partitioning;
            }
        }
        invalidate();
        delete rw;
    }
}

Core::RWMutex* MetaLocalizable::getRWMutex() {
    if (Core::RWMutex* rw = rwMutex_.load())
        return rw;
    Core::ThreadLock lock(creationMutex_);
    if (rwMutex_.load() == nullptr)
        rwMutex_.store(new Core::RWMutex());
    return rwMutex_.load();
}

void MetaLocalizable::buildPartitioningUnlocked() {
    if (partitioning_.load() != nullptr)
        return;
    std::vector<Localizable*> parts;
    getParts(parts);
    auto octree = std::make_unique<Octree>(parts, leafCapacity_, 10);
    octree->attach(this);
    partitioning_.store(octree.release());
}

void MetaLocalizable::buildPartitioning() {
    Core::WriteLock write(*getRWMutex());
    buildPartitioningUnlocked();
}

void MetaLocalizable::buildPartitioningDeep() {
    SpacePartitioning* partitioning = nullptr;
    {
        Core::WriteLock write(*getRWMutex());
        buildPartitioningUnlocked();
        partitioning = partitioning_.load();
    }
    partitioning->buildNestedPartitionings();
}

void MetaLocalizable::dropPartitioning(bool deleteParts) {
    if (Core::RWMutex* rw = rwMutex_.load()) {
        Core::WriteLock write(*rw);
        if (SpacePartitioning* partitioning = partitioning_.exchange(nullptr)) {
            partitioning->detach(this, true);
            partitioning->clear(deleteParts);
            delete partitioning;
        }
    }
    invalidate();
}

void MetaLocalizable::partAdded(Localizable* part) {
    if (Core::RWMutex* rw = rwMutex_.load()) {
        Core::ReadLock read(*rw);
        if (SpacePartitioning* partitioning = partitioning_.load())
            partitioning->insert(part);
    }
    invalidate();
}

void MetaLocalizable::partsAdded(const std::vector<Localizable*>& parts) {
    if (Core::RWMutex* rw = rwMutex_.load()) {
        Core::ReadLock read(*rw);
        if (SpacePartitioning* partitioning = partitioning_.load())
            partitioning->insertAll(parts);
    }
    invalidate();
}

void MetaLocalizable::partRemoved(Localizable* part) {
    if (Core::RWMutex* rw = rwMutex_.load()) {
        Core::ReadLock read(*rw);
        if (SpacePartitioning* partitioning = partitioning_.load())
            partitioning->remove(part);
    }
    invalidate();
}

void MetaLocalizable::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage*) {
    if (emitter != nullptr && emitter == partitioning_.load())
        invalidate();
}

AABB MetaLocalizable::computeAABB() const {
    std::vector<Localizable*> parts;
    getParts(parts);
    AABB box;
    for (Localizable* part : parts)
        box.add(part->getLocalizable()->getAABB());
    return box;
}

Point3 MetaLocalizable::getClosestPoint(const Point3& point) {
    ReadGuard partitioning(this);
    Point3 closest;
    partitioning->findNearest(point, nullptr, nullptr, &closest, nullptr);
    return closest;
}

Point3 MetaLocalizable::getClosestPointParams(const Point3& point, Point3& params) {
    ReadGuard partitioning(this);
    Point3 closest;
    partitioning->findNearest(point, nullptr, nullptr, &closest, &params);
    return closest;
}

bool MetaLocalizable::intersectLine(const Ray& line, double* t, double tolerance, Point3* params) {
    ReadGuard partitioning(this);
    double best = 1e12;
    const LocalizableHit hit = partitioning->findFirstAlongLine(line, nullptr, &best, tolerance, params);
    if (hit.localizable == nullptr)
        return false;
    if (t != nullptr)
        *t = best;
    return true;
}

bool MetaLocalizable::intersectRay(const Ray& ray, double* t, double tolerance, Point3* params) {
    ReadGuard partitioning(this);
    double best = 1e12;
    const LocalizableHit hit = partitioning->findFirstAlongRay(ray, nullptr, &best, tolerance, params);
    if (hit.localizable == nullptr)
        return false;
    if (t != nullptr)
        *t = best;
    return true;
}

bool MetaLocalizable::intersectSegment(const Segment& segment, double* t) {
    ReadGuard partitioning(this);
    LocalizableHits hits;
    std::vector<double> parameters;
    partitioning->collectAlongSegment(segment, hits, nullptr, &parameters, -1);
    if (hits.empty())
        return false;
    if (t != nullptr) {
        if (parameters.empty())
            throw ExceptionCore("empty values", "", "", 0);
        double smallest = parameters.front();
        for (const double value : parameters)
            if (value < smallest)
                smallest = value;
        *t = smallest;
    }
    return true;
}

bool MetaLocalizable::intersectsAABB(const AABB& box) {
    ReadGuard partitioning(this);
    LocalizableHits hits;
    partitioning->collectInBox(box, hits, nullptr, 1);
    return !hits.empty();
}

bool MetaLocalizable::intersectsSphere(const Sphere& sphere, double* distance, Point3* point,
                                       Point3* params) {
    ReadGuard partitioning(this);
    LocalizableHits hits;
    if (distance == nullptr && point == nullptr && params == nullptr) {
        partitioning->collectInSphere(sphere, hits, nullptr, nullptr, nullptr, nullptr, 1);
        return !hits.empty();
    }
    std::vector<double> distances;
    std::vector<Point3> points;
    std::vector<Point3> details;
    partitioning->collectInSphere(sphere, hits, nullptr, &distances, &points,
                                  params != nullptr ? &details : nullptr, -1);
    std::optional<std::size_t> best;
    double bestDistance = 1e12;
    for (std::size_t i = 0; i < distances.size(); ++i)
        if (distances[i] < bestDistance) {
            bestDistance = distances[i];
            best = i;
        }
    if (!best)
        return false;
    if (distance != nullptr)
        *distance = bestDistance;
    if (point != nullptr && *best < points.size())
        *point = points[*best];
    if (params != nullptr && *best < details.size())
        *params = details[*best];
    return true;
}

Point3 MetaLocalizable::findClosestPoint(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                                         double maxDistance, Point3* params) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return {};
    ReadGuard partitioning(this);
    double limit = maxDistance;
    Point3 closest;
    hit = partitioning->findNearest(point, filter, maxDistance < 0 ? nullptr : &limit, &closest, params);
    hit.path.insert(hit.path.begin(), this);
    return hit.localizable != nullptr ? closest : Point3();
}

bool MetaLocalizable::collectLineHits(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                                      std::vector<double>* distances, double tolerance,
                                      std::vector<Point3>* params) {
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectAlongLine(line, hits, filter, distances, 1, -1, tolerance, params);
    });
}

bool MetaLocalizable::collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                     std::vector<double>* distances, double tolerance,
                                     std::vector<Point3>* params, int maxCount) {
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectAlongRay(ray, hits, filter, distances, indexCount(maxCount), -1, tolerance,
                                      params);
    });
}

LocalizableHit MetaLocalizable::findNearestRayHit(const Ray& ray, double& best, LocalizableFilter* filter,
                                                  double tolerance, Point3* params) {
    return nearestThrough(this, filter, [&](SpacePartitioning* partitioning) {
        return partitioning->findFirstAlongRay(ray, &best, filter, tolerance, params);
    });
}

LocalizableHit MetaLocalizable::findNearestLineHit(const Ray& line, double& best, LocalizableFilter* filter,
                                                   double tolerance, Point3* params) {
    return nearestThrough(this, filter, [&](SpacePartitioning* partitioning) {
        return partitioning->findFirstAlongLine(line, &best, filter, tolerance, params);
    });
}

bool MetaLocalizable::collectSegmentHits(const Segment& segment, LocalizableHits& hits,
                                         LocalizableFilter* filter, std::vector<double>* parameters) {
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectAlongSegment(segment, hits, filter, parameters, -1);
    });
}

bool MetaLocalizable::collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectInBox(box, hits, filter, -1);
    });
}

bool MetaLocalizable::collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectInOrientedBox(box, hits, filter, -1);
    });
}

bool MetaLocalizable::collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                                      std::vector<double>* distances, std::vector<Point3>* points,
                                      std::vector<Point3>* params, int maxCount) {
    if (maxCount > 0 && hits.size() >= static_cast<std::size_t>(maxCount))
        return false;
    return collectThrough(this, filter, hits, [&](SpacePartitioning* partitioning) {
        partitioning->collectInSphere(sphere, hits, filter, distances, points, params, indexCount(maxCount));
    });
}

void MetaLocalizable::collectAll(LocalizableHits& hits, LocalizableFilter* filter, int maxCount) {
    const auto full = [&] { return maxCount >= 0 && hits.size() >= static_cast<std::size_t>(maxCount); };
    if (full())
        return;
    if ((filter != nullptr ? filter : &acceptAllFilter())->accept(this)) {
        hits.push_back({{}, getLocalizable()});
        return;
    }
    std::vector<Localizable*> parts;
    getParts(parts);
    for (Localizable* part : parts) {
        if (full())
            return;
        part->collectAll(hits, filter, maxCount);
    }
}

bool MetaLocalizable::intersects(Localizable* other, const Matrix4* transform, MatrixCache* inverse,
                                 LocalizablePairs* pairs, const AABB* otherBox) {
    ReadGuard guard(this);
    Octree* octree = asOctree(guard.get());
    // M carries the other's frame into the octree's frame.
    Matrix4 m = transform != nullptr ? *transform : Matrix4();
    bool composed = false;
    auto* otherComposite = other->isComposite() ? dynamic_cast<MetaLocalizable*>(other) : nullptr;
    if (otherComposite != nullptr) {
        const ITransformable* placement = otherComposite->getPartitioningPlacement();
        if (placement != nullptr && !placement->isIdentity()) {
            m = m * placement->getMatrix();
            composed = true;
        }
    }
    const ITransformable* own = getPartitioningPlacement();
    if (own != nullptr && !own->isIdentity()) {
        m = own->getInverseMatrix() * m;
        composed = true;
    }
    MatrixCache fresh;
    MatrixCache* cache = composed || inverse == nullptr ? &fresh : inverse;
    const Matrix4* used = m.isIdentity() ? nullptr : &m;

    LocalizablePairs found;
    bool result = false;
    if (otherComposite != nullptr) {
        ReadGuard otherGuard(otherComposite);
        Octree* otherOctree = asOctree(otherGuard.get());
        result = octree->intersects(otherOctree, used, cache, pairs != nullptr ? &found : nullptr);
        for (auto& [mine, theirs] : found) {
            mine.path.insert(mine.path.begin(), this);
            theirs.path.insert(theirs.path.begin(), other);
        }
    } else {
        // The other's box is already in its outer frame.
        const AABB box = otherBox != nullptr ? *otherBox : other->getAABB();
        Matrix4 boxMatrix = transform != nullptr ? *transform : Matrix4();
        if (own != nullptr && !own->isIdentity())
            boxMatrix = own->getInverseMatrix() * boxMatrix;
        MatrixCache boxCache;
        result = octree->intersects(other, boxMatrix.isIdentity() ? nullptr : &boxMatrix,
                                    boxMatrix.isIdentity() && inverse != nullptr ? inverse : &boxCache,
                                    pairs != nullptr ? &found : nullptr, &box);
        for (auto& pair : found)
            pair.first.path.insert(pair.first.path.begin(), this);
    }
    if (pairs != nullptr)
        pairs->insert(pairs->end(), found.begin(), found.end());
    return result;
}

} // namespace Ormel::Geom
