// The tessellation's answers over its attributes: accessors, groupings of
// polygons and free edges, patch borders, materials and patch removal.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>

namespace Ormel::Polygonal {

bool Tessellation::AttributeOrder::operator()(const TessellationAttribute* a, const TessellationAttribute* b) const {
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    const std::uint32_t idA = a->getId();
    const std::uint32_t idB = b->getId();
    if ((idA != 0) != (idB != 0))
        return idA != 0;
    if (idA != 0)
        return idA < idB;
    return std::less<const TessellationAttribute*>()(a, b);
}

std::vector<TessellationAttribute*> Tessellation::getAllAttributes() const {
    std::vector<TessellationAttribute*> attributes;
    attributes.reserve(static_cast<std::size_t>(attributeCount_));
    for (const auto* node = attributes_; node != nullptr; node = node->next)
        attributes.push_back(node->value);
    return attributes;
}

std::vector<TessellationAttribute*> Tessellation::getAttributes() const {
    std::vector<TessellationAttribute*> attributes;
    attributes.reserve(static_cast<std::size_t>(attributeCount_));
    for (const auto* node = attributes_; node != nullptr; node = node->next)
        if (node->value != nullptr && node->value->isElementAttribute())
            attributes.push_back(node->value);
    return attributes;
}

std::vector<TessellationAttribute*> Tessellation::getAttributesOfType(std::int32_t typeCode) const {
    std::vector<TessellationAttribute*> attributes = getAttributes();
    std::erase_if(attributes, [typeCode](const TessellationAttribute* a) { return !a->isKindOf(typeCode); });
    return attributes;
}

std::vector<TessellationAttribute*> Tessellation::getTextureCoordinatesAttributes() const {
    std::vector<TessellationAttribute*> attributes = getAttributes();
    std::erase_if(attributes,
                  [](const TessellationAttribute* a) { return a->getTypeId() != TypeCode::TextureCoordinatesAttribute; });
    return attributes;
}

TextureCoordinatesAttribute* Tessellation::getTextureCoordinatesAttribute(std::int32_t channel) const {
    for (TessellationAttribute* attribute : getTextureCoordinatesAttributes())
        if (static_cast<TextureCoordinatesAttribute*>(attribute)->getChannel() == channel)
            return static_cast<TextureCoordinatesAttribute*>(attribute);
    return nullptr;
}

std::vector<Edge*> Tessellation::getPatchBorderEdges() {
    std::vector<Edge*> borders;
    if (findAttribute(TypeCode::CADPatchAttribute) == nullptr)
        return borders;
    for (Edge* edge : getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::ALL})) {
        if (!edge->isManifold()) {
            borders.push_back(edge);
            continue;
        }
        const auto first = edge->getFirstPolygon()->getAttributesOfType(TypeCode::CADPatchAttribute);
        const auto second = edge->getSecondPolygon()->getAttributesOfType(TypeCode::CADPatchAttribute);
        const bool samePatches =
            first.size() == second.size() && std::all_of(first.begin(), first.end(), [&](const auto* patch) {
                return std::find(second.begin(), second.end(), patch) != second.end();
            });
        if (!samePatches)
            borders.push_back(edge);
    }
    return borders;
}

namespace {

// Each polygon goes to the group of every patch of its records that
// `qualifies`, or to the empty key.
template <class Qualifies>
Tessellation::PolygonGroups groupPolygons(const Tessellation& mesh, Qualifies&& qualifies) {
    Tessellation::PolygonGroups groups;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        bool grouped = false;
        for (TessellationElementAttribute* attribute : polygon->getAttributesOfType(TypeCode::PatchAttribute)) {
            auto* patch = static_cast<PatchAttribute*>(attribute);
            if (!qualifies(*patch))
                continue;
            groups[patch].push_back(polygon);
            grouped = true;
        }
        if (!grouped)
            groups[nullptr].push_back(polygon);
    }
    return groups;
}

} // namespace

Tessellation::PolygonGroups Tessellation::groupPolygonsByMaterialPatch(bool byExternalId) {
    return groupPolygons(*this, [byExternalId](const PatchAttribute& patch) {
        if (byExternalId && patch.externalId != 0)
            return true;
        const Mtl::IMaterialOwner* owner = patch.materialOwner();
        return owner != nullptr && owner->getMaterial() != nullptr;
    });
}

Tessellation::PolygonGroups Tessellation::groupPolygonsByPatchKind(std::int32_t typeCode) {
    return groupPolygons(*this, [typeCode](const PatchAttribute& patch) { return patch.isKindOf(typeCode); });
}

std::map<TessellationAttribute*, std::vector<FreeEdge*>, Tessellation::AttributeOrder>
Tessellation::groupFreeEdgesByLineStyle() {
    std::map<TessellationAttribute*, std::vector<FreeEdge*>, AttributeOrder> groups;
    for (FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext()) {
        const auto styles = edge->getAttributesOfType(TypeCode::LineStyleAttribute);
        for (TessellationElementAttribute* style : styles)
            groups[style].push_back(edge);
        if (styles.empty())
            groups[nullptr].push_back(edge);
    }
    return groups;
}

void Tessellation::setMaterial(Mtl::Material* material) {
    for (TessellationAttribute* attribute : getAllAttributes())
        if (attribute != nullptr && attribute->isKindOf(TypeCode::ColoredPatchAttribute))
            static_cast<ColoredPatchAttribute*>(attribute)->setMaterialProperty(material);
    for (TessellationAttribute* attribute : getAllAttributes())
        if (attribute != nullptr && attribute->isKindOf(TypeCode::CADPatchAttribute))
            static_cast<CADPatchAttribute*>(attribute)->setMaterial(material);
}

void Tessellation::collectMaterials(std::set<Mtl::Material*>& materials) const {
    for (const std::int32_t kind : {TypeCode::ColoredPatchAttribute, TypeCode::CADPatchAttribute})
        for (const auto* node = attributes_; node != nullptr; node = node->next)
            if (node->value != nullptr && node->value->isKindOf(kind))
                if (Mtl::Material* material = static_cast<PatchAttribute*>(node->value)->materialOwner()->getMaterial())
                    materials.insert(material);
}

void Tessellation::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    for (TessellationAttribute* attribute : getAllAttributes())
        if (attribute != nullptr && attribute->isKindOf(TypeCode::PatchAttribute))
            if (Mtl::IMaterialOwner* owner = static_cast<PatchAttribute*>(attribute)->materialOwner())
                owners.push_back(owner);
}

void Tessellation::removePatches(std::int32_t typeCode) {
    MeshChangeGuard guard(*this);
    std::vector<TessellationAttribute*> lastOnes;
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext()) {
        std::vector<PatchAttribute*> patches;
        for (TessellationElementAttribute* attribute : polygon->getAttributesOfType(TypeCode::PatchAttribute))
            if (attribute->isKindOf(typeCode))
                patches.push_back(static_cast<PatchAttribute*>(attribute));
        for (PatchAttribute* patch : patches) {
            if (patch->getFlaggedCount() == 1 && std::find(lastOnes.begin(), lastOnes.end(), patch) == lastOnes.end())
                lastOnes.push_back(patch);
            patch->unflag(polygon);
        }
    }
    auto destroy = [this](TessellationAttribute* attribute) {
        attribute->destroyIfRequested(Core::Entity::deletion);
        removeAttributeFromList(attribute);
    };
    for (TessellationAttribute* attribute : lastOnes)
        destroy(attribute);
    while (TessellationAttribute* attribute = findAttribute(typeCode))
        destroy(attribute);
}

} // namespace Ormel::Polygonal
