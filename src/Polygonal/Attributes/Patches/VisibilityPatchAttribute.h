#pragma once
// A patch that holds one pair of visibility counts for all its polygons and
// the patch it was made from. Counts and source live in memory and in the
// compact twin only; the project file keeps the flagged polygons.

#include "Polygonal/Attributes/Patches/PatchAttribute.h"

namespace Ormel::Polygonal {

class VisibilityPatchAttribute : public PatchAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::VisibilityPatchAttribute;

    class VisibilityPatchPolyAttribute : public FlagPolyAttribute {
    public:
        using FlagPolyAttribute::FlagPolyAttribute;
    };

    class VisibilityPatchStaticMeshPrivate : public PatchStaticMeshPrivate {
    public:
        VisibilityPatchStaticMeshPrivate();
        ~VisibilityPatchStaticMeshPrivate() override;
        // Lists and counts; the source through the copy's clone map.
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        // The patch twin's form, front, back, the source as a reference.
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::int32_t front = 0;
        std::int32_t back = 0;
        PatchAttribute* source = nullptr;
    };

    // Default name "Patch", counts 0, no source; attaches.
    VisibilityPatchAttribute(const std::string& name, Tessellation* tessellation);
    explicit VisibilityPatchAttribute(Unregistered unregistered);
    ~VisibilityPatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || PatchAttribute::isKindOf(code); }
    std::string getTypeName() const override { return "VisibilityPatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Same name, counts 0, no source.
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const override;
    // The flags, then the twin's counts added to its own, and its source.
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;

    std::int32_t front = 0;
    std::int32_t back = 0;
    // Not owned; becomes none when that patch is destroyed.
    PatchAttribute* source = nullptr;

protected:
    FlagElementAttribute* newMarker() override { return new VisibilityPatchPolyAttribute(this); }
};

} // namespace Ormel::Polygonal
