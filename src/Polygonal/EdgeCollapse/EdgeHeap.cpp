#include "Polygonal/EdgeCollapse/EdgeHeap.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace Ormel::Polygonal {

namespace {

template <class Item> std::vector<Item> takeQueue(Core::Mutex& mutex, std::vector<Item>& queue) {
    std::vector<Item> taken;
    Core::ThreadLock lock(mutex);
    taken.swap(queue);
    return taken;
}

} // namespace

bool EdgeHeap::EntryOrder::operator()(const Entry& a, const Entry& b) const {
    if (a.error < b.error)
        return true;
    if (b.error < a.error)
        return false;
    if ((a.edge != nullptr) != (b.edge != nullptr))
        return a.edge != nullptr;
    if (a.edgeId != b.edgeId)
        return a.edgeId < b.edgeId;
    return std::less<const Edge*>()(a.edge, b.edge);
}

bool EdgeHeap::queueInsertion(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge,
                              double maxError2) {
    double cost = 0;
    Quadric::Vector vector;
    if (!contraction_.evaluator.evaluateEdge(tessellation, uvChannels, edge, &cost, &vector, nullptr, nullptr,
                                             maxError2) ||
        vector.size() == 0)
        return false;
    if (std::isnan(cost))
        return true;
    Core::ThreadLock lock(insertMutex_);
    insertQueue_.push_back({&tessellation, edge, cost, edge->getId()});
    return true;
}

bool EdgeHeap::queueRemoval(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge,
                            double maxError2) {
    double cost = 0;
    if (!contraction_.evaluator.evaluateEdge(tessellation, uvChannels, edge, &cost, nullptr, nullptr, nullptr,
                                             maxError2))
        return false;
    Core::ThreadLock lock(removeMutex_);
    removeQueue_.push_back({nullptr, edge, cost, edge->getId()});
    return true;
}

void EdgeHeap::postpone(const Entry& entry) {
    Core::ThreadLock lock(postponeMutex_);
    postponeQueue_.push_back(entry);
}

std::size_t EdgeHeap::pendingInsertions() const {
    Core::ThreadLock lock(insertMutex_);
    return insertQueue_.size();
}

void EdgeHeap::flush() {
    for (const Entry& request : takeQueue(removeMutex_, removeQueue_)) {
        if (mainSet_.erase(request) == 1 || postponedSet_.erase(request) == 1)
            continue;
        // The entry may still wait in the postponement queue, or was taken
        // out of the sets by an extraction; a stale entry left behind is
        // re-priced or dropped when it is extracted.
        Core::printDebug("Unable to remove an edge from the heap\n");
    }
    for (const Entry& entry : takeQueue(insertMutex_, insertQueue_))
        mainSet_.insert(entry);
    for (const Entry& entry : takeQueue(postponeMutex_, postponeQueue_))
        postponedSet_.insert(entry);
}

std::vector<EdgeHeap::LockedCollapse> EdgeHeap::extractBatch(std::int64_t maxTriangles,
                                                             std::int32_t maxCount) {
    flush();
    std::vector<LockedCollapse> result;
    std::int64_t sum = 0;
    bool sawFinite = false;
    for (auto it = mainSet_.begin(); it != mainSet_.end() && sum < maxTriangles;) {
        const bool blocked = it->error >= QuadricEvaluator::blockedCost - 1e-12;
        if (!blocked)
            sawFinite = true;
        else if (sawFinite)
            break; // the rest is blocked too: the set is ordered by cost

        if (it->edge->getFirstVertex() == nullptr || it->edge->getSecondVertex() == nullptr) {
            it = mainSet_.erase(it);
            continue;
        }
        sum += contraction_.instanceCountOf(it->tessellation);
        LockedCollapse locked;
        if (lockRegion(*it, locked)) {
            result.push_back(std::move(locked));
            it = mainSet_.erase(it);
            if (static_cast<std::int32_t>(result.size()) >= maxCount)
                return result;
        } else {
            ++it;
        }
    }
    return result;
}

