// Absorbing a whole tessellation: its elements move (no copy), its field
// values pass to the matching attributes of the target, its flag
// attributes move whole.

#include "Core/Exception.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Tessellation/TessellationEditingSkin.h"

namespace Ormel::Polygonal {

namespace {

// The attribute pairs of one absorb: corner values are copied corner by
// corner, every other field record is handed over.
struct MatchedAttributes {
    std::vector<std::pair<TessellationPolyVertexFieldAttribute*, TessellationPolyVertexFieldAttribute*>> corners;
    AttributeCounterparts others;
    SkinHandOver skin;
};

MatchedAttributes matchAttributes(Tessellation& target, const Tessellation& source) {
    const std::vector<TessellationAttribute*> snapshot = target.getAllAttributes();
    std::map<TessellationAttribute*, TessellationAttribute*, Tessellation::AttributeOrder> matched;
    for (TessellationAttribute* attribute : source.getAllAttributes()) {
        if (!attribute->isKindOf(TypeCode::TessellationFieldAttribute))
            continue;
        TessellationAttribute* match = nullptr;
        for (TessellationAttribute* candidate : snapshot)
            if (candidate->isCompatibleWith(attribute)) {
                match = candidate;
                break;
            }
        if (match == nullptr)
            match = attribute->createEmptyCopy(&target);
        if (match != nullptr)
            matched[attribute] = match;
    }
    MatchedAttributes result;
    for (const auto& [from, to] : matched) {
        if (from->getTypeId() == TypeCode::SkinTessellationAttribute)
            result.skin.prepare(from, to);
        auto* corner = dynamic_cast<TessellationPolyVertexFieldAttribute*>(from);
        auto* cornerTarget = dynamic_cast<TessellationPolyVertexFieldAttribute*>(to);
        if (corner != nullptr && cornerTarget != nullptr)
            result.corners.emplace_back(corner, cornerTarget);
        else
            result.others[from] = to;
    }
    return result;
}

// An ordinary vertex takes the free vertex's place (edges and records) in
// the free vertex's mesh; the free vertex is destroyed.
Vertex* replaceFreeVertex(Vertex* vertex) {
    Vertex* replacement = Tessellation::createVertex(vertex->getOwnMesh(), vertex->position);
    vertex->transferTo(replacement);
    vertex->destroyIfRequested(Core::Entity::deletion);
    return replacement;
}

} // namespace

void Tessellation::absorb(Tessellation* source, bool keepLineCopies, TessellationFlagAttribute* convertedEdges,
                          std::map<Vertex*, Vertex*>* vertexMap) {
    if (source == nullptr)
        throw ExceptionPolygonal("invalid argument", "", "", 0);
    if (source == this)
        return;
    Tessellation& target = *this;
    lockChanges();
    source->lockChanges();
    try {
        MatchedAttributes pairs = matchAttributes(target, *source);
        for (TessellationAttribute* attribute : source->getAllAttributes())
            if (attribute->isKindOf(TypeCode::TessellationFlagAttribute))
                attribute->moveToTessellation(&target);

        std::map<Vertex*, Vertex*> localMap;
        std::map<Vertex*, Vertex*>& lineMap = vertexMap != nullptr ? *vertexMap : localMap;
        auto ordinaryVertex = [](Vertex* vertex) { return vertex->isFree() ? replaceFreeVertex(vertex) : vertex; };
        // A vertex's skin record is renumbered before the others pass.
        auto handOverVertex = [&pairs](Vertex* vertex) {
            pairs.skin.handOver(vertex);
            vertex->moveAttributes(pairs.others);
        };

        for (Polygon* polygon = source->polygons_.first(); polygon != nullptr; polygon = polygon->getNext()) {
            polygon->moveAttributes(pairs.others);
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Vertex* vertex = polygon->getVertex(i);
                Edge* edge = polygon->getEdge(i);
                handOverVertex(vertex);
                edge->moveAttributes(pairs.others);
                if (edge->isFree()) {
                    if (keepLineCopies) {
                        Vertex* ends[2] = {nullptr, nullptr};
                        for (std::int32_t end = 0; end < 2; ++end) {
                            Vertex*& mapped = lineMap[edge->getVertex(end)];
                            if (mapped == nullptr)
                                mapped = createVertex(polygon->getOwnMesh(), edge->getVertex(end)->position);
                            ends[end] = mapped;
                        }
                        createFreeEdge(polygon->getOwnMesh(), ends[0], ends[1]);
                    }
                    Edge* converted = static_cast<FreeEdge*>(edge)->toEdge();
                    if (convertedEdges != nullptr)
                        convertedEdges->setFlag(converted);
                }
                vertex = ordinaryVertex(polygon->getVertex(i));
                for (const auto& [from, to] : pairs.corners)
                    to->copyCornerValueFrom(from, polygon, vertex, polygon, vertex);
            }
            polygon->setMesh(&target, false);
        }

        for (FreeEdge* edge = source->freeEdges_.first(); edge != nullptr; edge = edge->getNext()) {
            edge->moveAttributes(pairs.others);
            for (std::int32_t end = 0; end < 2; ++end) {
                handOverVertex(edge->getVertex(end));
                ordinaryVertex(edge->getVertex(end));
            }
        }
        for (FreeVertex* vertex = source->freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
            handOverVertex(vertex);

        // The matched attributes (their values handed over) take their
        // records off the source's elements while the source still lists
        // them.
        source->destroyAttributes();

        for (Polygon* polygon = source->polygons_.first(); polygon != nullptr;) {
            Polygon* next = polygon->getNext();
            source->polygons_.unlink(polygon);
            polygons_.pushBack(polygon);
            polygon = next;
        }
        if (polygons_.first() != nullptr && polygons_.last() == nullptr)
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        triangleCount_ += source->triangleCount_;
        quadrangleCount_ += source->quadrangleCount_;
        source->triangleCount_ = source->quadrangleCount_ = 0;
        source->vertexCount_ = source->edgeCount_ = 0;

        for (FreeEdge* edge = source->freeEdges_.first(); edge != nullptr;) {
            FreeEdge* next = edge->getNext();
            if (edge->getIncidentElements() != nullptr) {
                Edge* converted = edge->toEdge();
                converted->setMesh(&target, true);
                if (convertedEdges != nullptr)
                    convertedEdges->setFlag(converted);
            } else {
                source->freeEdges_.unlink(edge);
                --source->freeEdgeCount_;
                edge->setMesh(&target, false);
                freeEdges_.pushBack(edge);
                ++freeEdgeCount_;
            }
            edge = next;
        }
        for (FreeVertex* vertex = source->freeVertices_.first(); vertex != nullptr;) {
            FreeVertex* next = vertex->getNext();
            if (vertex->getIncidentElements() != nullptr) {
                replaceFreeVertex(vertex)->setMesh(&target, true);
            } else {
                source->freeVertices_.unlink(vertex);
                --source->freeVertexCount_;
                vertex->setMesh(&target, false);
                freeVertices_.pushBack(vertex);
                ++freeVertexCount_;
            }
            vertex = next;
        }
        if ((freeEdges_.first() == nullptr) != (freeEdges_.last() == nullptr) ||
            (freeVertices_.first() == nullptr) != (freeVertices_.last() == nullptr))
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        source->freeEdgeCount_ = source->freeVertexCount_ = 0;
        notifyGeometryChanged();
        source->notifyGeometryChanged();
    } catch (...) {
        unlockChanges();
        source->unlockChanges();
        throw;
    }
    unlockChanges();
    source->unlockChanges();
}

} // namespace Ormel::Polygonal
