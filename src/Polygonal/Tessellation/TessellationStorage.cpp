// The saved form of a tessellation. Its elements are entities of their own;
// the tessellation keeps their ids in its three lists, which an
// after-load step fills once every element exists. A stream is outside
// input: the lists and every incidence are checked before the mesh is used.

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <memory>
#include <set>

namespace Ormel::Polygonal {

namespace {

template <class List> void writeList(Core::Serializer& serializer, const List& list) {
    serializer.writeUInt64(static_cast<std::uint64_t>(list.size()));
    for (auto* element = list.first(); element != nullptr; element = element->getNext())
        serializer.writeEntityRef(element);
}

// The ids are read before any slot exists, so that a count larger than the
// stream fails when the stream runs dry instead of reserving memory for it.
template <class T> std::unique_ptr<std::vector<T*>> readSlots(Core::Serializer& serializer) {
    const std::uint64_t count = serializer.readListCount();
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
    auto slots = std::make_unique<std::vector<T*>>(ids.size(), nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->resolve(ids[i], (*slots)[i]);
    return slots;
}

bool listsElement(const Element* owner, const Element* element) {
    for (const Core::LinkedList<Element*>* node = owner->getIncidentElements(); node != nullptr; node = node->next)
        if (node->value == element)
            return true;
    return false;
}

[[noreturn]] void invalid() {
    throw ExceptionPolygonal("invalid tessellation", "", "", 0);
}

} // namespace

// Holds the loaded lists' slots until every entity of the stream is read.
class Tessellation::ListsReader : public Core::AfterDeserializationCallback {
public:
    ListsReader(Tessellation& mesh, std::unique_ptr<std::vector<Polygon*>> polygons,
                std::unique_ptr<std::vector<FreeEdge*>> freeEdges, std::unique_ptr<std::vector<FreeVertex*>> freeVertices,
                std::unique_ptr<std::vector<TessellationAttribute*>> attributes)
        : AfterDeserializationCallback(1), mesh_(mesh), polygons_(std::move(polygons)),
          freeEdges_(std::move(freeEdges)), freeVertices_(std::move(freeVertices)),
          attributes_(std::move(attributes)) {}

