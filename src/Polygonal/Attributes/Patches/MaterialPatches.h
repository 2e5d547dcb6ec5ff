#pragma once
// Patches that carry a material: the CAD patch (faces of a CAD surface; a
// subclass may take the material from elsewhere) and the coloured patch (the
// polygons of one material range of a compact mesh, with the property
// "Material"). Neither owns its material; a material that is destroyed is
// dropped by every patch and patch twin that used it.

#include "Material/MaterialOwner.h"
#include "Polygonal/Attributes/Patches/MaterialReferenceProperty.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"

namespace Ormel::Polygonal {

// The compact twin of a material patch: the patch twin and the material.
class MaterialPatchStaticMeshPrivate : public PatchStaticMeshPrivate, public Mtl::IMaterialOwner {
public:
    explicit MaterialPatchStaticMeshPrivate(const char* ownerName);
    ~MaterialPatchStaticMeshPrivate() override;

    void storeMaterial(Mtl::Material* newMaterial) override { material = newMaterial; }
    std::string getOwnerKindName() const override { return ownerName_; }
    Mtl::Material* getMaterial() const override { return material; }
    Mtl::IMaterialOwner* getMaterialOwner() override { return this; }
    // The patch twin's form, then the material as a reference.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    Mtl::Material* material = nullptr;

protected:
    void copyMaterialPatchTo(MaterialPatchStaticMeshPrivate& copy) const;

private:
    const char* ownerName_;
};

class CADPatchAttribute : public PatchAttribute, public Mtl::IMaterialOwner {
public:
    static constexpr std::int32_t typeCode = TypeCode::CADPatchAttribute;

    class CADPatchStaticMeshPrivate : public MaterialPatchStaticMeshPrivate {
    public:
        CADPatchStaticMeshPrivate() : MaterialPatchStaticMeshPrivate("CADPatch") {}
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        bool isCADPatch() const override { return true; }
    };

    // Default name "CADPatch", no material; attaches.
    CADPatchAttribute(const std::string& name, Tessellation* tessellation);
    explicit CADPatchAttribute(Unregistered unregistered);
    ~CADPatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || PatchAttribute::isKindOf(code); }
    std::string getTypeName() const override { return "CADPatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The patch form, then the material as a reference.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    // The patch test, both have a material and the materials are equivalent.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;
    Mtl::IMaterialOwner* materialOwner() override { return this; }
    const Mtl::IMaterialOwner* materialOwner() const override { return this; }

    // Plain get and store here; a subclass may redirect both.
    virtual void setMaterial(Mtl::Material* material) { material_ = material; }
    Mtl::Material* getMaterial() const override { return material_; }
    // The owner's store: setMaterial, then the attribute is modified.
    void storeMaterial(Mtl::Material* material) override;
    std::string getOwnerKindName() const override { return getName(); }

protected:
    // For subclasses: default name only, no attach.
    explicit CADPatchAttribute(const std::string& defaultName);

private:
    Mtl::Material* material_ = nullptr;
};

class ColoredPatchAttribute : public PatchAttribute, public Mtl::IMaterialOwner {
public:
    static constexpr std::int32_t typeCode = TypeCode::ColoredPatchAttribute;

    class ColoredPatchStaticMeshPrivate : public MaterialPatchStaticMeshPrivate {
    public:
        ColoredPatchStaticMeshPrivate() : MaterialPatchStaticMeshPrivate("ColoredPatch") {}
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
    };

    ORMEL_PROPERTY(Material, MaterialReferenceProperty, true, "", "0");

    // Default name "ColoredPatch"; attaches.
    ColoredPatchAttribute(const std::string& name, Tessellation* tessellation, Mtl::Material* material,
                          std::int32_t externalId);
    explicit ColoredPatchAttribute(Unregistered unregistered);
    ~ColoredPatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || PatchAttribute::isKindOf(code); }
    std::string getTypeName() const override { return "ColoredPatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The base properties, then "Material".
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    bool isCompatibleWith(const TessellationAttribute* other) const override;
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;
    Mtl::IMaterialOwner* materialOwner() override { return this; }
    const Mtl::IMaterialOwner* materialOwner() const override { return this; }

    // With the property's notifications.
    void setMaterialProperty(Mtl::Material* material);
    Mtl::Material* getMaterial() const override { return material_; }
    // setMaterialProperty, then the attribute is modified.
    void storeMaterial(Mtl::Material* material) override;
    std::string getOwnerKindName() const override { return getName(); }

private:
    Mtl::Material* material_ = nullptr;
};

// The material-owner test of a patch twin's material equality: both set and
// equivalent.
bool equivalentMaterials(const Mtl::Material* a, const Mtl::Material* b);

} // namespace Ormel::Polygonal
