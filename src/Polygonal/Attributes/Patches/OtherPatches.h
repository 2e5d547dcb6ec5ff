#pragma once
// Patches without a material: the identified patch, whose identifier
// survives copies made for map baking, and the smoothing group.

#include "Polygonal/Attributes/Patches/PatchAttribute.h"

namespace Ormel::Polygonal {

class IdentifiedPatchAttribute : public PatchAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::IdentifiedPatchAttribute;

    class IdentifiedPatchStaticMeshPrivate : public PatchStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        // The patch twin's form, then the identifier.
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::int32_t identifier = 0;
    };

    // Default name "IdentifiedPatch", identifier 0; attaches.
    IdentifiedPatchAttribute(const std::string& name, Tessellation* tessellation);
    explicit IdentifiedPatchAttribute(Unregistered unregistered)
        : PatchAttribute(unregistered, "IdentifiedPatch", 0) {}
    ~IdentifiedPatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || PatchAttribute::isKindOf(code); }
    std::string getTypeName() const override { return "IdentifiedPatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The patch form, then the identifier.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    // The patch test and equal identifiers.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;

    std::int32_t identifier = 0;
};

class SmoothingGroupPatchAttribute : public PatchAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::SmoothingGroupPatchAttribute;

    class SmoothingGroupPatchPolyAttribute : public FlagPolyAttribute {
    public:
        using FlagPolyAttribute::FlagPolyAttribute;
    };

    class SmoothingGroupPatchStaticMeshPrivate : public PatchStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
    };

    // Default name "SmoothingGroup"; attaches.
    SmoothingGroupPatchAttribute(const std::string& name, Tessellation* tessellation);
    explicit SmoothingGroupPatchAttribute(Unregistered unregistered)
        : PatchAttribute(unregistered, "SmoothingGroup", 0) {}
    ~SmoothingGroupPatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || PatchAttribute::isKindOf(code); }
    std::string getTypeName() const override { return "SmoothingGroupPatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;

protected:
    FlagElementAttribute* newMarker() override { return new SmoothingGroupPatchPolyAttribute(this); }
};

} // namespace Ormel::Polygonal
