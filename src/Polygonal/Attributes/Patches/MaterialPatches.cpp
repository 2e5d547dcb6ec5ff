#include "Polygonal/Attributes/Patches/MaterialPatches.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"
#include "Polygonal/Attributes/Patches/ReferenceSlots.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

// A destroyed material leaves every patch that used it.
using PatchMaterialReferences = ReferenceSlots<Mtl::Material>;

bool equivalentMaterials(const Mtl::Material* a, const Mtl::Material* b) {
    return a != nullptr && b != nullptr && (a == b || a->isEquivalent(*b));
}

// ---------------------------------------------------------------- twins

MaterialPatchStaticMeshPrivate::MaterialPatchStaticMeshPrivate(const char* ownerName) : ownerName_(ownerName) {
    PatchMaterialReferences::add(&material);
}

MaterialPatchStaticMeshPrivate::~MaterialPatchStaticMeshPrivate() {
    PatchMaterialReferences::remove(&material);
}

void MaterialPatchStaticMeshPrivate::write(Core::Serializer& serializer) const {
    PatchStaticMeshPrivate::write(serializer);
    serializer.writeEntityRef(material);
}

void MaterialPatchStaticMeshPrivate::read(Core::Serializer& serializer) {
    PatchStaticMeshPrivate::read(serializer);
    material = nullptr;
    serializer.readEntityRef(material);
}

void MaterialPatchStaticMeshPrivate::copyMaterialPatchTo(MaterialPatchStaticMeshPrivate& copy) const {
    copyPatchTo(copy);
    copy.material = material;
}

StaticMesh::AttributePrivate* CADPatchAttribute::CADPatchStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new CADPatchStaticMeshPrivate;
    copyMaterialPatchTo(*copy);
    return copy;
}

StaticMesh::AttributePrivate* ColoredPatchAttribute::ColoredPatchStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new ColoredPatchStaticMeshPrivate;
    copyMaterialPatchTo(*copy);
    return copy;
}

namespace {

template <class Twin> const Twin* materialTwin(const TessellationAttributeStaticMeshPrivate* twin) {
    return dynamic_cast<const Twin*>(twin);
}

} // namespace

// ---------------------------------------------------------------- CAD patch

CADPatchAttribute::CADPatchAttribute(const std::string& defaultName) : PatchAttribute(defaultName, 0) {
    PatchMaterialReferences::add(&material_);
}

CADPatchAttribute::CADPatchAttribute(const std::string& name, Tessellation* tessellation)
    : CADPatchAttribute("CADPatch") {
    attach(name, tessellation);
}

CADPatchAttribute::CADPatchAttribute(Unregistered unregistered) : PatchAttribute(unregistered, "CADPatch", 0) {
    PatchMaterialReferences::add(&material_);
}

CADPatchAttribute::~CADPatchAttribute() {
    PatchMaterialReferences::remove(&material_);
}

ORMEL_DESTROYED_DISPATCH(CADPatchAttribute, PatchAttribute)

void CADPatchAttribute::write(Core::Serializer& serializer) const {
    PatchAttribute::write(serializer);
    serializer.writeEntityRef(getMaterial());
}

void CADPatchAttribute::read(Core::Serializer& serializer) {
    PatchAttribute::read(serializer);
    material_ = nullptr;
    serializer.readEntityRef(material_);
}

bool CADPatchAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    const auto* patch = dynamic_cast<const CADPatchAttribute*>(other);
    return sameKindAndName(this, other) && patch != nullptr && equivalentMaterials(getMaterial(), patch->getMaterial());
}

TessellationAttribute* CADPatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    auto* copy = new CADPatchAttribute(getName(), tessellation);
    copy->setMaterial(getMaterial());
    return copy;
}

TessellationAttributeStaticMeshPrivate* CADPatchAttribute::createStaticMeshStorage() const {
    return new CADPatchStaticMeshPrivate;
}

void CADPatchAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const {
    PatchAttribute::fillStaticMeshStorage(twin);
    if (auto* patch = dynamic_cast<CADPatchStaticMeshPrivate*>(twin)) {
        patch->material = getMaterial();
        patch->externalId = externalId;
    }
}

void CADPatchAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                    Tessellation* tessellation, const CreatedElementTables& tables) {
    PatchAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    if (const auto* patch = materialTwin<MaterialPatchStaticMeshPrivate>(twin)) {
        setMaterial(patch->material);
        externalId = patch->externalId;
    }
}

void CADPatchAttribute::storeMaterial(Mtl::Material* material) {
    setMaterial(material);
    markModified();
}


// ---------------------------------------------------------------- coloured patch

ColoredPatchAttribute::ColoredPatchAttribute(const std::string& name, Tessellation* tessellation,
                                             Mtl::Material* material, std::int32_t externalId)
    : PatchAttribute("ColoredPatch", externalId), material_(material) {
    attach(name, tessellation);
    // After attach: a constructor that throws runs no destructor to remove it.
    PatchMaterialReferences::add(&material_);
}

ColoredPatchAttribute::ColoredPatchAttribute(Unregistered unregistered)
    : PatchAttribute(unregistered, "ColoredPatch", 0) {
    PatchMaterialReferences::add(&material_);
}

ColoredPatchAttribute::~ColoredPatchAttribute() {
    PatchMaterialReferences::remove(&material_);
}

ORMEL_DESTROYED_DISPATCH(ColoredPatchAttribute, PatchAttribute)

void ColoredPatchAttribute::listProperties(std::vector<Core::PropertyHandle>& list) {
    PatchAttribute::listProperties(list);
    list.push_back(Material_Tool_::handle(this, &material_));
}

void ColoredPatchAttribute::write(Core::Serializer& serializer) const {
    PatchAttribute::write(serializer);
    serializer.writeEntityRef(material_);
}

void ColoredPatchAttribute::read(Core::Serializer& serializer) {
    PatchAttribute::read(serializer);
    material_ = nullptr;
    serializer.readEntityRef(material_);
}

bool ColoredPatchAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    const auto* patch = dynamic_cast<const ColoredPatchAttribute*>(other);
    return sameKindAndName(this, other) && patch != nullptr && equivalentMaterials(material_, patch->material_);
}

TessellationAttribute* ColoredPatchAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new ColoredPatchAttribute(getName(), tessellation, material_, 0);
}

TessellationAttributeStaticMeshPrivate* ColoredPatchAttribute::createStaticMeshStorage() const {
    return new ColoredPatchStaticMeshPrivate;
}

void ColoredPatchAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const {
    PatchAttribute::fillStaticMeshStorage(twin);
    if (auto* patch = dynamic_cast<ColoredPatchStaticMeshPrivate*>(twin)) {
        patch->material = material_;
        patch->externalId = externalId;
    }
}

void ColoredPatchAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                        Tessellation* tessellation,
                                                        const CreatedElementTables& tables) {
    PatchAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    if (const auto* patch = materialTwin<MaterialPatchStaticMeshPrivate>(twin)) {
        setMaterialProperty(patch->material);
        externalId = patch->externalId;
    }
}

void ColoredPatchAttribute::setMaterialProperty(Mtl::Material* material) {
    Core::notifyPropertyWillChange(*this, "Material");
    material_ = material;
    Core::notifyPropertyChanged(*this, "Material");
}

void ColoredPatchAttribute::storeMaterial(Mtl::Material* material) {
    setMaterialProperty(material);
    markModified();
}


} // namespace Ormel::Polygonal
