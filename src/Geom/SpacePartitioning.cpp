#include "Geom/SpacePartitioning.h"

#include "Core/Exception.h"
#include "Core/Threads/Parallel.h"
#include "Geom/AABB.h"
#include "Geom/SpacePartitioningContainer.h"
#include "Geom/Sphere.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

SpacePartitioning::~SpacePartitioning() {
    detachAll();
}

void SpacePartitioning::clear(bool) {
    {
        Core::WriteLock lock(lock_);
    }
    notifyChange();
}

void SpacePartitioning::collectAll(std::vector<Localizable*>&) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void SpacePartitioning::insertAll(const std::vector<Localizable*>& localizables) {
    Core::WriteLock lock(lock_);
    mute();
    try {
        for (Localizable* localizable : localizables)
            insert(localizable);
    } catch (...) {
        unmute();
        throw;
    }
    unmute();
}

void SpacePartitioning::remove(Localizable* localizable) {
    Core::WriteLock lock(lock_);
    for (SpacePartitioningContainer* container : localizable->getObserversOf(this))
        container->remove(localizable);
}

namespace {

void buildNested(Core::Parallel& group, SpacePartitioning* partitioning) {
    std::vector<Localizable*> localizables;
    partitioning->collectAll(localizables);
    for (Localizable* localizable : localizables) {
        if (!localizable->hasPartitioning())
            continue;
        localizable->buildPartitioning();
        if (SpacePartitioning* nested = localizable->getPartitioning())
            group.run([&group, nested] { buildNested(group, nested); });
    }
}

} // namespace

void SpacePartitioning::buildNestedPartitionings() {
    Core::Parallel group;
    group.run([&group, this] { buildNested(group, this); });
    group.wait();
}

LocalizableHit SpacePartitioning::findNearestBySphere(const Point3& point, LocalizableFilter* filter,
                                                      double* distance, Point3* closestPoint, Point3* params) {
    const AABB root = getRootBox();
    double radius = std::max(root.distance(point), 0.1);
    const double limit = root.diagonal() + radius;
    const bool wantsPoints = closestPoint != nullptr || params != nullptr;
    LocalizableHits hits;
    std::vector<double> distances;
    std::vector<Point3> points;
    std::vector<Point3> details;
    for (;;) {
        collectInSphere(Sphere{point, radius}, hits, filter, &distances, wantsPoints ? &points : nullptr,
                        params != nullptr ? &details : nullptr, -1);
        radius *= 2;
        if (!hits.empty() || !(radius / 2 < limit))
            break;
    }
    std::size_t best = hits.size();
    double bestDistance = 1e12;
    for (std::size_t i = 0; i < hits.size() && i < distances.size(); ++i)
        if (distances[i] < bestDistance) {
            bestDistance = distances[i];
            best = i;
        }
    if (best == hits.size())
        return {};
    if (distance != nullptr)
        *distance = bestDistance;
    if (closestPoint != nullptr && best < points.size())
        *closestPoint = points[best];
    if (params != nullptr && best < details.size())
        *params = details[best];
    return hits[best];
}

} // namespace Ormel::Geom
