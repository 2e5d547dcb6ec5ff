// The octree's queries. The tree only prunes by the boxes it stores; each
// surviving localizable answers with its own query of the same kind. A
// localizable the filter accepts as a whole is reported once, as itself, with
// the values of its closest hit; otherwise its own hits are taken over.

#include "Core/Exception.h"
#include "Geom/OBB.h"
#include "Geom/Octree.h"
#include "Geom/OctreeNode.h"
#include "Geom/Ray.h"
#include "Geom/Segment.h"
#include "Geom/Sphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Ormel::Geom {

namespace {

// The squared distance from a point to a box, inline: the nearest search runs
// it on every entry of every cell it passes through.
inline double gap(double value, double low, double high) {
    return value < low ? low - value : (value > high ? value - high : 0.0);
}

inline double squaredDistanceToBox(const AABB& box, const Point3& p) {
    const double dx = gap(p.x, box.low.x, box.high.x);
    const double dy = gap(p.y, box.low.y, box.high.y);
    const double dz = gap(p.z, box.low.z, box.high.z);
    return dx * dx + dy * dy + dz * dz;
}

LocalizableFilter* orAcceptAll(LocalizableFilter* filter) {
    return filter != nullptr ? filter : &acceptAllFilter();
}

// What the caller asked for, and the lists a candidate's own query fills.
struct Collector {
    LocalizableHits& hits;
    std::vector<double>* values;
    std::vector<Point3>* points;
    std::vector<Point3>* params;
    int maxCount;
    LocalizableFilter* filter;
    AcceptOverrideLocalizableFilter override;
    // Internal value lists are filled when the caller wants values or a
    // maximum distance has to be checked.
    bool needValues;
    // The comparison key of a value (the smallest wins) and whether a value
    // is beyond the maximum distance.
    double (*key)(double);
    double maxDistance = -1;
    bool segmentValues = false;

    LocalizableHits scratchHits;
    std::vector<double> scratchValues;
    std::vector<Point3> scratchPoints;
    std::vector<Point3> scratchParams;

    Collector(LocalizableHits& hits, std::vector<double>* values, std::vector<Point3>* points,
              std::vector<Point3>* params, int maxCount, LocalizableFilter* filter)
        : hits(hits), values(values), points(points), params(params), maxCount(maxCount), filter(filter),
          override(filter), needValues(values != nullptr), key([](double v) { return v; }) {}

    bool full() const { return maxCount > 0 && hits.size() >= static_cast<std::size_t>(maxCount); }
    bool dropped(std::size_t i) const {
        return maxDistance >= 0 && i < scratchValues.size() && key(scratchValues[i]) > maxDistance;
    }

    std::vector<double>* valueList() { return needValues ? &scratchValues : nullptr; }
    std::vector<Point3>* pointList() { return points != nullptr ? &scratchPoints : nullptr; }
    std::vector<Point3>* paramList() { return params != nullptr ? &scratchParams : nullptr; }

    // Runs the candidate's own query (given the filter to use) and reports.
    template <typename Run> void handle(Localizable* localizable, Run&& run) {
        scratchHits.clear();
        scratchValues.clear();
        scratchPoints.clear();
        scratchParams.clear();
        const bool whole = filter->accept(localizable);
        run(whole ? static_cast<LocalizableFilter*>(&override) : filter);
        if (whole)
            takeWhole(localizable);
        else
            takeOver();
    }

    void takeWhole(Localizable* localizable) {
        std::size_t best = scratchHits.size();
        for (std::size_t i = 0; i < scratchHits.size(); ++i) {
            if (dropped(i))
                continue;
            if (best == scratchHits.size() ||
                (i < scratchValues.size() && best < scratchValues.size() &&
                 key(scratchValues[i]) < key(scratchValues[best])))
                best = i;
        }
        if (best == scratchHits.size())
            return;
        if (segmentValues && values != nullptr && scratchValues.empty())
            throw ExceptionCore("empty values", "", "", 0);
        hits.push_back({{}, localizable});
        appendValues(best);
    }

    void takeOver() {
        for (std::size_t i = 0; i < scratchHits.size(); ++i) {
            if (maxCount >= 0 && hits.size() >= static_cast<std::size_t>(maxCount))
                break;
            if (dropped(i))
                continue;
            hits.push_back(std::move(scratchHits[i]));
            appendValues(i);
        }
    }