bool EdgeHeap::lockRegion(const Entry& entry, LockedCollapse& out) {
    Core::Mutex* mutex = getTessellationMutex(entry.tessellation);
    Core::ThreadLock lock(mutex != nullptr ? *mutex : inFlightMutex_);
    Edge* edge = entry.edge;
    Vertex* ends[2] = {edge->getFirstVertex(), edge->getSecondVertex()};
    if (ends[0] == nullptr || ends[1] == nullptr)
        return false;
    std::vector<Vertex*>& region = out.region;
    region.clear();
    // False when a vertex is locked by another collapse.
    auto visit = [&region](Vertex* vertex) {
        if (vertex->hasProcessFlag(lockedBit))
            return false;
        if (!vertex->hasProcessFlag(visitedBit)) {
            vertex->setProcessFlag(visitedBit);
            region.push_back(vertex);
        }
        return true;
    };
    // Every neighbour of either end has its own neighbours walked, also
    // when the walk from the other end reached it first: the collapse reads
    // the polygons around the first ring, so the whole two-ring is locked.
    std::vector<Vertex*> walked;
    bool ok = true;
    for (Vertex* v : ends) {
        ok = visit(v);
        for (const Core::LinkedList<Element*>* n1 = v->getIncidentElements(); ok && n1 != nullptr;
             n1 = n1->next) {
            auto* e1 = static_cast<Edge*>(n1->value);
            if (e1 == edge)
                continue;
            Vertex* w = e1->getOtherVertex(v);
            if (w == nullptr)
                continue;
            ok = visit(w);
            if (!ok || std::find(walked.begin(), walked.end(), w) != walked.end())
                continue;
            walked.push_back(w);
            for (const Core::LinkedList<Element*>* n2 = w->getIncidentElements(); ok && n2 != nullptr;
                 n2 = n2->next) {
                auto* e2 = static_cast<Edge*>(n2->value);
                if (e2 == e1)
                    continue;
                if (Vertex* x = e2->getOtherVertex(w); x != nullptr)
                    ok = visit(x);
            }
        }
        if (!ok)
            break;
    }
    for (Vertex* vertex : region) {
        vertex->clearProcessFlag(visitedBit);
        if (ok)
            vertex->setProcessFlag(lockedBit);
    }
    if (!ok) {
        region.clear();
        return false;
    }
    out.entry = entry;
    out.active = true;
    Core::ThreadLock count(inFlightMutex_);
    ++inFlight_;
    return true;
}

void EdgeHeap::unlockVertex(LockedCollapse& locked, Vertex* vertex) {
    Core::Mutex* mutex = getTessellationMutex(locked.entry.tessellation);
    Core::ThreadLock lock(mutex != nullptr ? *mutex : inFlightMutex_);
    for (auto it = locked.region.begin(); it != locked.region.end(); ++it)
        if (*it == vertex) {
            vertex->clearProcessFlag(lockedBit);
            locked.region.erase(it);
            return;
        }
}

void EdgeHeap::release(LockedCollapse& locked) {
    if (!locked.active || locked.entry.edge == nullptr)
        return;
    locked.active = false;
    {
        Core::Mutex* mutex = getTessellationMutex(locked.entry.tessellation);
        Core::ThreadLock lock(mutex != nullptr ? *mutex : inFlightMutex_);
        for (Vertex* vertex : locked.region)
            vertex->clearProcessFlag(lockedBit);
        locked.region.clear();
    }
    Core::ThreadLock count(inFlightMutex_);
    if (inFlight_ == 0)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    --inFlight_;
}

std::int64_t EdgeHeap::inFlight() const {
    Core::ThreadLock count(inFlightMutex_);
    return inFlight_;
}

void EdgeHeap::createTessellationMutex(Tessellation* tessellation) {
    Core::ThreadLock lock(tessellationMutexesLock_);
    tessellationMutexes_[tessellation] = std::make_unique<Core::Mutex>();
}

Core::Mutex* EdgeHeap::getTessellationMutex(Tessellation* tessellation) const {
    Core::ThreadLock lock(tessellationMutexesLock_);
    const auto found = tessellationMutexes_.find(tessellation);
    return found != tessellationMutexes_.end() ? found->second.get() : nullptr;
}

void EdgeHeap::removeTessellationMutex(Tessellation* tessellation) {
    Core::ThreadLock lock(tessellationMutexesLock_);
    tessellationMutexes_.erase(tessellation);
}

} // namespace Ormel::Polygonal
