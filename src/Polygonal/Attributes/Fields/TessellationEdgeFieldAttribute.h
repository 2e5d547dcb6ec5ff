#pragma once
// A field attribute whose records hang on edges (polygon edges and free
// edges), one per edge.

#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"

namespace Ormel::Polygonal {

class Edge;

class TessellationEdgeFieldAttribute : public TessellationFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationEdgeFieldAttribute;

    class FieldEdgeAttribute : public FieldElementAttribute {
    public:
        explicit FieldEdgeAttribute(TessellationFieldAttribute* owner) : FieldElementAttribute(owner) {}
        // Hangs the record on the element.
        void attachTo(Element* element);
        // Only edges take edge records.
        bool adoptLoaded(Element* element) override;
    };

    using TessellationFieldAttribute::TessellationFieldAttribute;
    ~TessellationEdgeFieldAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationEdgeFieldAttribute"; }
    // After the listeners, with detach, the records leave every edge; then
    // the field base's step.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return EdgeSupport; }
    // ExceptionPolygonal "the given element must be an edge" for another
    // element; otherwise newDefaultRecord.
    FieldElementAttribute* newElementRecord(Element* element) override;
    // A record with the kind's default value, hung on the edge.
    virtual FieldElementAttribute* newDefaultRecord(Edge* edge) = 0;

    // Takes the attribute's record off every edge of its tessellation.
    void clearRecords();
    // Every edge of the tessellation once: the polygons' edges, then the
    // free edges.
    std::vector<Edge*> collectEdges() const;

protected:
    // The edges that carry a record, in collectEdges order.
    void writeRecords(Core::Serializer& serializer) const override;
};

using FieldEdgeAttribute = TessellationEdgeFieldAttribute::FieldEdgeAttribute;

} // namespace Ormel::Polygonal