    void appendValues(std::size_t i) {
        if (values != nullptr && i < scratchValues.size())
            values->push_back(scratchValues[i]);
        if (points != nullptr && i < scratchPoints.size())
            points->push_back(scratchPoints[i]);
        if (params != nullptr && i < scratchParams.size())
            params->push_back(scratchParams[i]);
    }
};

// The collecting traversal: node test, then the entries (newest first) whose
// stored box passes, then the children in octant order (or children first).
// True once the maximum count is reached.
template <typename NodeTest, typename EntriesTest, typename EntryTest, typename Handle>
bool collectNode(const OctreeNode* node, bool childrenFirst, Collector& collector, NodeTest& nodeTest,
                 EntriesTest& entriesTest, EntryTest& entryTest, Handle& handle) {
    if (!nodeTest(node->getCell()))
        return false;
    auto entries = [&]() {
        if (node->getCount() == 0 || !entriesTest(node))
            return false;
        for (const PartitionedEntry& entry : node->getEntries()) {
            if (!entryTest(entry.box))
                continue;
            handle(entry.localizable);
            if (collector.full())
                return true;
        }
        return false;
    };
    auto children = [&]() {
        for (int i = 0; i < 8; ++i)
            if (const OctreeNode* child = node->getChild(i)) {
                if (collectNode(child, childrenFirst, collector, nodeTest, entriesTest, entryTest, handle))
                    return true;
                if (collector.full())
                    return true;
            }
        return false;
    };
    if (childrenFirst)
        return children() || entries();
    return entries() || children();
}

template <typename NodeTest, typename EntryTest, typename Handle>
void collect(const OctreeNode* root, Collector& collector, NodeTest nodeTest, EntryTest entryTest, Handle handle) {
    auto allEntries = [](const OctreeNode*) { return true; };
    collectNode(root, false, collector, nodeTest, allEntries, entryTest, handle);
}

// Every localizable of a subtree adds itself (or its accepted parts).
bool collectWholeSubtree(const OctreeNode* node, Collector& collector) {
    for (const PartitionedEntry& entry : node->getEntries()) {
        entry.localizable->collectAll(collector.hits, collector.filter, collector.maxCount);
        if (collector.full())
            return true;
    }
    for (int i = 0; i < 8; ++i)
        if (const OctreeNode* child = node->getChild(i))
            if (collectWholeSubtree(child, collector))
                return true;
    return false;
}

bool collectSphereNode(const OctreeNode* node, const Sphere& sphere, Collector& collector, bool shortcut) {
    for (const PartitionedEntry& entry : node->getEntries()) {
        if (!sphere.intersectsBox(entry.box))
            continue;
        Localizable* localizable = entry.localizable;
        collector.handle(localizable, [&](LocalizableFilter* filter) {
            localizable->collectInSphere(sphere, collector.scratchHits, filter, collector.valueList(),
                                         collector.pointList(), collector.paramList(), collector.maxCount);
        });
        if (collector.full())
            return true;
    }
    for (int i = 0; i < 8; ++i) {
        const OctreeNode* child = node->getChild(i);
        if (child == nullptr || !sphere.intersectsBox(child->getCell()))
            continue;
        const bool stop = shortcut && sphere.containsCorners(child->getCell())
                              ? collectWholeSubtree(child, collector)
                              : collectSphereNode(child, sphere, collector, shortcut);
        if (stop || collector.full())
            return true;
    }
    return false;
}

// Insertion sort of the (key, octant) pairs of at most eight children; ties
// keep octant order.
void sortSmall(std::array<std::pair<double, int>, 8>& order, int count) {
    for (int i = 1; i < count; ++i) {
        const std::pair<double, int> item = order[i];
        int j = i;
        for (; j > 0 && item.first < order[j - 1].first; --j)
            order[j] = order[j - 1];
        order[j] = item;
    }
}

// The line pruning by distance, for a unit direction: the origin lies
// farther than m outside the box on some axis.
bool beyondOnSomeAxis(const AABB& box, const Point3& origin, double m) {
    for (int axis = 0; axis < 3; ++axis)
        if (origin[axis] < box.low[axis] - m || origin[axis] > box.high[axis] + m)
            return true;
    return false;
}

struct FirstHitSearch {
    const Ray& ray;
    double tolerance;
    bool line;
    bool prune;
    LocalizableFilter* filter;
    AcceptOverrideLocalizableFilter override;
    Point3* params;
    double m;
    LocalizableHit best;
    std::vector<std::pair<double, Localizable*>> scratch;

