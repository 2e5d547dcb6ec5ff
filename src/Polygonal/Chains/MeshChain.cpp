// Chain queries, the editing of leaf and composed chains, and their pools.

#include "Polygonal/Chains/MeshChain.h"

#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"
#include "Geom/Point3.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <iterator>

namespace Ormel::Polygonal {

namespace {

[[noreturn]] void refuseChainEdit(const char* message) { throw ExceptionPolygonal(message, "", "", 0); }

// The far end of an edge or a chain from one end of the chain it would join;
// null when it does not touch that end.
Vertex* chainEdgeFarEnd(Edge* edge, const Vertex* end) {
    if (end == nullptr)
        return nullptr;
    if (edge->getFirstVertex() == end)
        return edge->getSecondVertex();
    if (edge->getSecondVertex() == end)
        return edge->getFirstVertex();
    return nullptr;
}

Vertex* chainPartFarEnd(const IMeshChain& chain, const Vertex* end) {
    return end == nullptr ? nullptr : chain.getOtherEnd(end);
}

} // namespace

// --- OrientedEdge and the interface's defaults -----------------------------

Vertex* OrientedEdge::getStartVertex() const {
    if (edge == nullptr)
        return nullptr;
    return forward ? edge->getFirstVertex() : edge->getSecondVertex();
}

Vertex* OrientedEdge::getEndVertex() const {
    if (edge == nullptr)
        return nullptr;
    return forward ? edge->getSecondVertex() : edge->getFirstVertex();
}

std::uint32_t IMeshChain::getEdgeCount() const { return static_cast<std::uint32_t>(getEdges(true).size()); }

double IMeshChain::getDiameter() const {
    const std::vector<Vertex*> vertices = getVertices(true, false);
    double diameter = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j)
            diameter = std::max(diameter, vertices[i]->position.distance(vertices[j]->position));
    return diameter;
}

std::vector<Vertex*> IMeshChain::getVertices(bool forward, bool withClosingVertex) const {
    std::vector<Vertex*> vertices;
    const std::vector<OrientedEdge> edges = getEdges(forward);
    if (edges.empty())
        return vertices;
    vertices.reserve(edges.size() + 1);
    for (const OrientedEdge& edge : edges)
        vertices.push_back(edge.getStartVertex());
    if (withClosingVertex || !isClosed())
        vertices.push_back(edges.back().getEndVertex());
    return vertices;
}

bool IMeshChain::containsVertex(const Vertex* vertex) const {
    const std::vector<Vertex*> vertices = getVertices(true, false);
    return std::find(vertices.begin(), vertices.end(), vertex) != vertices.end();
}

void IMeshChain::debugDraw(const Geom::Point3& colour) const {
    Geom::DebugScope scope("chain");
    const Geom::Matrix4 identity;
    for (const OrientedEdge& edge : getEdges(true))
        scope.drawColouredSegment(edge.getStartVertex()->position, edge.getEndVertex()->position, colour, identity);
}

Vertex* IMeshChain::getOtherEnd(const Vertex* vertex) const {
    Vertex* start = getStartVertex(true);
    Vertex* end = getEndVertex(true);
    if (start == nullptr)
        return nullptr;
    if (start == vertex)
        return end;
    if (end == vertex)
        return start;
    return nullptr;
}

bool IMeshChain::isClosed() const { return isEmpty() || getStartVertex(true) == getEndVertex(true); }

double IMeshChain::getLength() const {
    double length = 0;
    for (const OrientedEdge& edge : getEdges(true))
        length += edge.edge->getLength();
    return length;
}

MeshChain* IMeshChain::toMeshChain(MeshChainFactories& factories) const {
    MeshChain* chain = factories.newMeshChain();
    for (const OrientedEdge& edge : getEdges(true))
        chain->pushBack(edge);
    return chain;
}

// --- OrientedMeshChain: forwards with the directions combined --------------

OrientedEdge OrientedMeshChain::getFirstEdge(bool direction) const {
    return isEmptyView() ? OrientedEdge{} : chain->getFirstEdge(direction == forward);
}

