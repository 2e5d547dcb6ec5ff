// The flag base: one shared, counted marker per attribute.

#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Threads/Mutex.h"
#include "Polygonal/Attributes/Flags/FlagAttributeStaticMeshPrivate.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <deque>
#include <memory>

namespace Ormel::Polygonal {

void TessellationFlagAttribute::FlagElementAttribute::detachedFrom(Element*) {
    if (--count > 0)
        return;
    if (owner != nullptr && owner->marker_ == this)
        owner->marker_ = nullptr;
    delete this;
}

// The flagged elements read from a stream, linked once every entity is read.
class TessellationFlagAttribute::LoadedFlags : public Core::AfterDeserializationCallback {
public:
    explicit LoadedFlags(TessellationFlagAttribute& attribute) : AfterDeserializationCallback(0), attribute_(attribute) {}

    Element*& addSlot() { return elements_.emplace_back(nullptr); }

    void run() override {
        Core::ThreadLock guard(attributeRecordLoadMutex());
        std::size_t dropped = 0;
        for (Element* element : elements_) {
            if (element == nullptr || element->getOwnMesh() == nullptr ||
                element->getOwnMesh() != attribute_.getTessellation() || !attribute_.appliesTo(element)) {
                ++dropped;
                continue;
            }
            attribute_.setFlag(element);
        }
        if (dropped > 0)
            Core::printWarning("%s \"%s\": %zu stored flag(s) without a valid element dropped\n",
                               attribute_.getTypeName().c_str(), attribute_.getName().c_str(), dropped);
    }

private:
    TessellationFlagAttribute& attribute_;
    std::deque<Element*> elements_;
};

TessellationFlagAttribute::~TessellationFlagAttribute() {
    letGoOfMarker();
}

void TessellationFlagAttribute::letGoOfMarker() {
    if (marker_ == nullptr)
        return;
    // A marker that no element holds dies here; otherwise the last element
    // to let go of it deletes it.
    if (marker_->count <= 0)
        delete marker_;
    else
        marker_->owner = nullptr;
    marker_ = nullptr;
}

void TessellationFlagAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellationFlagAttribute, Core::Entity>::notifyDestroyed(this);
    if (request.detach)
        detachAll();
    letGoOfMarker();
    TessellationElementAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(TessellationFlagAttribute)

void TessellationFlagAttribute::write(Core::Serializer& serializer) const {
    TessellationElementAttribute::write(serializer);
    const std::vector<Element*> flagged = getFlaggedElements();
    serializer.writeUInt64(flagged.size());
    for (const Element* element : flagged)
        serializer.writeEntityRef(element);
}

void TessellationFlagAttribute::read(Core::Serializer& serializer) {
    TessellationElementAttribute::read(serializer);
    letGoOfMarker();
    auto loaded = std::make_unique<LoadedFlags>(*this);
    // One entry at a time, nothing reserved: a damaged count fails when the
    // stream runs dry.
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        Element*& slot = loaded->addSlot();
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->resolve(id, slot);
    }
    serializer.addAfterDeserializationCallback(loaded.release());
}

void TessellationFlagAttribute::attach(const std::string& name, Tessellation* tessellation) {
    TessellationElementAttribute::attach(name, tessellation);
    if (marker_ == nullptr)
        marker_ = newMarker();
}

bool TessellationFlagAttribute::appliesTo(Element* element) const {
    switch (element->dimension()) {
    case 0:
        return appliesToVertices();
    case 1:
        return static_cast<Edge*>(element)->isFree() ? appliesToFreeEdges() : appliesToEdges();
    case 2:
        return appliesToPolygons();
    default:
        return false;
    }
}

void TessellationFlagAttribute::setFlag(Element* element) {
    if (isFlagged(element))
        return;
    if (marker_ == nullptr)
        marker_ = newMarker();
    ++marker_->count;
    element->addElementAttribute(marker_);
}

void TessellationFlagAttribute::setFlags(const std::vector<Element*>& elements) {
    for (Element* element : elements)
        setFlag(element);
}

