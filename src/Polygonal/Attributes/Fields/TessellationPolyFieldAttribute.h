#pragma once
// A field attribute whose records hang on polygons, one per polygon.

#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"

namespace Ormel::Polygonal {

class Polygon;

class TessellationPolyFieldAttribute : public TessellationFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationPolyFieldAttribute;

    class FieldPolyAttribute : public FieldElementAttribute {
    public:
        explicit FieldPolyAttribute(TessellationFieldAttribute* owner) : FieldElementAttribute(owner) {}
        // Hangs the record on the element.
        void attachTo(Element* element);
        // Only polygons take polygon records.
        bool adoptLoaded(Element* element) override;
    };

    using TessellationFieldAttribute::TessellationFieldAttribute;
    ~TessellationPolyFieldAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationPolyFieldAttribute"; }
    // After the listeners, with detach, the records leave every polygon; then
    // the field base's step.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return PolygonSupport; }
    // ExceptionPolygonal "the given element must be a polygon" for another
    // element; otherwise newDefaultRecord.
    FieldElementAttribute* newElementRecord(Element* element) override;
    // A record with the kind's default value, hung on the polygon.
    virtual FieldElementAttribute* newDefaultRecord(Polygon* polygon) = 0;

    // Takes the attribute's record off every polygon of its tessellation.
    void clearRecords();

protected:
    // The polygons that carry a record, in list order.
    void writeRecords(Core::Serializer& serializer) const override;
};

using FieldPolyAttribute = TessellationPolyFieldAttribute::FieldPolyAttribute;

} // namespace Ormel::Polygonal