OrientedEdge OrientedMeshChain::getLastEdge(bool direction) const {
    return isEmptyView() ? OrientedEdge{} : chain->getLastEdge(direction == forward);
}

OrientedMeshChain OrientedMeshChain::getFirstLeaf(bool direction) const {
    return isEmptyView() ? OrientedMeshChain{} : chain->getFirstLeaf(direction == forward);
}

OrientedMeshChain OrientedMeshChain::getLastLeaf(bool direction) const {
    return isEmptyView() ? OrientedMeshChain{} : chain->getLastLeaf(direction == forward);
}

std::uint32_t OrientedMeshChain::getLeafCount() const { return isEmptyView() ? 0 : chain->getLeafCount(); }

bool OrientedMeshChain::isEmpty() const { return chain == nullptr || chain->isEmpty(); }

std::uint32_t OrientedMeshChain::getEdgeCount() const { return chain == nullptr ? 0 : chain->getEdgeCount(); }

std::vector<OrientedEdge> OrientedMeshChain::getEdges(bool direction) const {
    return isEmptyView() ? std::vector<OrientedEdge>{} : chain->getEdges(direction == forward);
}

bool OrientedMeshChain::containsVertex(const Vertex* vertex) const {
    return !isEmptyView() && chain->containsVertex(vertex);
}

std::vector<OrientedMeshChain> OrientedMeshChain::getLeaves(bool direction) const {
    return isEmptyView() ? std::vector<OrientedMeshChain>{} : chain->getLeaves(direction == forward);
}

// --- MeshChainObject --------------------------------------------------------

void MeshChainObject::removeFace(IMeshFace* face) {
    const auto found = std::find(faces_.begin(), faces_.end(), face);
    if (found != faces_.end())
        faces_.erase(found);
}

void MeshChainObject::collectFaces(std::set<IMeshFace*>& faces) const { faces.insert(faces_.begin(), faces_.end()); }

void MeshChainObject::collectRoots(std::set<const MeshChainObject*>& roots) const {
    if (parents_.empty()) {
        roots.insert(this);
        return;
    }
    for (const ComposedMeshChain* parent : parents_)
        parent->collectRoots(roots);
}

void MeshChainObject::reset() {
    mark = 0;
    faces_.clear();
}

// --- MeshChain --------------------------------------------------------------

OrientedEdge MeshChain::getFirstEdge(bool forward) const {
    if (edges_.empty())
        return {};
    return forward ? edges_.front() : edges_.back().reversed();
}

OrientedEdge MeshChain::getLastEdge(bool forward) const {
    if (edges_.empty())
        return {};
    return forward ? edges_.back() : edges_.front().reversed();
}

std::vector<OrientedEdge> MeshChain::getEdges(bool forward) const {
    if (forward)
        return {edges_.begin(), edges_.end()};
    std::vector<OrientedEdge> edges;
    edges.reserve(edges_.size());
    for (auto it = edges_.rbegin(); it != edges_.rend(); ++it)
        edges.push_back(it->reversed());
    return edges;
}

bool MeshChain::containsVertex(const Vertex* vertex) const {
    for (const OrientedEdge& edge : edges_)
        if (edge.getStartVertex() == vertex)
            return true;
    return !edges_.empty() && edges_.back().getEndVertex() == vertex;
}

void MeshChain::reset() {
    MeshChainObject::reset();
    edges_.clear();
}

void MeshChain::pushBack(const OrientedEdge& edge) {
    if (!edges_.empty() && edge.getStartVertex() != edges_.back().getEndVertex())
        refuseChainEdit("invalid operation");
    edges_.push_back(edge);
}

void MeshChain::pushBack(Edge* edge) {
    if (edges_.empty())
        return pushBack(OrientedEdge{edge, true});
    const Vertex* end = edges_.back().getEndVertex();
    if (end == edge->getFirstVertex())
        return pushBack(OrientedEdge{edge, true});
    if (end == edge->getSecondVertex())
        return pushBack(OrientedEdge{edge, false});
    refuseChainEdit("invalid operation");
}

void MeshChain::pushFront(const OrientedEdge& edge) {
    if (!edges_.empty() && edge.getEndVertex() != edges_.front().getStartVertex())
        refuseChainEdit("invalid operation");
    edges_.push_front(edge);
}