void TessellationFlagAttribute::unflag(Element* element) {
    if (marker_ != nullptr)
        element->removeElementAttribute(marker_);
}

bool TessellationFlagAttribute::isFlagged(const Element* element) const {
    return element->getElementAttribute(this) != nullptr;
}

std::vector<Element*> TessellationFlagAttribute::getFlaggedElements() const {
    std::vector<Element*> flagged;
    Tessellation* mesh = getTessellation();
    if (isEmpty() || mesh == nullptr)
        return flagged;
    if (appliesToPolygons()) {
        flagged.reserve(static_cast<std::size_t>(mesh->triangleCount() + mesh->quadrangleCount()));
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            if (isFlagged(polygon))
                flagged.push_back(polygon);
    }
    if (appliesToEdges())
        for (Edge* edge : mesh->getEdges({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL}))
            if (isFlagged(edge))
                flagged.push_back(edge);
    if (appliesToVertices())
        for (Vertex* vertex : mesh->getVertices({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL}))
            if (isFlagged(vertex))
                flagged.push_back(vertex);
    return flagged;
}

void TessellationFlagAttribute::detachAll() {
    Tessellation* mesh = getTessellation();
    if (isEmpty() || mesh == nullptr)
        return;
    if (appliesToPolygons())
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;) {
            Polygon* next = polygon->getNext();
            unflag(polygon);
            polygon = next;
        }
    if (appliesToEdges() || appliesToFreeEdges()) {
        TopologyCategoryMask mask{TopologyDimensionMask::NONE, TopologyConnectivityMask::NONE};
        if (appliesToEdges()) {
            mask.dimension |= TopologyDimensionMask::FACE;
            mask.connectivity |= TopologyConnectivityMask::MANIFOLD | TopologyConnectivityMask::BOUNDARY_NONMANIFOLD;
        }
        if (appliesToFreeEdges()) {
            mask.dimension |= TopologyDimensionMask::LINE;
            mask.connectivity |= TopologyConnectivityMask::FREE;
        }
        for (Edge* edge : mesh->getEdges(mask))
            unflag(edge);
    }
    if (appliesToVertices())
        for (Vertex* vertex : mesh->getVertices({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL}))
            unflag(vertex);
    // Elements outside the walked categories keep an ownerless marker.
    letGoOfMarker();
}

void TessellationFlagAttribute::transferFlagsTo(TessellationFlagAttribute* other) {
    if (other == this || other == nullptr)
        return;
    if (!other->isEmpty())
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    other->letGoOfMarker();
    if (marker_ == nullptr)
        return;
    marker_->owner = other;
    other->marker_ = marker_;
    marker_ = nullptr;
}

void TessellationFlagAttribute::deleteRecord(ElementAttribute* record, Element* element) {
    if (record != nullptr && record == marker_)
        element->removeElementAttribute(record);
}

TessellationElementAttribute::ElementAttribute* TessellationFlagAttribute::copyRecord(ElementAttribute*,
                                                                                      Element* element) {
    setFlag(element);
    return marker_;
}

