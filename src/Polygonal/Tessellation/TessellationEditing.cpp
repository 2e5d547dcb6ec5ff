// Whole-mesh edits of a tessellation: transformation, patch regrouping,
// non-manifold separation, triangulation, taking elements out, and the
// vector views of the lists.

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <set>

namespace Ormel::Polygonal {

namespace {

void transformRecords(Element* element, const Geom::Matrix4& matrix, const Geom::Matrix4* normalMatrix) {
    for (auto* node = element->getAttributeRecords(); node != nullptr; node = node->next) {
        const TessellationElementAttribute* attribute = node->value->getAttribute();
        const bool isNormal = attribute != nullptr && attribute->getTypeId() == TypeCode::NormalAttribute;
        node->value->applyTransform(isNormal && normalMatrix != nullptr ? *normalMatrix : matrix);
    }
}

// The vertex's edge list rebuilt in turning order (getOrderedEdges, which
// throws before anything changes when there is none).
void sortIncidentEdges(Vertex* vertex) {
    const std::vector<Edge*> ordered = vertex->getOrderedEdges();
    for (Element* edge : vertex->getIncidentElementVector())
        vertex->removeIncidentElement(edge);
    for (auto edge = ordered.rbegin(); edge != ordered.rend(); ++edge)
        vertex->addIncidentElement(*edge, false);
}

} // namespace

bool Tessellation::sortIncidentEdgesOfAllVertices() {
    bool sorted = true;
    markVertices({TopologyDimensionMask::FACE, TopologyConnectivityMask::ALL});
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            for (Vertex* end : {polygon->getEdge(i)->getFirstVertex(), polygon->getEdge(i)->getSecondVertex()}) {
                if (!end->hasFlag(Element::TessellationMark))
                    continue;
                try {
                    sortIncidentEdges(end);
                } catch (const Exception& exception) {
                    Core::printException("%s\n", exception.getMessage().c_str());
                    sorted = false;
                }
                end->clearFlag(Element::TessellationMark);
            }
    return sorted;
}

void Tessellation::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    applyTransform(matrix);
}

void Tessellation::applyTransform(const Geom::Matrix4& matrix) {
    MeshChangeGuard guard(*this);
    std::vector<Edge*> edges;
    std::vector<Vertex*> vertices;
    getEdgesAndVertices(edges, vertices);
    const bool mirrored = matrix.isIndirect();
    // Normals stay perpendicular to the surface under the inverse
    // transpose; tangents and binormals lie in it and follow the matrix.
    Geom::Matrix4 inverse = matrix.inverse();
    Geom::Matrix4 normalMatrix;
    inverse.transposed(normalMatrix);
    for (Vertex* vertex : vertices) {
        vertex->position = matrix.transformPoint(vertex->position);
        vertex->invalidateConnectivity(true, true);
        transformRecords(vertex, matrix, &normalMatrix);
    }
    for (Edge* edge : edges)
        transformRecords(edge, matrix, nullptr);
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext()) {
        // The corner values were moved above: the mirror already turned the
        // tangents' handedness, and the inverse transpose already points
        // the normals to the side the reversed corners face.
        if (mirrored)
            polygon->invertOrientation(false);
        transformRecords(polygon, matrix, nullptr);
    }
    notifyGeometryChanged();
}

void Tessellation::convertPatchesToColoredPatches() {
    std::set<TessellationAttribute*> single;
    std::map<Mtl::Material*, ColoredPatchAttribute*> byMaterial;
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext()) {
        for (TessellationElementAttribute* attribute : polygon->getAttributesOfType(TypeCode::PatchAttribute)) {
            auto* patch = dynamic_cast<PatchAttribute*>(attribute);
            if (patch == nullptr)
                continue;
            if (patch->getFlaggedCount() == 1)
                single.insert(patch);
            patch->unflag(polygon);
            const Mtl::IMaterialOwner* owner = patch->materialOwner();
            if (owner == nullptr)
                continue;
            ColoredPatchAttribute*& coloured = byMaterial[owner->getMaterial()];
            if (coloured == nullptr)
                coloured = new ColoredPatchAttribute("ColoredPatch", this, owner->getMaterial(), 0);
            coloured->setFlag(polygon);
        }
    }
    for (TessellationAttribute* attribute : single)
        attribute->destroyIfRequested(Core::Entity::deletion);
    destroyEmptyPatches();
}

void Tessellation::destroyEmptyPatches() {
    for (TessellationAttribute* attribute : getAllAttributes()) {
        auto* patch = dynamic_cast<PatchAttribute*>(attribute);
        if (patch != nullptr && patch->isEmpty())
            patch->destroyIfRequested(Core::Entity::deletion);
    }
}

void Tessellation::separateNonManifoldEdges() {
    const TopologyCategoryMask nonManifold{TopologyDimensionMask::FACE, TopologyConnectivityMask::NONMANIFOLD};
    for (std::int32_t pass = 0; pass < 16; ++pass) {
        const std::vector<Edge*> edges = getEdges(nonManifold);
        if (edges.empty())
            return;
        bool created = false;
        for (Edge* edge : edges)
            created = !edge->splitNonManifold().empty() || created;
        if (!created)
            return;
    }
}

void Tessellation::triangulateQuadrangles() {
    if (quadrangleCount_ == 0)
        return;
    for (Polygon* polygon : getPolygonVector())
        polygon->splitIntoTriangles();
}

void Tessellation::removeFreeElement(Element* element) {
    if (!contains(element))
        return;
    switch (element->dimension()) {
    case 0:
        if (dynamic_cast<FreeVertex*>(element) == nullptr)
            throw ExceptionPolygonal("only free vertices can be removed from tessellation", "", "", 0);
        break;
    case 1:
        if (dynamic_cast<FreeEdge*>(element) == nullptr)
            throw ExceptionPolygonal("only free edges can be removed from tessellation", "", "", 0);
        break;
    case 2:
        break;
    default:
        return;
    }
    element->setMesh(nullptr, true);
}

std::vector<Polygon*> Tessellation::getPolygonVector() const {
    std::vector<Polygon*> result;
    result.reserve(static_cast<std::size_t>(triangleCount_ + quadrangleCount_));
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        result.push_back(polygon);
    return result;
}

std::vector<FreeVertex*> Tessellation::getFreeVertexVector() const {
    std::vector<FreeVertex*> result;
    result.reserve(static_cast<std::size_t>(freeVertexCount_));
    for (FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
        result.push_back(vertex);
    return result;
}

} // namespace Ormel::Polygonal
