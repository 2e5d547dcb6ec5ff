#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

namespace Ormel::Polygonal {

using GeometricSkinSample = GeometricSkinAttribute::GeometricSkinElementAttribute;

std::vector<Element*> collectSkinnedElements(const Tessellation& tessellation) {
    std::vector<Element*> elements;
    // AttributeMark keeps shared edges and vertices to one visit; it is
    // cleared again below.
    auto visit = [&elements](Element* element) {
        if (element == nullptr || element->hasFlag(Element::AttributeMark))
            return;
        element->setFlag(Element::AttributeMark);
        elements.push_back(element);
    };
    auto visitEdge = [&visit](Edge* edge) {
        visit(edge);
        if (edge != nullptr) {
            visit(edge->getFirstVertex());
            visit(edge->getSecondVertex());
        }
    };
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        visit(polygon);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            visitEdge(polygon->getEdge(i));
    }
    for (FreeEdge* edge = tessellation.getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
        visitEdge(edge);
    for (FreeVertex* vertex = tessellation.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
        visit(vertex);
    for (Element* element : elements)
        element->clearFlag(Element::AttributeMark);
    return elements;
}

GeometricSkinAttribute::GeometricSkinAttribute(Tessellation* tessellation, double surfacicTolerance,
                                               double lineicTolerance)
    : surfacicTolerance_(surfacicTolerance), lineicTolerance_(lineicTolerance) {
    attach("", tessellation);
    sample();
}

GeometricSkinAttribute::~GeometricSkinAttribute() = default;

void GeometricSkinAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<GeometricSkinAttribute, Core::Entity>::notifyDestroyed(this);
    // A session reset (no detach) takes the tessellation as a whole, whose
    // elements let their records go themselves.
    if (request.detach && getTessellation() != nullptr)
        removeAllRecords();
    TessellationElementAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(GeometricSkinAttribute)

TessellationAttribute* GeometricSkinAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new GeometricSkinAttribute(tessellation, surfacicTolerance_, lineicTolerance_);
}

TessellationElementAttribute::ElementAttribute* GeometricSkinAttribute::copyRecord(ElementAttribute* record,
                                                                                   Element* element) {
    if (record == nullptr)
        return nullptr;
    if (record->getAttribute() == this) {
        element->addElementAttribute(record);
        return record;
    }
    TessellationElementAttribute* other = record->getAttribute();
    if (other == nullptr || other->getTypeId() != getTypeId())
        throw ExceptionPolygonal("invalid attribute type", "", "", 0);
    return addSample(element, static_cast<GeometricSkinSample*>(record)->point);
}

std::vector<GeometricSkinSample*> GeometricSkinAttribute::collectRecords(const Element& element) {
    std::vector<GeometricSkinSample*> records;
    for (const auto* node = element.getAttributeRecords(); node != nullptr; node = node->next) {
        TessellationElementAttribute* attribute = node->value->getAttribute();
        if (attribute != nullptr && attribute->isKindOf(typeCode))
            records.push_back(static_cast<GeometricSkinSample*>(node->value));
    }
    return records;
}

void GeometricSkinAttribute::removeAllRecords() {
    for (Element* element : collectSkinnedElements(*getTessellation())) {
        // An element may hold several records of this skin (samples moved
        // onto it); each goes.
        while (ElementAttribute* record = element->getElementAttribute(this))
            element->removeElementAttribute(record, false);
    }
}

GeometricSkinSample* GeometricSkinAttribute::addSample(Element* element, const Geom::Point3& point) {
    auto* record = new GeometricSkinSample(this, point);
    element->addElementAttribute(record);
    return record;
}

void GeometricSkinAttribute::sample() {
    Tessellation* tessellation = getTessellation();
    if (tessellation == nullptr)
        return;
    const TopologyCategoryMask all{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};
    for (Vertex* vertex : tessellation->getVertices(all))
        addSample(vertex, vertex->position);
    for (Edge* edge : tessellation->getEdges(all)) {
        if (!edge->hasFlag(Element::FeatureMark))
            continue;
        Vertex* a = edge->getFirstVertex();
        Vertex* b = edge->getSecondVertex();
        if (a->getElementAttribute(this) == nullptr || b->getElementAttribute(this) == nullptr)
            continue;
        addSample(edge, (a->position + b->position) * 0.5);
    }
    for (Polygon* polygon = tessellation->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        Geom::Point3 mean;
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
            mean = mean + (polygon->getVertex(i)->position - mean) * (1.0 / (i + 1));
        addSample(polygon, mean);
    }
}

} // namespace Ormel::Polygonal
