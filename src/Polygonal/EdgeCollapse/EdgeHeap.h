#pragma once
// The priority queue of candidate edge collapses of one quadric decimation
// run, over all its tessellations. Jobs never touch the ordered sets: their
// insertions, removals and postponements go to locked lists that flush()
// applies between batches. extractBatch() hands out collapses whose
// two-ring regions are locked (vertex work bits), so the collapses of one
// batch never touch the same elements. Refused collapses wait in a second
// set until the driver relaxes its rules and swaps the sets.

#include "Core/Threads/Mutex.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class EdgeContraction;
class Tessellation;
class Vertex;

class EdgeHeap {
public:
    struct Entry {
        Tessellation* tessellation = nullptr;
        Edge* edge = nullptr;
        double error = 0;
        // A stable identity of the edge (its entity id), so equal costs come
        // out in the same order on every run.
        std::uint32_t edgeId = 0;
    };
    // By error, then by edge identity; an entry without edge after one with.
    struct EntryOrder {
        bool operator()(const Entry& a, const Entry& b) const;
    };
    struct LockedCollapse {
        Entry entry;
        std::vector<Vertex*> region;
        // Set while the region is locked.
        bool active = false;
    };

    // Work bits of the vertex scratch byte.
    static constexpr std::uint8_t lockedBit = 0x01;
    static constexpr std::uint8_t visitedBit = 0x02;

    explicit EdgeHeap(EdgeContraction& contraction) : contraction_(contraction) {}
    EdgeHeap(const EdgeHeap&) = delete;
    EdgeHeap& operator=(const EdgeHeap&) = delete;
    virtual ~EdgeHeap() = default;

    // Prices the edge and queues it; true when it could be priced (also for
    // a NaN cost, which is not queued).
    bool queueInsertion(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge,
                        double maxError2);
    // Queues the withdrawal of the edge's entry under its cached cost.
    bool queueRemoval(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge, double maxError2);
    void postpone(const Entry& entry);
    // Driver thread only: removals, then insertions, then postponements.
    void flush();
    bool isEmpty() const { return mainSet_.empty(); }
    const Entry& top() const { return *mainSet_.begin(); }
    void swapSets() { mainSet_.swap(postponedSet_); }
    std::size_t size() const { return mainSet_.size(); }
    std::size_t postponedSize() const { return postponedSet_.size(); }
    std::size_t pendingInsertions() const;

    // Up to maxCount collapses whose regions could be locked, cheapest
    // first; the batch ends once the instance counts of the entries looked
    // at reach maxTriangles.
    std::vector<LockedCollapse> extractBatch(std::int64_t maxTriangles, std::int32_t maxCount);
    // Unlocks the region. ExceptionShouldNotHappen when none is locked.
    void release(LockedCollapse& locked);
    // Drops the lock of one vertex of the region (a vertex the collapse
    // takes away).
    void unlockVertex(LockedCollapse& locked, Vertex* vertex);
    std::int64_t inFlight() const;

    void createTessellationMutex(Tessellation* tessellation);
    Core::Mutex* getTessellationMutex(Tessellation* tessellation) const;
    void removeTessellationMutex(Tessellation* tessellation);

private:
    bool lockRegion(const Entry& entry, LockedCollapse& out);

    EdgeContraction& contraction_;
    mutable Core::Mutex inFlightMutex_;
    std::int64_t inFlight_ = 0;
    std::set<Entry, EntryOrder> mainSet_;
    std::set<Entry, EntryOrder> postponedSet_;
    mutable Core::Mutex postponeMutex_;
    std::vector<Entry> postponeQueue_;
    mutable Core::Mutex insertMutex_;
    std::vector<Entry> insertQueue_;
    mutable Core::Mutex removeMutex_;
    std::vector<Entry> removeQueue_;
    mutable Core::Mutex tessellationMutexesLock_;
    std::map<const Tessellation*, std::unique_ptr<Core::Mutex>> tessellationMutexes_;
};

} // namespace Ormel::Polygonal