    FirstHitSearch(const Ray& ray, double tolerance, bool line, LocalizableFilter* filter, Point3* params, double m)
        : ray(ray), tolerance(tolerance), line(line), filter(filter), override(filter), params(params), m(m) {
        prune = line && m >= 0 && std::fabs(ray.direction.squaredLength() - 1) <= 1e-12;
    }

    double limit() const { return line ? std::fabs(m) : m; }

    // The entry parameter (absolute along a line) when the shape meets the box.
    bool meets(const AABB& box, double tol, double& t) const {
        if (line) {
            // The hits found so far may lie behind the origin (negative m):
            // the bound is the absolute distance.
            if (prune && beyondOnSomeAxis(box, ray.origin, std::fabs(m)))
                return false;
            if (!box.intersectLine(ray.origin, ray.direction, tol, &t))
                return false;
            t = std::fabs(t);
            return true;
        }
        return box.intersectRay(ray.origin, ray.direction, tol, &t);
    }

    void visit(const OctreeNode* node) {
        double t = 0;
        if (!meets(node->getCell(), tolerance, t) || t > limit())
            return;
        std::array<std::pair<double, int>, 8> order;
        int count = 0;
        for (int i = 0; i < 8; ++i)
            if (const OctreeNode* child = node->getChild(i))
                if (meets(child->getCell(), tolerance, t))
                    order[count++] = {t, i};
        sortSmall(order, count);
        for (int k = 0; k < count; ++k) {
            if (order[k].first > limit())
                break;
            visit(node->getChild(order[k].second));
        }
        if (node->getCount() == 0 || !meets(node->getBoundingContentBox(), 1e-12, t) || t > limit())
            return;
        // Filled only after the children are done, so one buffer serves
        // every level of the descent.
        std::vector<std::pair<double, Localizable*>>& entries = scratch;
        entries.clear();
        for (const PartitionedEntry& entry : node->getEntries())
            if (meets(entry.box, tolerance, t))
                entries.emplace_back(t, entry.localizable);
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [entryT, localizable] : entries) {
            if (entryT > limit())
                break;
            const bool whole = filter->accept(localizable);
            LocalizableFilter* used = whole ? static_cast<LocalizableFilter*>(&override) : filter;
            Point3 p;
            LocalizableHit hit = line ? localizable->findNearestLineHit(ray, m, used, tolerance, params ? &p : nullptr)
                                      : localizable->findNearestRayHit(ray, m, used, tolerance, params ? &p : nullptr);
            if (hit.localizable == nullptr)
                continue;
            best = whole ? LocalizableHit{{}, localizable} : std::move(hit);
            if (params != nullptr)
                *params = p;
        }
    }
};

struct NearestSearch {
    const Point3& point;
    LocalizableFilter* filter;
    AcceptOverrideLocalizableFilter override;
    Point3* closest;
    Point3* params;
    double d;
    LocalizableHit best;
    bool found = false;
    std::vector<std::pair<double, Localizable*>> scratch;

    NearestSearch(const Point3& point, LocalizableFilter* filter, Point3* closest, Point3* params, double d)
        : point(point), filter(filter), override(filter), closest(closest), params(params), d(d) {}

