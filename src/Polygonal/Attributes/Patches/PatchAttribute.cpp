#include "Polygonal/Attributes/Patches/PatchAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {
constexpr std::int32_t externalIdLayout = 19020004;
} // namespace

bool storesPatchExternalId(const Core::Serializer& serializer) {
    return serializer.readsFormatFrom(externalIdLayout);
}

void PatchAttribute::PatchStaticMeshPrivate::copyPatchTo(PatchStaticMeshPrivate& copy) const {
    copy.owner = owner;
    copy.name = name;
    copy.triangles = triangles;
    copy.quadrangles = quadrangles;
    copy.externalId = 0;
}

StaticMesh::AttributePrivate* PatchAttribute::PatchStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new PatchStaticMeshPrivate;
    copyPatchTo(*copy);
    return copy;
}

void PatchAttribute::PatchStaticMeshPrivate::write(Core::Serializer& serializer) const {
    FlagAttributeStaticMeshPrivate::write(serializer);
    serializer.writeUInt32(static_cast<std::uint32_t>(externalId));
}

void PatchAttribute::PatchStaticMeshPrivate::read(Core::Serializer& serializer) {
    FlagAttributeStaticMeshPrivate::read(serializer);
    externalId = 0;
    if (storesPatchExternalId(serializer)) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        externalId = static_cast<std::int32_t>(id);
    }
}

PatchAttribute::PatchAttribute(const std::string& name, Tessellation* tessellation) : PatchAttribute("Patch", 0) {
    attach(name, tessellation);
}

PatchAttribute::~PatchAttribute() = default;

ORMEL_DESTROYED_DISPATCH(PatchAttribute, TessellationPolyFlagAttribute)

bool PatchAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    return sameKindAndName(this, other);
}

TessellationAttribute* PatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new PatchAttribute(getName(), tessellation);
}

TessellationAttributeStaticMeshPrivate* PatchAttribute::createStaticMeshStorage() const {
    return new PatchStaticMeshPrivate;
}

std::vector<Edge*> PatchAttribute::getBoundaryEdges() {
    std::vector<Edge*> edges;
    for (Element* element : getFlaggedElements()) {
        auto* polygon = static_cast<Polygon*>(element);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            if (Edge* edge = polygon->getEdge(i); edge != nullptr && isSeam(edge))
                edges.push_back(edge);
    }
    return edges;
}

std::vector<Polygon*> PatchAttribute::getBoundaryPolygons() {
    std::vector<Polygon*> polygons;
    for (Element* element : getFlaggedElements()) {
        auto* polygon = static_cast<Polygon*>(element);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            if (Edge* edge = polygon->getEdge(i); edge != nullptr && isSeam(edge)) {
                polygons.push_back(polygon);
                break;
            }
    }
    return polygons;
}

void growPatch(Tessellation*, Polygon* seed, PatchAttribute* patch) {
    constexpr std::uint8_t candidate = Element::ProcessMark1;
    patch->setFlag(seed);
    seed->clearProcessFlag(candidate);
    std::vector<Polygon*> stack{seed};
    while (!stack.empty()) {
        Polygon* polygon = stack.back();
        stack.pop_back();
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (edge == nullptr || edge->hasFlag(Element::FeatureMark))
                continue;
            for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
                auto* next = static_cast<Polygon*>(node->value);
                if (next == polygon || !next->hasProcessFlag(candidate))
                    continue;
                next->clearProcessFlag(candidate);
                patch->setFlag(next);
                stack.push_back(next);
            }
        }
    }
}

} // namespace Ormel::Polygonal
