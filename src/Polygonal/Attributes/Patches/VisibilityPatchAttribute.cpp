#include "Polygonal/Attributes/Patches/VisibilityPatchAttribute.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Attributes/Patches/ReferenceSlots.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

using PatchSourceReferences = ReferenceSlots<PatchAttribute>;

VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate::VisibilityPatchStaticMeshPrivate() {
    PatchSourceReferences::add(&source);
}

VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate::~VisibilityPatchStaticMeshPrivate() {
    PatchSourceReferences::remove(&source);
}

StaticMesh::AttributePrivate* VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate::clone(
    Core::CloneMap& context) const {
    auto* copy = new VisibilityPatchStaticMeshPrivate;
    copyPatchTo(*copy);
    copy->front = front;
    copy->back = back;
    copy->source = source != nullptr ? dynamic_cast<PatchAttribute*>(Core::CloneMap::getOrClone(source, context))
                                     : nullptr;
    return copy;
}

void VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate::write(Core::Serializer& serializer) const {
    PatchStaticMeshPrivate::write(serializer);
    serializer.writeInt32(front);
    serializer.writeInt32(back);
    serializer.writeEntityRef(source);
}

void VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate::read(Core::Serializer& serializer) {
    PatchStaticMeshPrivate::read(serializer);
    readVisibilityCounts(serializer, front, back);
    source = nullptr;
    serializer.readEntityRef(source);
}

VisibilityPatchAttribute::VisibilityPatchAttribute(const std::string& name, Tessellation* tessellation)
    : PatchAttribute("Patch", 0) {
    attach(name, tessellation);
    // After attach: a constructor that throws runs no destructor to remove it.
    PatchSourceReferences::add(&source);
}

VisibilityPatchAttribute::VisibilityPatchAttribute(Unregistered unregistered) : PatchAttribute(unregistered, "Patch", 0) {
    PatchSourceReferences::add(&source);
}

VisibilityPatchAttribute::~VisibilityPatchAttribute() {
    PatchSourceReferences::remove(&source);
}

ORMEL_DESTROYED_DISPATCH(VisibilityPatchAttribute, PatchAttribute)

TessellationAttribute* VisibilityPatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VisibilityPatchAttribute(getName(), tessellation);
}

TessellationAttributeStaticMeshPrivate* VisibilityPatchAttribute::createStaticMeshStorage() const {
    return new VisibilityPatchStaticMeshPrivate;
}

void VisibilityPatchAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* storage) const {
    PatchAttribute::fillStaticMeshStorage(storage);
    if (auto* twin = dynamic_cast<VisibilityPatchStaticMeshPrivate*>(storage)) {
        twin->front = front;
        twin->back = back;
        twin->source = source;
    }
}

void VisibilityPatchAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* storage,
                                                           Tessellation* tessellation,
                                                           const CreatedElementTables& tables) {
    PatchAttribute::attachFromStaticMeshStorage(storage, tessellation, tables);
    if (const auto* twin = dynamic_cast<const VisibilityPatchStaticMeshPrivate*>(storage)) {
        front += twin->front;
        back += twin->back;
        source = twin->source;
    }
}

} // namespace Ormel::Polygonal