    void visit(const OctreeNode* node) {
        std::array<std::pair<double, int>, 8> order;
        int count = 0;
        for (int i = 0; i < 8; ++i)
            if (const OctreeNode* child = node->getChild(i)) {
                const double d2 = squaredDistanceToBox(child->getCell(), point);
                if (d2 < d * d)
                    order[count++] = {d2, i};
            }
        sortSmall(order, count);
        for (int k = 0; k < count && order[k].first < d * d; ++k)
            visit(node->getChild(order[k].second));
        if (node->getCount() == 0 || !(squaredDistanceToBox(node->getBoundingContentBox(), point) < d * d))
            return;
        // Filled only after the children are done, so one buffer serves
        // every level of the descent.
        std::vector<std::pair<double, Localizable*>>& entries = scratch;
        entries.clear();
        for (const PartitionedEntry& entry : node->getEntries()) {
            const double d2 = squaredDistanceToBox(entry.box, point);
            if (d2 < d * d)
                entries.emplace_back(d2, entry.localizable);
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [d2, localizable] : entries) {
            if (!(d * d > d2))
                break;
            const bool whole = filter->accept(localizable);
            LocalizableFilter* used = whole ? static_cast<LocalizableFilter*>(&override) : filter;
            LocalizableHit hit;
            Point3 p;
            const Point3 c = localizable->findClosestPoint(point, hit, used, d, params ? &p : nullptr);
            if (hit.localizable == nullptr)
                continue;
            const double dd = c.squaredDistance(point);
            if (!(dd < d * d))
                continue;
            d = std::sqrt(dd);
            best = whole ? LocalizableHit{{}, localizable} : std::move(hit);
            found = true;
            if (closest != nullptr)
                *closest = c;
            if (params != nullptr)
                *params = p;
        }
    }
};

// The first hit along a ray or line from the root, bounded by m; the bound
// reached goes back through maxDistance when something was hit.
LocalizableHit firstHit(const OctreeNode* root, const Ray& ray, bool line, double m, double* maxDistance,
                        LocalizableFilter* filter, double tolerance, Point3* params) {
    if (root == nullptr)
        return {};
    FirstHitSearch search(ray, tolerance, line, orAcceptAll(filter), params, m);
    search.visit(root);
    if (search.best.localizable != nullptr && maxDistance != nullptr)
        *maxDistance = search.m;
    return search.best;
}

} // namespace

LocalizableHit Octree::findNearest(const Point3& point, LocalizableFilter* filter, double* maxDistance,
                                   Point3* closestPoint, Point3* params) {
    Core::ReadLock lock(getLock());
    const double d = maxDistance != nullptr && *maxDistance >= 0 ? *maxDistance : 1e12;
    if (root_ == nullptr || !(root_->getCell().distance(point) < d))
        return {};
    NearestSearch search(point, orAcceptAll(filter), closestPoint, params, d);
    search.visit(root_);
    if (search.found && maxDistance != nullptr)
        *maxDistance = search.d;
    return search.best;
}

LocalizableHit Octree::findFirstAlongRay(const Ray& ray, double* maxDistance, LocalizableFilter* filter,
                                         double tolerance, Point3* params) {
    Core::ReadLock lock(getLock());
    const double m = maxDistance != nullptr && *maxDistance >= 0 ? *maxDistance : 1e12;
    return firstHit(root_, ray, false, m, maxDistance, filter, tolerance, params);
}

LocalizableHit Octree::findFirstAlongRay(const Ray& ray, LocalizableFilter* filter, double* distance,
                                         double tolerance, Point3* params) {
    double m = 1e12;
    LocalizableHit hit = findFirstAlongRay(ray, &m, filter, tolerance, params);
    if (distance != nullptr)
        *distance = m;
    return hit;
}

LocalizableHit Octree::findFirstAlongLine(const Ray& line, double* maxDistance, LocalizableFilter* filter,
                                          double tolerance, Point3* params) {
    Core::ReadLock lock(getLock());
    // Along a line a negative bound is meaningful (hits behind the origin).
    const double m = maxDistance != nullptr ? *maxDistance : 1e12;
    return firstHit(root_, line, true, m, maxDistance, filter, tolerance, params);
}

LocalizableHit Octree::findFirstAlongLine(const Ray& line, LocalizableFilter* filter, double* distance,
                                          double tolerance, Point3* params) {
    double m = 1e12;
    LocalizableHit hit = findFirstAlongLine(line, &m, filter, tolerance, params);
    if (distance != nullptr)
        *distance = m;
    return hit;
}

void Octree::collectInBox(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter, int maxCount) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, nullptr, nullptr, nullptr, maxCount, orAcceptAll(filter));
    auto test = [&](const AABB& b) { return b.intersects(box); };
    collect(root_, collector, test, test, [&](Localizable* localizable) {
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectInAABB(box, collector.scratchHits, used);
        });
    });
}

