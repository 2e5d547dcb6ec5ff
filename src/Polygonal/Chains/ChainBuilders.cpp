// Linking edges and chains into chains, and closing chains into loops.

#include "Polygonal/Chains/ChainBuilders.h"

#include "Core/Exception.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace Ormel::Polygonal {

namespace {

// A saturating count (0 to 3) of the given edges or chain ends at a vertex:
// one bit worth 1, one worth 2. A stop vertex counts 3 straight away.
constexpr std::uint8_t chainCountOne = Element::Tessellation2Mark;
constexpr std::uint8_t chainCountTwo = Element::TessellationMark;
constexpr std::uint8_t chainCountBits = chainCountOne | chainCountTwo;
// On edges: in the input and not yet in a chain.
constexpr std::uint8_t chainUntakenEdge = Element::TessellationMark;

int chainCountAt(const Vertex* vertex) {
    return (vertex->hasFlag(chainCountOne) ? 1 : 0) + (vertex->hasFlag(chainCountTwo) ? 2 : 0);
}

void countChainEnd(Vertex* vertex) {
    const int count = chainCountAt(vertex);
    if (count == 3)
        return;
    vertex->clearFlag(chainCountBits);
    const int next = count + 1;
    if ((next & 1) != 0)
        vertex->setFlag(chainCountOne);
    if ((next & 2) != 0)
        vertex->setFlag(chainCountTwo);
}

// Clears, however the builder leaves, the bits it set on the listed
// elements.
struct ChainBitEraser {
    std::vector<Element*> elements;
    std::uint8_t bits;
    explicit ChainBitEraser(std::uint8_t bits) : bits(bits) {}
    ChainBitEraser(const ChainBitEraser&) = delete;
    ChainBitEraser& operator=(const ChainBitEraser&) = delete;
    ~ChainBitEraser() {
        for (Element* element : elements)
            element->clearFlag(bits);
    }
};

struct ChainMarkEraser {
    const std::vector<MeshChainObject*>& chains;
    explicit ChainMarkEraser(const std::vector<MeshChainObject*>& chains) : chains(chains) {}
    ChainMarkEraser(const ChainMarkEraser&) = delete;
    ChainMarkEraser& operator=(const ChainMarkEraser&) = delete;
    ~ChainMarkEraser() {
        for (MeshChainObject* chain : chains)
            chain->mark = 0;
    }
};

void markStopVertices(const std::vector<Vertex*>& stopVertices, ChainBitEraser& counters) {
    for (Vertex* vertex : stopVertices) {
        vertex->setFlag(chainCountBits);
        counters.elements.push_back(vertex);
    }
}

Edge* nextUntakenEdgeAt(const Vertex* vertex, const Edge* previous) {
    for (auto* node = vertex->getIncidentElements(); node != nullptr; node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        if (edge != previous && edge->hasFlag(chainUntakenEdge))
            return edge;
    }
    return nullptr;
}

// An open chain waiting for its partner, ordered shortest first, then by
// input position.
struct OpenChainRecord {
    MeshChainObject* chain;
    double length;
    std::size_t index;
    bool operator<(const OpenChainRecord& other) const {
        if (length != other.length)
            return length < other.length;
        return index < other.index;
    }
};

} // namespace

std::vector<MeshChain*> buildMeshChains(const std::vector<Edge*>& edges, MeshChainFactories& factories,
                                        const std::vector<Vertex*>& stopVertices) {
    ChainBitEraser counters(chainCountBits);
    ChainBitEraser untaken(chainUntakenEdge);
    markStopVertices(stopVertices, counters);
    for (Edge* edge : edges) {
        for (Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()}) {
            countChainEnd(end);
            counters.elements.push_back(end);
        }
        edge->setFlag(chainUntakenEdge);
        untaken.elements.push_back(edge);
    }
    std::vector<MeshChain*> chains;
    for (Edge* seed : edges) {
        if (!seed->hasFlag(chainUntakenEdge))
            continue;
        MeshChain* chain = factories.newMeshChain();
        chains.push_back(chain);
        chain->pushBack(seed);
        seed->clearFlag(chainUntakenEdge);
        for (std::int32_t side = 0; side < 2; ++side) {
            Vertex* at = side == 0 ? seed->getSecondVertex() : seed->getFirstVertex();
            Edge* previous = seed;
            while (chainCountAt(at) == 2) {
                Edge* next = nextUntakenEdgeAt(at, previous);
                if (next == nullptr)
                    break;
                next->clearFlag(chainUntakenEdge);
                chain->addEdge(next, side);
                at = next->getOtherVertex(at);
                previous = next;
            }
        }
    }
    return chains;
}

