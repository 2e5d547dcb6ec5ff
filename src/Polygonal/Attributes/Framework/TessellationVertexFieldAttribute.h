#pragma once
// A field attribute whose records hang on vertices. Its records die with
// it: destroying a bound attribute takes them off every vertex of its
// tessellation.

#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"

namespace Ormel::Polygonal {

class Vertex;

class TessellationVertexFieldAttribute : public TessellationFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationVertexFieldAttribute;

    // A field record hung on a vertex.
    class FieldVertexAttribute : public FieldElementAttribute {
    public:
        explicit FieldVertexAttribute(TessellationFieldAttribute* owner) : FieldElementAttribute(owner) {}

        // Hangs the record on the element.
        virtual void attachTo(Element* element);
        // Only vertices take vertex records.
        bool adoptLoaded(Element* element) override;
    };

    explicit TessellationVertexFieldAttribute(const std::string& name = "") : TessellationFieldAttribute(name) {}
    TessellationVertexFieldAttribute(Unregistered unregistered, const std::string& name)
        : TessellationFieldAttribute(unregistered, name) {}
    ~TessellationVertexFieldAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationVertexFieldAttribute"; }
    // After the listeners, with the detach switch on a bound attribute: the
    // records leave every vertex of the tessellation.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return VertexSupport; }
    // ExceptionPolygonal "the given element must be a vertex" for another
    // element; otherwise newVertexRecord.
    FieldElementAttribute* newElementRecord(Element* element) override;
    // Gives the new vertex (1 - t) value(p) + t value(q); nothing here.
    virtual void setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) {}
    virtual FieldElementAttribute* newVertexRecord(Vertex* vertex) = 0;

    // Takes the attribute's record off every vertex of its tessellation.
    void removeAllRecords();

protected:
    // The vertices of the tessellation that carry a record, in the
    // tessellation's vertex order.
    void writeRecords(Core::Serializer& serializer) const override;
};

using FieldVertexAttribute = TessellationVertexFieldAttribute::FieldVertexAttribute;

// Every vertex of the tessellation once: the polygons' corners in list and
// corner order, then the ends of the free edges, then the free vertices.
std::vector<Vertex*> collectTessellationVertices(const Tessellation& tessellation);

} // namespace Ormel::Polygonal
