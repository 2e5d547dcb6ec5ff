#pragma once
// The per-corner wedge quadrics of the quadric decimation (default name
// "WedgeQuadric"). The compact form has no array for them: they travel
// through a corner twin that keeps the whole value per corner.

#include "Polygonal/Attributes/Corner/TessellationPolyVertexFieldAttributeTemplate.h"
#include "Polygonal/Attributes/CornerStorage/CornerStaticMeshPrivate.h"
#include "Polygonal/Attributes/Wedges/WedgeQuadric.h"

namespace Ormel::Polygonal {

template <> struct CornerExchange<WedgeQuadric> {
    static void write(Core::Serializer& serializer, const WedgeQuadric& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, WedgeQuadric& value) { value.read(serializer); }
};

class WedgeQuadricAttribute : public TessellationPolyVertexFieldAttributeTemplate<WedgeQuadric> {
public:
    using Base = TessellationPolyVertexFieldAttributeTemplate<WedgeQuadric>;
    using Twin = CornerStaticMeshPrivate<WedgeQuadric>;
    static constexpr std::int32_t typeCode = TypeCode::WedgeQuadricAttribute;

    WedgeQuadricAttribute(Tessellation* tessellation, const std::string& name);
    explicit WedgeQuadricAttribute(Unregistered unregistered);
    ~WedgeQuadricAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Base::isKindOf(code); }
    std::string getTypeName() const override { return "WedgeQuadricAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                     Tessellation* tessellation, const CreatedElementTables& tables) override;
};

} // namespace Ormel::Polygonal
