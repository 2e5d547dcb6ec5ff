#include "Polygonal/Attributes/Patches/OtherPatches.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

StaticMesh::AttributePrivate* IdentifiedPatchAttribute::IdentifiedPatchStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new IdentifiedPatchStaticMeshPrivate;
    copyPatchTo(*copy);
    copy->identifier = identifier;
    return copy;
}

void IdentifiedPatchAttribute::IdentifiedPatchStaticMeshPrivate::write(Core::Serializer& serializer) const {
    PatchStaticMeshPrivate::write(serializer);
    serializer.writeUInt32(static_cast<std::uint32_t>(identifier));
}

void IdentifiedPatchAttribute::IdentifiedPatchStaticMeshPrivate::read(Core::Serializer& serializer) {
    PatchStaticMeshPrivate::read(serializer);
    std::uint32_t value = 0;
    serializer.readUInt32(value);
    identifier = static_cast<std::int32_t>(value);
}

IdentifiedPatchAttribute::IdentifiedPatchAttribute(const std::string& name, Tessellation* tessellation)
    : PatchAttribute("IdentifiedPatch", 0) {
    attach(name, tessellation);
}

IdentifiedPatchAttribute::~IdentifiedPatchAttribute() = default;

ORMEL_DESTROYED_DISPATCH(IdentifiedPatchAttribute, PatchAttribute)

void IdentifiedPatchAttribute::write(Core::Serializer& serializer) const {
    PatchAttribute::write(serializer);
    serializer.writeUInt32(static_cast<std::uint32_t>(identifier));
}

void IdentifiedPatchAttribute::read(Core::Serializer& serializer) {
    PatchAttribute::read(serializer);
    std::uint32_t value = 0;
    serializer.readUInt32(value);
    identifier = static_cast<std::int32_t>(value);
}

bool IdentifiedPatchAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    const auto* patch = dynamic_cast<const IdentifiedPatchAttribute*>(other);
    return sameKindAndName(this, other) && patch != nullptr && patch->identifier == identifier;
}

TessellationAttribute* IdentifiedPatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    auto* copy = new IdentifiedPatchAttribute(getName(), tessellation);
    copy->identifier = identifier;
    return copy;
}

TessellationAttributeStaticMeshPrivate* IdentifiedPatchAttribute::createStaticMeshStorage() const {
    return new IdentifiedPatchStaticMeshPrivate;
}

void IdentifiedPatchAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const {
    PatchAttribute::fillStaticMeshStorage(twin);
    if (auto* patch = dynamic_cast<IdentifiedPatchStaticMeshPrivate*>(twin))
        patch->identifier = identifier;
}

void IdentifiedPatchAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                           Tessellation* tessellation,
                                                           const CreatedElementTables& tables) {
    PatchAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    if (const auto* patch = dynamic_cast<const IdentifiedPatchStaticMeshPrivate*>(twin))
        identifier = patch->identifier;
}

StaticMesh::AttributePrivate*
SmoothingGroupPatchAttribute::SmoothingGroupPatchStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new SmoothingGroupPatchStaticMeshPrivate;
    copyPatchTo(*copy);
    return copy;
}

SmoothingGroupPatchAttribute::SmoothingGroupPatchAttribute(const std::string& name, Tessellation* tessellation)
    : PatchAttribute("SmoothingGroup", 0) {
    attach(name, tessellation);
}

SmoothingGroupPatchAttribute::~SmoothingGroupPatchAttribute() = default;

ORMEL_DESTROYED_DISPATCH(SmoothingGroupPatchAttribute, PatchAttribute)

TessellationAttribute* SmoothingGroupPatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new SmoothingGroupPatchAttribute(getName(), tessellation);
}

TessellationAttributeStaticMeshPrivate* SmoothingGroupPatchAttribute::createStaticMeshStorage() const {
    return new SmoothingGroupPatchStaticMeshPrivate;
}

} // namespace Ormel::Polygonal
