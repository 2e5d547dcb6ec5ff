#pragma once
// A group of polygons of a tessellation: the faces a CAD surface was
// tessellated into, the polygons of one material, a smoothing group. A patch
// is a polygon flag; its kinds add a material, an identifier or visibility
// counts.

#include "Polygonal/Attributes/Flags/FlagAttributeStaticMeshPrivate.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"

namespace Ormel::Mtl {
class IMaterialOwner;
} // namespace Ormel::Mtl

namespace Ormel::Polygonal {

class PatchAttribute : public TessellationPolyFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::PatchAttribute;

    class PatchPolyAttribute : public FlagPolyAttribute {
    public:
        using FlagPolyAttribute::FlagPolyAttribute;
    };

    // The flag twin and the external identifier (stored from layout 19020004
    // on; older files leave it 0). A copy has identifier 0.
    class PatchStaticMeshPrivate : public FlagAttributeStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        bool isPatch() const override { return true; }
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::int32_t externalId = 0;

    protected:
        // Name, triangle and quadrangle lists; external identifier 0.
        void copyPatchTo(PatchStaticMeshPrivate& copy) const;
    };

    // Default name "Patch", external identifier 0; attaches.
    PatchAttribute(const std::string& name, Tessellation* tessellation);
    explicit PatchAttribute(Unregistered unregistered) : PatchAttribute(unregistered, "Patch", 0) {}
    ~PatchAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "PatchAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Same type code and same name.
    bool isCompatibleWith(const TessellationAttribute* other) const override;
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;

    // Every edge of every flagged polygon (in polygon then edge order) that
    // is a seam of the patch; an edge comes once per flagged polygon.
    std::vector<Edge*> getBoundaryEdges();
    // Every flagged polygon with at least one seam edge, once.
    std::vector<Polygon*> getBoundaryPolygons();

    // The material-owner part of the kinds that carry a material.
    virtual Mtl::IMaterialOwner* materialOwner() { return nullptr; }
    virtual const Mtl::IMaterialOwner* materialOwner() const { return nullptr; }

    std::int32_t externalId = 0;

protected:
    // For the kinds: the default name and the identifier; no attach.
    PatchAttribute(const std::string& defaultName, std::int32_t externalId)
        : TessellationPolyFlagAttribute(defaultName), externalId(externalId) {}
    PatchAttribute(Unregistered unregistered, const std::string& defaultName, std::int32_t externalId)
        : TessellationPolyFlagAttribute(unregistered, defaultName), externalId(externalId) {}

    FlagElementAttribute* newMarker() override { return new PatchPolyAttribute(this); }
};

using PatchStaticMeshPrivate = PatchAttribute::PatchStaticMeshPrivate;

// Grows `patch` from the seed over the polygons that carry the candidate
// bit (ProcessMark1 of the second flag byte) without crossing an edge that
// carries the feature mark; every polygon taken loses the candidate bit.
void growPatch(Tessellation* tessellation, Polygon* seed, PatchAttribute* patch);

// Whether the stream's layout stores the patch twins' external identifier.
bool storesPatchExternalId(const Core::Serializer& serializer);

} // namespace Ormel::Polygonal