void TessellationFlagAttribute::storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* storage,
                                                   ElementIndexTables& tables) const {
    auto* twin = dynamic_cast<FlagAttributeStaticMeshPrivate*>(storage);
    if (twin == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    switch (element->dimension()) {
    case 0:
        if (static_cast<Vertex*>(element)->isFree())
            twin->freeVertices.push_back(tables.freeVertices.getIndex(element));
        else
            twin->vertices.push_back(tables.vertices.getIndex(element));
        return;
    case 1: {
        auto* edge = static_cast<Edge*>(element);
        if (edge->isFree()) {
            twin->freeEdges.push_back(tables.freeEdges.getIndex(element));
        } else {
            twin->edges.push_back(tables.vertices.getIndex(edge->getFirstVertex()));
            twin->edges.push_back(tables.vertices.getIndex(edge->getSecondVertex()));
        }
        return;
    }
    default: {
        auto* polygon = static_cast<Polygon*>(element);
        if (polygon->isTriangle())
            twin->triangles.push_back(tables.triangles.getIndex(element));
        else if (polygon->isQuadrangle())
            twin->quadrangles.push_back(tables.quadrangles.getIndex(element));
        else
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    }
}

TessellationAttributeStaticMeshPrivate* TessellationFlagAttribute::createStaticMeshStorage() const {
    return new FlagAttributeStaticMeshPrivate;
}

void TessellationFlagAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                            Tessellation* tessellation,
                                                            const CreatedElementTables& tables) {
    TessellationElementAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    if (marker_ == nullptr)
        marker_ = newMarker();
    if (const auto* flags = dynamic_cast<const FlagAttributeStaticMeshPrivate*>(twin))
        restoreFlags(*flags, tables);
}

namespace {

// The element at a stored index; none outside the table (a damaged twin).
template <class T> T* at(const std::vector<T*>& table, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

} // namespace

void TessellationFlagAttribute::restoreFlags(const FlagAttributeStaticMeshPrivate& twin,
                                             const CreatedElementTables& tables) {
    // A damaged twin may list an index outside a table, or an element the
    // kind does not flag: both are skipped.
    auto flag = [&](Element* element) {
        if (element != nullptr && appliesTo(element))
            setFlag(element);
    };
    for (const std::int32_t index : twin.vertices)
        flag(at(tables.vertices, index));
    for (const std::int32_t index : twin.lineVertices)
        flag(at(tables.lineVertices, index));
    for (std::size_t i = 0; i + 1 < twin.edges.size(); i += 2) {
        Vertex* first = at(tables.vertices, twin.edges[i]);
        Vertex* second = at(tables.vertices, twin.edges[i + 1]);
        if (first != nullptr && second != nullptr)
            flag(first->getEdgeTo(second));
    }
    for (const std::int32_t index : twin.freeEdges)
        flag(at(tables.freeEdges, index));
    for (const std::int32_t index : twin.freeVertices)
        flag(at(tables.freeVertices, index));
    for (const std::int32_t index : twin.triangles)
        flag(at(tables.triangles, index));
    for (const std::int32_t index : twin.quadrangles)
        flag(at(tables.quadrangles, index));
}

// ---------------------------------------------------------------- kinds

TessellationPolyFlagAttribute::~TessellationPolyFlagAttribute() = default;
ORMEL_DESTROYED_DISPATCH(TessellationPolyFlagAttribute, TessellationFlagAttribute)

bool TessellationPolyFlagAttribute::isSeam(Edge* edge) {
    if (edge->getConnectivity() == Element::Boundary)
        return true;
    std::int32_t polygons = 0;
    std::int32_t flagged = 0;
    for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
        ++polygons;
        if (isFlagged(node->value))
            ++flagged;
    }
    return flagged > 0 && flagged < polygons;
}

TessellationEdgeFlagAttribute::~TessellationEdgeFlagAttribute() = default;
ORMEL_DESTROYED_DISPATCH(TessellationEdgeFlagAttribute, TessellationFlagAttribute)

bool TessellationEdgeFlagAttribute::isSeam(Edge* edge) {
    return isFlagged(edge);
}

bool TessellationEdgeFlagAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    return sameKindAndName(this, other);
}

TessellationVertexFlagAttribute::~TessellationVertexFlagAttribute() = default;
ORMEL_DESTROYED_DISPATCH(TessellationVertexFlagAttribute, TessellationFlagAttribute)

VertexFlaggerAttribute::VertexFlaggerAttribute(const std::string& name, Tessellation* tessellation) {
    attach(name, tessellation);
}

VertexFlaggerAttribute::~VertexFlaggerAttribute() = default;
ORMEL_DESTROYED_DISPATCH(VertexFlaggerAttribute, TessellationVertexFlagAttribute)

bool VertexFlaggerAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    return sameKindAndName(this, other);
}

TessellationAttribute* VertexFlaggerAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VertexFlaggerAttribute(getName(), tessellation);
}

bool sameKindAndName(const TessellationAttribute* a, const TessellationAttribute* b) {
    return a != nullptr && b != nullptr && a->getTypeId() == b->getTypeId() && a->getName() == b->getName();
}

} // namespace Ormel::Polygonal
