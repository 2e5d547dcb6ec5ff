#include "Polygonal/Editing/PolygonGapFiller.h"

#include "Core/Logging/Log.h"
#include "Material/MaterialOwner.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Editing/HolePatch.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>

namespace Ormel::Polygonal {

namespace {

// The polygon on the edge that runs it against the direction from `from`
// (the polygon on the far side of a loop that runs from `from` along it):
// the last such polygon in the edge's list.
Polygon* polygonAgainst(Edge* edge, const Vertex* from, const Polygon* skip) {
    const bool loopRunsFromFirst = edge->getFirstVertex() == from;
    Polygon* found = nullptr;
    for (Element* element : edge->getIncidentElementVector()) {
        auto* polygon = dynamic_cast<Polygon*>(element);
        if (polygon == nullptr || polygon == skip)
            continue;
        if (polygon->runsFromFirstVertex(polygon->indexOfEdge(edge)) != loopRunsFromFirst)
            found = polygon;
    }
    return found;
}

} // namespace

PolygonGapFillerNormal::PolygonGapFillerNormal(Tessellation* tessellation, std::vector<Vertex*> vertices,
                                               std::vector<Geom::Point3> normals, bool relaxed)
    : IGapFillerNormal(relaxed), tessellation_(tessellation), vertices_(std::move(vertices)),
      normals_(std::move(normals)) {
    if (normals_.size() != vertices_.size())
        computeNormals();
}

Geom::Point3 PolygonGapFillerNormal::getPosition(std::int32_t i) const {
    return vertices_[static_cast<std::size_t>(i)]->position;
}

void PolygonGapFillerNormal::computeNormals() {
    normals_.clear();
    for (Vertex* vertex : vertices_)
        normals_.push_back(vertex->computeNormal());
}

void PolygonGapFillerNormal::setManageAttributes(bool manage) {
    manageAttributes_ = manage;
    if (manage)
        collectHolePatches();
}

void PolygonGapFillerNormal::collectHolePatches() {
    std::vector<TessellationAttribute*> flags;
    std::vector<std::pair<Mtl::Material*, double>> borderLengths;
    const std::size_t n = vertices_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Vertex* v = vertices_[k];
        Vertex* w = vertices_[(k + 1) % n];
        Edge* edge = v->getEdgeTo(w);
        if (edge == nullptr)
            continue;
        Polygon* outside = polygonAgainst(edge, v, nullptr);
        if (outside == nullptr)
            continue;
        for (TessellationElementAttribute* attribute : outside->getAttributesOfType(TypeCode::TessellationPolyFlagAttribute)) {
            if (std::find(flags.begin(), flags.end(), attribute) == flags.end())
                flags.push_back(attribute);
            auto* patch = dynamic_cast<PatchAttribute*>(attribute);
            const Mtl::IMaterialOwner* owner = patch != nullptr ? patch->materialOwner() : nullptr;
            Mtl::Material* material = owner != nullptr ? owner->getMaterial() : nullptr;
            if (material == nullptr)
                continue;
            auto entry = std::find_if(borderLengths.begin(), borderLengths.end(),
                                      [material](const auto& e) { return e.first == material; });
            if (entry == borderLengths.end())
                borderLengths.emplace_back(material, edge->getLength());
            else
                entry->second += edge->getLength();
        }
    }
    if (flags.size() == 1) {
        holePatches_.push_back(static_cast<TessellationPolyFlagAttribute*>(flags.front()));
        return;
    }
    Mtl::Material* best = nullptr;
    double bestLength = -1;
    for (const auto& [material, length] : borderLengths)
        if (length > bestLength) {
            bestLength = length;
            best = material;
        }
    holePatches_.push_back(createHolePatch(tessellation_, best));
}

bool PolygonGapFillerNormal::fillHole(std::vector<Polygon*>& created, Mtl::Material* material) {
    std::vector<Triple> triangles;
    if (!triangulate(triangles))
        return false;
    TessellationPolyFlagAttribute* patch = material != nullptr ? createHolePatch(tessellation_, material) : nullptr;
    for (const Triple& triple : triangles)
        created.push_back(createTriangle(triple[0], triple[1], triple[2], patch));
    return true;
}

Triangle* PolygonGapFillerNormal::createTriangle(std::int32_t a, std::int32_t b, std::int32_t c,
                                                 TessellationPolyFlagAttribute* patch) {
    auto vertex = [this](std::int32_t i) { return vertices_[static_cast<std::size_t>(i)]; };
    Triangle* triangle = Tessellation::createTriangle(tessellation_, vertex(a), vertex(b), vertex(c));
    // A patch asked for by the caller is joined in any case: made for these
    // triangles, it would otherwise stay empty.
    if (patch != nullptr)
        patch->setFlag(triangle);
    if (!manageAttributes_)
        return triangle;
    if (patch == nullptr)
        for (TessellationPolyFlagAttribute* holePatch : holePatches_)
            holePatch->setFlag(triangle);
    copyCornerValues(triangle, a, b, c);
    return triangle;
}

void PolygonGapFillerNormal::copyCornerValues(Triangle* triangle, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto n = static_cast<std::int32_t>(vertices_.size());
    const std::int32_t corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t index = corners[k];
        Vertex* v = vertices_[static_cast<std::size_t>(index)];
        Vertex* loopNext = vertices_[static_cast<std::size_t>((index + 1) % n)];
        Vertex* loopPrevious = vertices_[static_cast<std::size_t>((index + n - 1) % n)];
        Edge* edge = v->getEdgeTo(loopNext);
        if (edge == nullptr)
            continue;
        std::vector<TessellationPolyVertexFieldAttribute*> cornerAttributes;
        for (auto* node = v->getAttributeRecords(); node != nullptr; node = node->next) {
            TessellationElementAttribute* attribute = node->value->getAttribute();
            if (isCornerField(attribute))
                cornerAttributes.push_back(static_cast<TessellationPolyVertexFieldAttribute*>(attribute));
        }
        if (cornerAttributes.empty())
            continue;
        const int sidesOnLoop = (triangle->getVertex((k + 2) % 3) == loopPrevious ? 1 : 0) +
                                (triangle->getVertex((k + 1) % 3) == loopNext ? 1 : 0);
        Polygon* neighbour = polygonAgainst(edge, v, triangle);
        if (neighbour == nullptr) {
            if (sidesOnLoop > 0) {
                Core::printDebug("cannot create attribute because of non-manifold edge\n");
                continue;
            }
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
        }
        for (TessellationPolyVertexFieldAttribute* attribute : cornerAttributes)
            attribute->copyCornerValueFrom(attribute, neighbour, v, triangle, v);
    }
}

} // namespace Ormel::Polygonal
