// Chain building and composition over lists of edges.

#include "Polygonal/Topology/MeshChains.h"

#include "Core/Exception.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"

#include <map>
#include <utility>

namespace Ormel::Polygonal {

void MeshChain::begin(Edge* edge) {
    edges_.assign(1, edge);
    start_ = edge->getFirstVertex();
    end_ = edge->getSecondVertex();
}

void MeshChain::append(Edge* edge) {
    if (edges_.empty())
        return begin(edge);
    edges_.push_back(edge);
    end_ = edge->getOtherVertex(end_);
}

void MeshChain::prepend(Edge* edge) {
    if (edges_.empty())
        return begin(edge);
    edges_.insert(edges_.begin(), edge);
    start_ = edge->getOtherVertex(start_);
}

void MeshChain::moveEdgesFrom(MeshChain& other) {
    edges_ = std::move(other.edges_);
    start_ = other.start_;
    end_ = other.end_;
    other.edges_.clear();
    other.start_ = other.end_ = nullptr;
}

ComposedMeshChain::ComposedMeshChain(MeshChain& first, MeshChain& second) {
    for (Edge* edge : first.getEdges())
        append(edge);
    const std::vector<Edge*>& back = second.getEdges();
    if (second.getEnd() == getEnd())
        for (auto it = back.rbegin(); it != back.rend(); ++it)
            append(*it);
    else
        for (Edge* edge : back)
            append(edge);
}

namespace {

// On the list's edges: Tessellation2Mark while in the list, TessellationMark
// while not taken. On stop vertices: Tessellation2Mark.
constexpr std::uint8_t inList = Element::Tessellation2Mark;
constexpr std::uint8_t untaken = Element::TessellationMark;
constexpr std::uint8_t stops = Element::Tessellation2Mark;

std::int32_t listEdgesAt(const Vertex* vertex) {
    std::int32_t count = 0;
    for (auto* node = vertex->getIncidentElements(); node != nullptr; node = node->next)
        if (node->value->hasFlag(inList))
            ++count;
    return count;
}

Edge* firstUntakenAt(const Vertex* vertex) {
    for (auto* node = vertex->getIncidentElements(); node != nullptr; node = node->next)
        if (node->value->hasFlag(untaken))
            return static_cast<Edge*>(node->value);
    return nullptr;
}

bool growsThrough(const Vertex* vertex) { return !vertex->hasFlag(stops) && listEdgesAt(vertex) <= 2; }

void grow(MeshChain& chain, bool forward) {
    for (;;) {
        Vertex* at = forward ? chain.getEnd() : chain.getStart();
        if (chain.isClosed() || !growsThrough(at))
            return;
        Edge* next = firstUntakenAt(at);
        if (next == nullptr)
            return;
        next->clearFlag(untaken);
        forward ? chain.append(next) : chain.prepend(next);
    }
}

} // namespace

std::vector<std::unique_ptr<MeshChain>> buildMeshChains(const std::vector<Edge*>& edges, const MeshChainFactory& factory,
                                                        const std::vector<Vertex*>& stopVertices) {
    for (Edge* edge : edges)
        edge->setFlag(inList | untaken);
    for (Vertex* vertex : stopVertices)
        vertex->setFlag(stops);
    std::vector<std::unique_ptr<MeshChain>> chains;
    try {
        for (Edge* edge : edges) {
            if (!edge->hasFlag(untaken))
                continue;
            edge->clearFlag(untaken);
            std::unique_ptr<MeshChain> chain = factory();
            chain->begin(edge);
            grow(*chain, true);
            grow(*chain, false);
            chains.push_back(std::move(chain));
        }
    } catch (...) {
        for (Edge* edge : edges)
            edge->clearFlag(inList | untaken);
        for (Vertex* vertex : stopVertices)
            vertex->clearFlag(stops);
        throw;
    }
    for (Edge* edge : edges)
        edge->clearFlag(inList | untaken);
    for (Vertex* vertex : stopVertices)
        vertex->clearFlag(stops);
    return chains;
}

std::vector<std::unique_ptr<MeshChain>> composeClosedChains(std::vector<std::unique_ptr<MeshChain>> chains) {
    // Open chains by their two ends (smaller address first), in chain order.
    std::multimap<std::pair<Vertex*, Vertex*>, std::size_t> openByEnds;
    auto endsOf = [](const MeshChain& chain) {
        Vertex* a = chain.getStart();
        Vertex* b = chain.getEnd();
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    };
    for (std::size_t i = 0; i < chains.size(); ++i)
        if (!chains[i]->isClosed())
            openByEnds.emplace(endsOf(*chains[i]), i);
    std::vector<bool> joined(chains.size(), false);
    std::vector<std::unique_ptr<MeshChain>> result;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (chains[i]->isClosed()) {
            result.push_back(std::move(chains[i]));
            continue;
        }
        if (joined[i])
            continue;
        auto range = openByEnds.equal_range(endsOf(*chains[i]));
        if (range.first == range.second)
            throw ExceptionCore("unable to access this element", "", "", 0);
        for (auto it = range.first; it != range.second; ++it) {
            const std::size_t j = it->second;
            if (j == i || joined[j])
                continue;
            joined[i] = joined[j] = true;
            result.push_back(std::make_unique<ComposedMeshChain>(*chains[i], *chains[j]));
            break;
        }
    }
    return result;
}

} // namespace Ormel::Polygonal