void Octree::collectInOrientedBox(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter, int maxCount) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, nullptr, nullptr, nullptr, maxCount, orAcceptAll(filter));
    auto test = [&](const AABB& b) { return b.intersectsOBB(box); };
    collect(root_, collector, test, test, [&](Localizable* localizable) {
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectInOBB(box, collector.scratchHits, used);
        });
    });
}

void Octree::collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                             std::vector<double>* distances, std::vector<Point3>* points,
                             std::vector<Point3>* params, int maxCount) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr || !sphere.intersectsBox(root_->getCell()))
        return;
    Collector collector(hits, distances, points, params, maxCount, orAcceptAll(filter));
    const bool shortcut = distances == nullptr && points == nullptr && params == nullptr;
    collectSphereNode(root_, sphere, collector, shortcut);
}

void Octree::collectInSphericalShell(const Sphere& inner, const Sphere& outer, LocalizableHits& hits,
                                     LocalizableFilter* filter, std::vector<double>* distances,
                                     std::vector<Point3>* points, std::vector<Point3>* params, int maxCount) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, distances, points, params, maxCount, orAcceptAll(filter));
    auto test = [&](const AABB& b) { return outer.intersectsBox(b) && !inner.containsCorners(b); };
    collect(root_, collector, test, test, [&](Localizable* localizable) {
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectInSphere(outer, collector.scratchHits, used, collector.valueList(),
                                         collector.pointList(), collector.paramList(), -1);
        });
    });
}

void Octree::collectAlongSegment(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* parameters, int maxCount) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, parameters, nullptr, nullptr, maxCount, orAcceptAll(filter));
    collector.segmentValues = true;
    auto test = [&](const AABB& b) { return b.intersectSegment(segment.start, segment.end); };
    collect(root_, collector, test, test, [&](Localizable* localizable) {
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectSegmentHits(segment, collector.scratchHits, used, collector.valueList());
        });
    });
}

void Octree::collectAlongRay(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                             std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                             std::vector<Point3>* params) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, distances, nullptr, params, maxCount, orAcceptAll(filter));
    collector.maxDistance = maxDistance;
    collector.needValues = distances != nullptr || maxDistance >= 0;
    auto nodeTest = [&](const AABB& b) { return b.intersectRay(ray.origin, ray.direction, tolerance); };
    auto entriesTest = [&](const OctreeNode* node) {
        return node->getBoundingContentBox().intersectRay(ray.origin, ray.direction, 1e-12);
    };
    auto handle = [&](Localizable* localizable) {
        const int remaining = maxCount < 0 ? maxCount : maxCount - static_cast<int>(hits.size());
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectRayHits(ray, collector.scratchHits, used, collector.valueList(), tolerance,
                                        collector.paramList(), remaining);
        });
    };
    collectNode(root_, true, collector, nodeTest, entriesTest, nodeTest, handle);
}

void Octree::collectAlongLine(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                              std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                              std::vector<Point3>* params) {
    Core::ReadLock lock(getLock());
    if (root_ == nullptr)
        return;
    Collector collector(hits, distances, nullptr, params, maxCount, orAcceptAll(filter));
    collector.maxDistance = maxDistance;
    collector.needValues = distances != nullptr || maxDistance >= 0;
    collector.key = [](double v) { return std::fabs(v); };
    auto nodeTest = [&](const AABB& b) { return b.intersectLine(line.origin, line.direction, 1e-12, nullptr); };
    auto entryTest = [&](const AABB& b) {
        double t = 0;
        if (!b.intersectLine(line.origin, line.direction, tolerance, &t))
            return false;
        return !(maxDistance >= 0 && maxDistance < std::fabs(t));
    };
    collect(root_, collector, nodeTest, entryTest, [&](Localizable* localizable) {
        collector.handle(localizable, [&](LocalizableFilter* used) {
            localizable->collectLineHits(line, collector.scratchHits, used, collector.valueList(), tolerance,
                                         collector.paramList());
        });
    });
}

} // namespace Ormel::Geom
