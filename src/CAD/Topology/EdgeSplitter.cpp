#include "CAD/Topology/EdgeSplitter.h"

#include "CAD/Topology/Vertex.h"

#include <algorithm>

namespace Ormel::CAD {

EdgeSplitter::EdgeSplitter() {
    Core::DestroyedDispatcher<Edge, Core::Entity>::addListener(this);
}

EdgeSplitter::~EdgeSplitter() {
    Core::DestroyedDispatcher<Edge, Core::Entity>::removeListener(this);
    pieces_.clear();
    std::set<Edge*, Core::EntityIdLess> edges;
    {
        Core::ThreadLock lock(splitMutex_);
        edges.swap(splitEdges_);
    }
    for (Edge* edge : edges)
        destroyEntity(edge);
}

void EdgeSplitter::getSplitEdges(Edge* edge, std::vector<Edge*>& out) const {
    Core::ThreadLock lock(mutex_);
    auto found = pieces_.find(edge);
    if (found == pieces_.end()) {
        out.push_back(edge);
        return;
    }
    for (Edge* piece : found->second)
        getSplitEdges(piece, out);
}

std::vector<Vertex*> EdgeSplitter::split(Edge* edge, const std::vector<double>& parameters) {
    Core::ThreadLock lock(mutex_);
    std::vector<Vertex*> result;
    if (parameters.empty())
        return result;
    std::vector<Edge*> pieces;
    getSplitEdges(edge, pieces);
    std::size_t cursor = 0;
    for (Edge* piece : pieces) {
        const Bounds1D bounds = piece->getBounds();
        std::vector<double> inside;
        while (cursor < parameters.size() && bounds.contains(parameters[cursor], 1e-12))
            inside.push_back(parameters[cursor++]);
        // A parameter on a piece's end splits nothing there.
        inside.erase(std::remove_if(inside.begin(), inside.end(),
                                    [&bounds](double t) { return !(t > bounds.min) || !(t < bounds.max); }),
                     inside.end());
        if (inside.empty())
            continue;
        const std::vector<Vertex*> vertices = piece->splitAtParameters(inside, false, &pieces_, nullptr);
        result.insert(result.end(), vertices.begin(), vertices.end());
        Core::ThreadLock splitLock(splitMutex_);
        splitEdges_.insert(piece);
    }
    return result;
}

Vertex* EdgeSplitter::splitAt(Edge* edge, double t) {
    Core::ThreadLock lock(mutex_);
    std::vector<Edge*> pieces;
    getSplitEdges(edge, pieces);
    for (Edge* piece : pieces) {
        const Bounds1D& bounds = piece->getBounds();
        if (t > bounds.min - 1e-12 && t < bounds.max + 1e-12) {
            if (!(t > bounds.min) || !(t < bounds.max))
                return nullptr;
            Vertex* vertex = piece->splitAt(t, false, &pieces_, nullptr);
            Core::ThreadLock splitLock(splitMutex_);
            splitEdges_.insert(piece);
            return vertex;
        }
    }
    return nullptr;
}

void EdgeSplitter::entityDestroyed(Core::Entity* entity) {
    auto* edge = static_cast<Edge*>(entity);
    {
        Core::ThreadLock lock(splitMutex_);
        splitEdges_.erase(edge);
    }
    // The record must not keep the edge: a split edge hands its place to its
    // pieces, a piece simply leaves its parent's list.
    Core::ThreadLock lock(mutex_);
    std::vector<Edge*> replacement;
    if (auto found = pieces_.find(edge); found != pieces_.end()) {
        replacement = std::move(found->second);
        pieces_.erase(found);
    }
    for (auto& [parent, list] : pieces_) {
        auto at = std::find(list.begin(), list.end(), edge);
        if (at == list.end())
            continue;
        at = list.erase(at);
        list.insert(at, replacement.begin(), replacement.end());
    }
}

} // namespace Ormel::CAD
