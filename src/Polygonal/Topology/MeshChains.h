#pragma once
// Chains of edges grown through shared vertices, and the composer that turns
// them into closed loops. The boundary loops of a tessellation are built
// with them; other mesh walks (feature lines, faces of edge networks) use the
// same builder with factories of their own chain classes.

#include <functional>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Vertex;

// Edges in walking order from `start` to `end` (equal for a closed chain).
class MeshChain {
public:
    MeshChain() = default;
    MeshChain(const MeshChain&) = delete;
    MeshChain& operator=(const MeshChain&) = delete;
    virtual ~MeshChain() = default;

    const std::vector<Edge*>& getEdges() const { return edges_; }
    Vertex* getStart() const { return start_; }
    Vertex* getEnd() const { return end_; }
    bool isClosed() const { return !edges_.empty() && start_ == end_; }

    // The first edge; the chain runs from its first to its second vertex.
    void begin(Edge* edge);
    // Adds an edge that touches the end (append) or the start (prepend).
    void append(Edge* edge);
    void prepend(Edge* edge);
    // Takes every edge of `other` in order (the other chain is left empty).
    void moveEdgesFrom(MeshChain& other);

private:
    std::vector<Edge*> edges_;
    Vertex* start_ = nullptr;
    Vertex* end_ = nullptr;
};

// A closed chain made of two open chains with the same two ends: the first
// chain, then the second walked backwards.
class ComposedMeshChain : public MeshChain {
public:
    ComposedMeshChain(MeshChain& first, MeshChain& second);
};

using MeshChainFactory = std::function<std::unique_ptr<MeshChain>()>;

// Every edge of `edges` not yet taken starts a chain, grown from its second
// vertex and then from its first, each step taking the first untaken edge of
// the list among the vertex's edges. Growth stops at a stop vertex and at a
// vertex where more than two edges of the list meet, so loops that touch at a
// vertex come out as separate chains. Marks used are cleared on return.
std::vector<std::unique_ptr<MeshChain>> buildMeshChains(const std::vector<Edge*>& edges, const MeshChainFactory& factory,
                                                        const std::vector<Vertex*>& stopVertices);

// Closed chains as they are; each open chain joined with the first open chain
// not yet joined that has the same two ends; open chains without a partner
// are dropped. Order: the order of the closed chain or of the first chain of
// a pair.
std::vector<std::unique_ptr<MeshChain>> composeClosedChains(std::vector<std::unique_ptr<MeshChain>> chains);

} // namespace Ormel::Polygonal