    void run() override {
        mesh_.adoptLoadedAttributes(*attributes_);
        mesh_.adoptLoadedLists(*polygons_, *freeEdges_, *freeVertices_);
    }

private:
    Tessellation& mesh_;
    std::unique_ptr<std::vector<Polygon*>> polygons_;
    std::unique_ptr<std::vector<FreeEdge*>> freeEdges_;
    std::unique_ptr<std::vector<FreeVertex*>> freeVertices_;
    std::unique_ptr<std::vector<TessellationAttribute*>> attributes_;
};

void Tessellation::write(Core::Serializer& serializer) const {
    Mesh::write(serializer);
    serializer.writeUInt64(static_cast<std::uint64_t>(attributeCount_));
    for (Core::LinkedList<TessellationAttribute*>* node = attributes_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
    for (std::int32_t counter :
         {triangleCount_, quadrangleCount_, freeEdgeCount_, freeVertexCount_, vertexCount_, edgeCount_})
        serializer.writeInt32(counter);
    writeList(serializer, polygons_);
    writeList(serializer, freeEdges_);
    writeList(serializer, freeVertices_);
    serializer.writeInt32(attributeCount_);
}

void Tessellation::read(Core::Serializer& serializer) {
    Mesh::read(serializer);
    changeLocked_ = 0;
    geometryChanged_ = false;
    attributesChanged_ = false;
    auto attributes = readSlots<TessellationAttribute>(serializer);
    for (std::int32_t* counter :
         {&triangleCount_, &quadrangleCount_, &freeEdgeCount_, &freeVertexCount_, &vertexCount_, &edgeCount_})
        serializer.readInt32(*counter);
    auto polygons = readSlots<Polygon>(serializer);
    auto freeEdges = readSlots<FreeEdge>(serializer);
    auto freeVertices = readSlots<FreeVertex>(serializer);
    std::int32_t storedAttributeCount = 0;
    serializer.readInt32(storedAttributeCount);
    serializer.addAfterDeserializationCallback(new ListsReader(*this, std::move(polygons), std::move(freeEdges),
                                                               std::move(freeVertices), std::move(attributes)));
}

void Tessellation::adoptLoadedAttributes(const std::vector<TessellationAttribute*>& attributes) {
    // Saved newest first: added back from the last, the list keeps the
    // saved order. Only attributes that name this mesh (and each once).
    Core::clearLinkedList(attributes_);
    attributeCount_ = 0;
    std::set<const TessellationAttribute*> seen;
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        TessellationAttribute* attribute = *it;
        if (attribute == nullptr || attribute->getTessellation() != this || !seen.insert(attribute).second)
            continue;
        auto* node = new Core::LinkedList<TessellationAttribute*>(attribute);
        node->next = attributes_;
        attributes_ = node;
        ++attributeCount_;
    }
}

namespace {

// The elements of a refused load that name this mesh stop naming it, so
// that none reaches it once it is gone.
void releaseLoaded(const Tessellation* mesh, const std::vector<Polygon*>& polygons,
                   const std::vector<FreeEdge*>& freeEdges, const std::vector<FreeVertex*>& freeVertices) {
    auto release = [mesh](Element* element) {
        if (element != nullptr && element->getOwnMesh() == mesh)
            element->forgetMesh();
    };
    auto releaseEdge = [&](Edge* edge) {
        if (edge == nullptr)
            return;
        release(edge->getFirstVertex());
        release(edge->getSecondVertex());
        release(edge);
    };
    for (Polygon* polygon : polygons) {
        if (polygon == nullptr)
            continue;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            releaseEdge(polygon->getEdge(i));
        release(polygon);
    }
    for (FreeEdge* edge : freeEdges)
        releaseEdge(edge);
    for (FreeVertex* vertex : freeVertices)
        release(vertex);
}

} // namespace

void Tessellation::adoptLoadedLists(const std::vector<Polygon*>& polygons, const std::vector<FreeEdge*>& freeEdges,
                                    const std::vector<FreeVertex*>& freeVertices) {
    try {
        checkAndAdopt(polygons, freeEdges, freeVertices);
    } catch (const ExceptionPolygonal&) {
        polygons_.reset();
        freeEdges_.reset();
        freeVertices_.reset();
        triangleCount_ = quadrangleCount_ = freeEdgeCount_ = freeVertexCount_ = vertexCount_ = edgeCount_ = 0;
        releaseLoaded(this, polygons, freeEdges, freeVertices);
        throw;
    }
}

void Tessellation::checkAndAdopt(const std::vector<Polygon*>& polygons, const std::vector<FreeEdge*>& freeEdges,
                                 const std::vector<FreeVertex*>& freeVertices) {
    polygons_.reset();
    freeEdges_.reset();
    freeVertices_.reset();
    triangleCount_ = quadrangleCount_ = freeEdgeCount_ = freeVertexCount_ = vertexCount_ = edgeCount_ = 0;

    std::set<const Element*> listed;
    std::set<const Edge*> edges;
    std::set<const Vertex*> vertices;
    auto checkEdge = [&](Edge* edge) {
        if (edge == nullptr || edge->getOwnMesh() != this)
            invalid();
        if (!edges.insert(edge).second)
            return;
        for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()}) {
            if (vertex == nullptr || vertex->getOwnMesh() != this || vertex == edge->getOtherVertex(vertex) ||
                !listsElement(vertex, edge))
                invalid();
            if (!vertices.insert(vertex).second)
                continue;
            for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr;
                 node = node->next) {
                const auto* other = dynamic_cast<const Edge*>(node->value);
                if (other == nullptr || (other->getFirstVertex() != vertex && other->getSecondVertex() != vertex))
                    invalid();
            }
        }
        for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
            const auto* polygon = dynamic_cast<const Polygon*>(node->value);
            if (polygon == nullptr || listed.count(polygon) == 0)
                invalid();
            bool uses = false;
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                uses = uses || polygon->getEdge(i) == edge;
            if (!uses)
                invalid();
        }
    };

    // Every listed element is the mesh's own and listed once.
    for (Polygon* polygon : polygons)
        if (polygon == nullptr || polygon->getOwnMesh() != this || !listed.insert(polygon).second)
            invalid();
    for (FreeEdge* edge : freeEdges)
        if (edge == nullptr || edge->getOwnMesh() != this || !listed.insert(edge).second)
            invalid();
    for (FreeVertex* vertex : freeVertices)
        if (vertex == nullptr || vertex->getOwnMesh() != this || !listed.insert(vertex).second)
            invalid();
    // Every incidence is seen from both sides.
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (edge == nullptr || !listsElement(edge, polygon))
                invalid();
            checkEdge(edge);
        }
    for (FreeEdge* edge : freeEdges)
        checkEdge(edge);

    // The counters come from what was found, not from the stream.
    for (Polygon* polygon : polygons) {
        polygons_.pushBack(polygon);
        (polygon->isTriangle() ? triangleCount_ : quadrangleCount_) += 1;
    }
    for (FreeEdge* edge : freeEdges) {
        freeEdges_.pushBack(edge);
        ++freeEdgeCount_;
    }
    for (FreeVertex* vertex : freeVertices) {
        freeVertices_.pushBack(vertex);
        ++freeVertexCount_;
    }
    for (const Vertex* vertex : vertices)
        vertexCount_ += vertex->isFree() ? 0 : 1;
    for (const Edge* edge : edges)
        edgeCount_ += edge->isFree() ? 0 : 1;
}

} // namespace Ormel::Polygonal
