#pragma once
// Chains of mesh edges, each edge starting where the previous one ends: boundary
// loops, seams, hole outlines and feature lines are chains. A leaf chain
// (`MeshChain`) stores oriented edges; a composed chain strings other chains
// together, each read in its own or the reverse direction through an
// `OrientedMeshChain` view. Chain objects come from the pools of
// MeshChainFactories and go back there; nobody creates them with new.

#include "Polygonal/Chains/MeshTopoObject.h"

#include <cstdint>
#include <list>
#include <set>
#include <vector>

namespace Ormel::Geom {
struct Point3;
}

namespace Ormel::Polygonal {

class ComposedMeshChain;
class Edge;
class IMeshFace;
class MeshChain;
class MeshChainFactories;
class Vertex;

// An edge with the direction a chain runs along it: forward from its first
// to its second vertex.
struct OrientedEdge {
    Edge* edge = nullptr;
    bool forward = true;

    Vertex* getStartVertex() const;
    Vertex* getEndVertex() const;
    OrientedEdge reversed() const { return {edge, !forward}; }
    bool operator==(const OrientedEdge& other) const { return edge == other.edge && forward == other.forward; }
};

struct OrientedMeshChain;

class IMeshChain {
public:
    IMeshChain() = default;
    IMeshChain(const IMeshChain&) = default;
    IMeshChain& operator=(const IMeshChain&) = default;
    virtual ~IMeshChain() = default;

    // `forward` true reads the chain in its own order. Empty answers: an
    // empty oriented edge, an empty view.
    virtual OrientedEdge getFirstEdge(bool forward) const = 0;
    virtual OrientedEdge getLastEdge(bool forward) const = 0;
    virtual OrientedMeshChain getFirstLeaf(bool forward) const = 0;
    virtual OrientedMeshChain getLastLeaf(bool forward) const = 0;
    virtual std::uint32_t getLeafCount() const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::uint32_t getEdgeCount() const;
    // The largest distance between two of its vertices (every pair).
    virtual double getDiameter() const;
    // The start vertex of every edge, then the last end vertex unless the
    // chain is closed and `withClosingVertex` is false.
    virtual std::vector<Vertex*> getVertices(bool forward, bool withClosingVertex) const;
    virtual std::vector<OrientedEdge> getEdges(bool forward) const = 0;
    virtual bool containsVertex(const Vertex* vertex) const;
    virtual std::vector<OrientedMeshChain> getLeaves(bool forward) const = 0;
    // Draws the edges as segments of the given colour (red, green, blue in
    // [0, 1]) in a debug group "chain".
    virtual void debugDraw(const Geom::Point3& colour) const;

    // Null when empty.
    Vertex* getStartVertex(bool forward) const { return getFirstEdge(forward).getStartVertex(); }
    Vertex* getEndVertex(bool forward) const { return getLastEdge(forward).getEndVertex(); }
    // The far end from one end of the chain; null for a vertex that is not
    // an end and for an empty chain.
    Vertex* getOtherEnd(const Vertex* vertex) const;
    bool isClosed() const;
    double getLength() const;
    // A new leaf chain from `factories` holding this chain's edges in order.
    MeshChain* toMeshChain(MeshChainFactories& factories) const;
};

// A view of another chain in its own direction or reversed; a value of one
// pointer and one flag.
struct OrientedMeshChain : IMeshChain {
    const IMeshChain* chain = nullptr;
    bool forward = true;

    OrientedMeshChain() = default;
    OrientedMeshChain(const IMeshChain* chain, bool forward) : chain(chain), forward(forward) {}

    OrientedEdge getFirstEdge(bool direction) const override;
    OrientedEdge getLastEdge(bool direction) const override;
    OrientedMeshChain getFirstLeaf(bool direction) const override;
    OrientedMeshChain getLastLeaf(bool direction) const override;
    std::uint32_t getLeafCount() const override;
    bool isEmpty() const override;
    std::uint32_t getEdgeCount() const override;
    std::vector<OrientedEdge> getEdges(bool direction) const override;
    bool containsVertex(const Vertex* vertex) const override;
    std::vector<OrientedMeshChain> getLeaves(bool direction) const override;