std::vector<ComposedMeshChain*> buildComposedMeshChains(const std::vector<MeshChainObject*>& chains,
                                                        MeshChainFactories& factories,
                                                        const std::vector<Vertex*>& stopVertices) {
    ChainBitEraser counters(chainCountBits);
    const ChainMarkEraser marks(chains);
    markStopVertices(stopVertices, counters);
    std::unordered_map<Vertex*, std::vector<MeshChainObject*>> chainsAt;
    for (MeshChainObject* chain : chains) {
        for (Vertex* end : {chain->getStartVertex(true), chain->getEndVertex(true)}) {
            countChainEnd(end);
            counters.elements.push_back(end);
            chainsAt[end].push_back(chain);
        }
        chain->mark = 1;
    }
    std::vector<ComposedMeshChain*> composed;
    for (MeshChainObject* seed : chains) {
        if (seed->mark == 0)
            continue;
        ComposedMeshChain* chain = factories.newComposedMeshChain();
        composed.push_back(chain);
        chain->pushBack(OrientedMeshChain(seed, true));
        seed->mark = 0;
        for (std::int32_t side = 0; side < 2; ++side) {
            Vertex* at = seed->getStartVertex(side != 0);
            const MeshChainObject* previous = seed;
            while (chainCountAt(at) == 2) {
                MeshChainObject* next = nullptr;
                for (MeshChainObject* candidate : chainsAt[at])
                    if (candidate != previous && candidate->mark != 0) {
                        next = candidate;
                        break;
                    }
                if (next == nullptr)
                    break;
                next->mark = 0;
                chain->addChain(next, side);
                at = next->getStartVertex(true) == at ? next->getEndVertex(true) : next->getStartVertex(true);
                previous = next;
            }
        }
    }
    return composed;
}

std::vector<IMeshChain*> buildClosedChains(MeshChainFactories& factories,
                                           const std::vector<MeshChainObject*>& chains) {
    const ChainMarkEraser marks(chains);
    std::vector<IMeshChain*> closed;
    std::set<OpenChainRecord> open;
    std::map<Vertex*, std::set<OpenChainRecord>> openAt;
    for (std::size_t index = 0; index < chains.size(); ++index) {
        MeshChainObject* chain = chains[index];
        if (chain->isEmpty())
            continue;
        if (chain->isClosed()) {
            closed.push_back(chain);
            continue;
        }
        const OpenChainRecord record{chain, chain->getLength(), index};
        open.insert(record);
        openAt[chain->getStartVertex(true)].insert(record);
        openAt[chain->getEndVertex(true)].insert(record);
        chain->mark = 1;
    }
    for (const OpenChainRecord& record : open) {
        if (record.chain->mark == 0)
            continue;
        Vertex* from = record.chain->getStartVertex(true);
        Vertex* to = record.chain->getEndVertex(true);
        const auto atFrom = openAt.find(from);
        if (atFrom == openAt.end())
            throw ExceptionCore("unable to access this element", "", "", 0);
        for (const OpenChainRecord& other : atFrom->second) {
            if (other.chain == record.chain || other.chain->mark == 0 || other.chain->getOtherEnd(from) != to)
                continue;
            ComposedMeshChain* loop = factories.newComposedMeshChain();
            closed.push_back(loop);
            loop->addChain(record.chain, 0);
            loop->addChain(other.chain, 0);
            other.chain->mark = 0;
            break;
        }
        record.chain->mark = 0;
    }
    return closed;
}

std::vector<MeshChain*> buildClosedLoops(const std::vector<Edge*>& edges, MeshChainFactories& factories) {
    MeshChainFactories scratch;
    const std::vector<MeshChain*> built = buildMeshChains(edges, scratch, {});
    const std::vector<IMeshChain*> loops = buildClosedChains(scratch, {built.begin(), built.end()});
    std::vector<MeshChain*> result;
    result.reserve(loops.size());
    try {
        for (const IMeshChain* loop : loops)
            result.push_back(loop->toMeshChain(factories));
    } catch (...) {
        for (MeshChain* chain : result)
            factories.releaseChain(chain);
        throw;
    }
    return result;
}

} // namespace Ormel::Polygonal
