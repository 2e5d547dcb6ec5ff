#pragma once
// A vertex field attribute whose values belong to polygon corners. The
// record on a vertex holds one value for every polygon around it, or one
// value per group of polygons (see the corner template for the records).

#include "Polygonal/Attributes/Framework/TessellationVertexFieldAttribute.h"

namespace Ormel::Polygonal {

class TessellationPolyVertexFieldAttribute : public TessellationVertexFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationPolyVertexFieldAttribute;

    // A corner-value record on a vertex.
    class FieldPolyVertexAttribute : public FieldVertexAttribute {
    public:
        explicit FieldPolyVertexAttribute(TessellationFieldAttribute* owner) : FieldVertexAttribute(owner) {}

        // The polygon's corner value is forgotten (it leaves the group that
        // lists it); nothing for a record without groups.
        virtual void forgetPolygon(const Element* polygon) {}
        virtual bool isInitialized() const = 0;
        virtual bool isUnique() const = 0;
        bool isMultiple() const { return !isUnique(); }
    };

    explicit TessellationPolyVertexFieldAttribute(const std::string& name = "")
        : TessellationVertexFieldAttribute(name) {}
    TessellationPolyVertexFieldAttribute(Unregistered unregistered, const std::string& name)
        : TessellationVertexFieldAttribute(unregistered, name) {}
    ~TessellationPolyVertexFieldAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationPolyVertexFieldAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t supportKind() const override { return CornerSupport; }

    // The vertex carries a Multiple record of this attribute.
    virtual bool hasSeveralValues(const Vertex* vertex) const = 0;
    // The source attribute evaluated inside the source polygon at (u, v)
    // becomes the corner value of (polygon, vertex).
    virtual void setValueFromPolygonPoint(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon,
                                          double u, double v, Polygon* polygon, Vertex* vertex) = 0;
    // (1 - t) value(p) + t value(q), both read for the source polygon,
    // becomes the corner value of (polygon, vertex).
    virtual void setInterpolatedValue(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon,
                                      Vertex* p, Vertex* q, double t, Polygon* polygon, Vertex* vertex) = 0;
    // One corner value copied (the source's default where the source vertex
    // has no record).
    virtual void copyCornerValueFrom(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon,
                                     Vertex* sourceVertex, Polygon* polygon, Vertex* vertex) = 0;
    // Nothing for the same vertex twice; otherwise, when `from` has a
    // record, (polygon, to) takes the value of (polygon, from) and the
    // polygon leaves from's record.
    virtual void moveCornerValue(Polygon* polygon, Vertex* from, Vertex* to) = 0;
    // The polygon was reversed: its corner value at the vertex follows
    // (directions that depend on the orientation are turned); nothing for
    // values that do not depend on it.
    virtual void invertCornerValue(Polygon* polygon, Vertex* vertex) {}
    // The polygon leaves the vertex's record of this attribute.
    void forgetPolygon(Vertex* vertex, const Polygon* polygon);
};

using FieldPolyVertexAttribute = TessellationPolyVertexFieldAttribute::FieldPolyVertexAttribute;

} // namespace Ormel::Polygonal