    bool isEmptyView() const { return chain == nullptr || chain->isEmpty(); }
    bool operator==(const OrientedMeshChain& other) const {
        return chain == other.chain && forward == other.forward;
    }
};

// What a pooled chain carries besides its edges or parts: the faces that use
// it, the composed chains that hold it and a scratch mark (0 at rest).
class MeshChainObject : public IMeshChain {
public:
    void addFace(IMeshFace* face) { faces_.push_back(face); }
    void removeFace(IMeshFace* face);
    const std::vector<IMeshFace*>& getFaces() const { return faces_; }
    void addParent(ComposedMeshChain* composed) { parents_.push_back(composed); }
    const std::vector<ComposedMeshChain*>& getParents() const { return parents_; }
    // The faces of this chain and, for a composed one, of all its parts.
    virtual void collectFaces(std::set<IMeshFace*>& faces) const;
    // The chain itself when no composed chain holds it, else the roots of
    // its parents.
    void collectRoots(std::set<const MeshChainObject*>& roots) const;
    // Ready for reuse: mark 0, no face. The parents stay.
    virtual void reset();
    virtual bool isComposed() const = 0;

    std::uint8_t mark = 0;

private:
    std::vector<IMeshFace*> faces_;
    std::vector<ComposedMeshChain*> parents_;
};

// A leaf chain: oriented edges, each ending where the next one starts. The
// editing operations throw ExceptionPolygonal and leave the chain unchanged
// when an edge would break that.
class MeshChain : public MeshChainObject, public MeshTopoObject<MeshChain> {
public:
    OrientedEdge getFirstEdge(bool forward) const override;
    OrientedEdge getLastEdge(bool forward) const override;
    OrientedMeshChain getFirstLeaf(bool forward) const override { return {this, forward}; }
    OrientedMeshChain getLastLeaf(bool forward) const override { return {this, forward}; }
    std::uint32_t getLeafCount() const override { return 1; }
    bool isEmpty() const override { return edges_.empty(); }
    std::uint32_t getEdgeCount() const override { return static_cast<std::uint32_t>(edges_.size()); }
    std::vector<OrientedEdge> getEdges(bool forward) const override;
    bool containsVertex(const Vertex* vertex) const override;
    std::vector<OrientedMeshChain> getLeaves(bool forward) const override { return {{this, forward}}; }
    void reset() override;
    bool isComposed() const override { return false; }

    void pushBack(const OrientedEdge& edge);
    // Direction taken from the vertex the edge shares with the end.
    void pushBack(Edge* edge);
    void pushFront(const OrientedEdge& edge);
    void pushFront(Edge* edge);
    void popBack();
    void popFront();
    // Adds at whichever end the edge touches; when it touches both (or the
    // chain is empty) `preferredEnd` decides: 0 back, 1 front, else
    // "ambiguity spotted".
    void addEdge(Edge* edge, std::int32_t preferredEnd);
    // A closed chain turned to start with the first edge leaving `vertex`.
    void rotateToVertex(const Vertex* vertex);

private:
    std::list<OrientedEdge> edges_;
};

// Chains joined end to end, each through a view in its direction.
class ComposedMeshChain : public MeshChainObject, public MeshTopoObject<ComposedMeshChain> {
public:
    OrientedEdge getFirstEdge(bool forward) const override;
    OrientedEdge getLastEdge(bool forward) const override;
    OrientedMeshChain getFirstLeaf(bool forward) const override;
    OrientedMeshChain getLastLeaf(bool forward) const override;
    std::uint32_t getLeafCount() const override;
    bool isEmpty() const override;
    std::uint32_t getEdgeCount() const override;
    std::vector<OrientedEdge> getEdges(bool forward) const override;
    bool containsVertex(const Vertex* vertex) const override;
    std::vector<OrientedMeshChain> getLeaves(bool forward) const override;
    void collectFaces(std::set<IMeshFace*>& faces) const override;
    void reset() override;
    bool isComposed() const override { return true; }

    const std::list<OrientedMeshChain>& getParts() const { return parts_; }
    // The part's chain must be a MeshChain or a ComposedMeshChain; this
    // chain joins its parents.
    void pushBack(const OrientedMeshChain& part);
    void pushBack(MeshChainObject* chain);
    void pushFront(const OrientedMeshChain& part);
    void pushFront(MeshChainObject* chain);
    // As MeshChain::addEdge, with a chain in place of the edge.
    void addChain(MeshChainObject* chain, std::int32_t preferredEnd);

private:
    std::list<OrientedMeshChain> parts_;
};

} // namespace Ormel::Polygonal