void MeshChain::pushFront(Edge* edge) {
    if (edges_.empty())
        return pushFront(OrientedEdge{edge, true});
    const Vertex* start = edges_.front().getStartVertex();
    if (start == edge->getSecondVertex())
        return pushFront(OrientedEdge{edge, true});
    if (start == edge->getFirstVertex())
        return pushFront(OrientedEdge{edge, false});
    refuseChainEdit("invalid operation");
}

void MeshChain::popBack() {
    if (edges_.empty())
        refuseChainEdit("pop_back called on empty chain");
    edges_.pop_back();
}

void MeshChain::popFront() {
    if (edges_.empty())
        refuseChainEdit("pop_front called on empty chain");
    edges_.pop_front();
}

void MeshChain::addEdge(Edge* edge, std::int32_t preferredEnd) {
    const Vertex* atStart = chainEdgeFarEnd(edge, getStartVertex(true));
    const Vertex* atEnd = chainEdgeFarEnd(edge, getEndVertex(true));
    if ((atStart != nullptr && atEnd != nullptr) || edges_.empty()) {
        if (preferredEnd == 0)
            return pushBack(edge);
        if (preferredEnd == 1)
            return pushFront(edge);
        refuseChainEdit("ambiguity spotted");
    }
    if (atStart != nullptr)
        return pushFront(edge);
    if (atEnd != nullptr)
        return pushBack(edge);
    refuseChainEdit("unable to add edge on the chain");
}

void MeshChain::rotateToVertex(const Vertex* vertex) {
    if (!isClosed())
        refuseChainEdit("only call on closed chain");
    const auto found = std::find_if(edges_.begin(), edges_.end(),
                                    [vertex](const OrientedEdge& edge) { return edge.getStartVertex() == vertex; });
    // The edges before the found one move behind the last.
    edges_.splice(edges_.end(), edges_, edges_.begin(), found);
}

// --- ComposedMeshChain ------------------------------------------------------

OrientedEdge ComposedMeshChain::getFirstEdge(bool forward) const {
    if (isEmpty())
        return {};
    return forward ? parts_.front().getFirstEdge(true) : parts_.back().getFirstEdge(false);
}

OrientedEdge ComposedMeshChain::getLastEdge(bool forward) const {
    if (isEmpty())
        return {};
    return forward ? parts_.back().getLastEdge(true) : parts_.front().getLastEdge(false);
}

OrientedMeshChain ComposedMeshChain::getFirstLeaf(bool forward) const {
    if (isEmpty())
        return {};
    return forward ? parts_.front().getFirstLeaf(true) : parts_.back().getFirstLeaf(false);
}

OrientedMeshChain ComposedMeshChain::getLastLeaf(bool forward) const {
    if (isEmpty())
        return {};
    return forward ? parts_.back().getLastLeaf(true) : parts_.front().getLastLeaf(false);
}

std::uint32_t ComposedMeshChain::getLeafCount() const {
    std::uint32_t count = 0;
    for (const OrientedMeshChain& part : parts_)
        count += part.getLeafCount();
    return count;
}

bool ComposedMeshChain::isEmpty() const {
    return std::all_of(parts_.begin(), parts_.end(), [](const OrientedMeshChain& part) { return part.isEmpty(); });
}

std::uint32_t ComposedMeshChain::getEdgeCount() const {
    std::uint32_t count = 0;
    for (const OrientedMeshChain& part : parts_)
        count += part.getEdgeCount();
    return count;
}

std::vector<OrientedEdge> ComposedMeshChain::getEdges(bool forward) const {
    std::vector<OrientedEdge> edges;
    auto add = [&](const OrientedMeshChain& part) {
        const std::vector<OrientedEdge> partEdges = part.getEdges(forward);
        edges.insert(edges.end(), partEdges.begin(), partEdges.end());
    };
    if (forward)
        std::for_each(parts_.begin(), parts_.end(), add);
    else
        std::for_each(parts_.rbegin(), parts_.rend(), add);
    return edges;
}

