#pragma once
// Storing the values of a corner attribute in its compact twin, and
// restoring them on a tessellation built from the compact form.

#include "Core/Exception.h"
#include "Polygonal/Attributes/Corner/TessellationPolyVertexFieldAttributeTemplate.h"
#include "Polygonal/Attributes/CornerStorage/CornerStaticMeshPrivate.h"
#include "Polygonal/Attributes/Framework/ElementTables.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

// One entry per polygon around the vertex, in the vertex's polygon order,
// with that polygon's value (the default where the record has none).
// "Should not happen" for an element that is not a vertex, "Not yet
// implemented" around a polygon of more than four sides.
template <class T, class U, class ToExchange>
void storeCornerValues(const TessellationPolyVertexFieldAttributeTemplate<T>& attribute, Element* element,
                       TessellationAttributeStaticMeshPrivate* twin, ElementIndexTables& tables, ToExchange toExchange) {
    auto* vertex = dynamic_cast<Vertex*>(element);
    auto* storage = dynamic_cast<CornerStaticMeshPrivate<U>*>(twin);
    if (vertex == nullptr || element->dimension() != 0 || storage == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    const std::int32_t vertexIndex = tables.vertices.getIndex(vertex);
    for (Polygon* polygon : vertex->getPolygons()) {
        typename CornerStaticMeshPrivate<U>::CornerEntry entry;
        if (polygon->isTriangle()) {
            entry.polygonIndex = tables.triangles.getIndex(polygon);
            entry.isTriangle = true;
        } else if (polygon->isQuadrangle()) {
            entry.polygonIndex = tables.quadrangles.getIndex(polygon);
        } else {
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
        }
        entry.vertexIndex = vertexIndex;
        entry.value = toExchange(attribute.getValue(polygon, vertex));
        storage->entries.push_back(entry);
    }
}

// Sets every entry whose polygon and vertex exist in the tables.
template <class T, class U, class FromExchange>
void restoreCornerValues(TessellationPolyVertexFieldAttributeTemplate<T>& attribute,
                         const TessellationAttributeStaticMeshPrivate* twin, const CreatedElementTables& tables,
                         FromExchange fromExchange) {
    const auto* storage = dynamic_cast<const CornerStaticMeshPrivate<U>*>(twin);
    if (storage == nullptr)
        return;
    auto at = [](const auto& table, std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                             : nullptr;
    };
    for (const auto& entry : storage->entries) {
        Polygon* polygon = at(entry.isTriangle ? tables.triangles : tables.quadrangles, entry.polygonIndex);
        Vertex* vertex = at(tables.vertices, entry.vertexIndex);
        if (polygon != nullptr && vertex != nullptr)
            attribute.setValue(polygon, vertex, fromExchange(entry.value));
    }
}

} // namespace Ormel::Polygonal
