#pragma once
// A dense quadric per polygon: scratch data of the quadric decimation, kept
// in the project file but not in the compact form.

#include "Polygonal/Attributes/Fields/TessellationPolyFieldAttribute.h"
#include "Polygonal/Attributes/Quadrics/Quadric.h"

namespace Ormel::Polygonal {

class TessellationPolygonQuadricAttribute : public TessellationPolyFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationPolygonQuadricAttribute;

    class QuadricPolyAttribute : public FieldPolyAttribute {
    public:
        QuadricPolyAttribute(TessellationFieldAttribute* owner, Quadric quadric)
            : FieldPolyAttribute(owner), quadric(std::move(quadric)) {}
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override {
            return new QuadricPolyAttribute(attribute, quadric);
        }
        // The quadric's stored form.
        void write(Core::Serializer& serializer) const override { quadric.write(serializer); }

        Quadric quadric;
    };

    // Attaches, then every polygon gets a record with an empty quadric.
    TessellationPolygonQuadricAttribute(const std::string& name, Tessellation* tessellation);
    explicit TessellationPolygonQuadricAttribute(Unregistered unregistered)
        : TessellationPolyFieldAttribute(unregistered, "") {}
    ~TessellationPolygonQuadricAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationPolygonQuadricAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // Scratch data: the compact form keeps the name only.
    void storeElementValues(Element*, TessellationAttributeStaticMeshPrivate*,
                            ElementIndexTables&) const override {}
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    FieldElementAttribute* newDefaultRecord(Polygon* polygon) override;

    // The polygon's quadric; none without record.
    Quadric* getQuadric(const Polygon* polygon) const;
};

} // namespace Ormel::Polygonal