bool ComposedMeshChain::containsVertex(const Vertex* vertex) const {
    return std::any_of(parts_.begin(), parts_.end(),
                       [vertex](const OrientedMeshChain& part) { return part.containsVertex(vertex); });
}

std::vector<OrientedMeshChain> ComposedMeshChain::getLeaves(bool forward) const {
    std::vector<OrientedMeshChain> leaves;
    auto add = [&](const OrientedMeshChain& part) {
        if (part.isEmpty())
            return;
        const std::vector<OrientedMeshChain> partLeaves = part.chain->getLeaves(forward == part.forward);
        leaves.insert(leaves.end(), partLeaves.begin(), partLeaves.end());
    };
    if (forward)
        std::for_each(parts_.begin(), parts_.end(), add);
    else
        std::for_each(parts_.rbegin(), parts_.rend(), add);
    return leaves;
}

void ComposedMeshChain::collectFaces(std::set<IMeshFace*>& faces) const {
    MeshChainObject::collectFaces(faces);
    for (const OrientedMeshChain& part : parts_)
        if (const auto* object = dynamic_cast<const MeshChainObject*>(part.chain))
            object->collectFaces(faces);
}

void ComposedMeshChain::reset() {
    MeshChainObject::reset();
    parts_.clear();
}

namespace {

// Parts are pooled chain objects, which their composed chains register in.
MeshChainObject* composedPartObject(const OrientedMeshChain& part) {
    const auto* object = dynamic_cast<const MeshChainObject*>(part.chain);
    if (object == nullptr)
        refuseChainEdit("invalid operation");
    return const_cast<MeshChainObject*>(object);
}

} // namespace

void ComposedMeshChain::pushBack(const OrientedMeshChain& part) {
    MeshChainObject* object = composedPartObject(part);
    if (!isEmpty() && getEndVertex(true) != part.getStartVertex(true))
        refuseChainEdit("invalid operation");
    object->addParent(this);
    parts_.push_back(part);
}

void ComposedMeshChain::pushBack(MeshChainObject* chain) {
    if (isEmpty() || getEndVertex(true) == chain->getStartVertex(true))
        return pushBack(OrientedMeshChain(chain, true));
    if (getEndVertex(true) == chain->getEndVertex(true))
        return pushBack(OrientedMeshChain(chain, false));
    refuseChainEdit("invalid operation");
}

void ComposedMeshChain::pushFront(const OrientedMeshChain& part) {
    MeshChainObject* object = composedPartObject(part);
    if (!isEmpty() && part.getEndVertex(true) != getStartVertex(true))
        refuseChainEdit("invalid operation");
    object->addParent(this);
    parts_.push_front(part);
}

void ComposedMeshChain::pushFront(MeshChainObject* chain) {
    if (isEmpty() || getStartVertex(true) == chain->getEndVertex(true))
        return pushFront(OrientedMeshChain(chain, true));
    if (getStartVertex(true) == chain->getStartVertex(true))
        return pushFront(OrientedMeshChain(chain, false));
    refuseChainEdit("invalid operation");
}

void ComposedMeshChain::addChain(MeshChainObject* chain, std::int32_t preferredEnd) {
    const Vertex* atStart = chainPartFarEnd(*chain, getStartVertex(true));
    const Vertex* atEnd = chainPartFarEnd(*chain, getEndVertex(true));
    if ((atStart != nullptr && atEnd != nullptr) || isEmpty()) {
        if (preferredEnd == 0)
            return pushBack(chain);
        if (preferredEnd == 1)
            return pushFront(chain);
        refuseChainEdit("ambiguity spotted");
    }
    if (atStart != nullptr)
        return pushFront(chain);
    if (atEnd != nullptr)
        return pushBack(chain);
    refuseChainEdit("unable to add edge on the chain");
}

// --- The pools ---------------------------------------------------------------

MeshChainFactories::~MeshChainFactories() = default;

void MeshChainFactories::releaseChain(MeshChainObject* chain) {
    if (chain == nullptr)
        return;
    chain->reset();
    if (chain->isComposed())
        composedChainFactory.release(static_cast<ComposedMeshChain*>(chain));
    else
        chainFactory.release(static_cast<MeshChain*>(chain));
}

} // namespace Ormel::Polygonal
