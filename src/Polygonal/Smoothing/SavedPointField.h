#pragma once
// A temporary vertex field holding one point per vertex (a position or a
// normal saved before vertices move): the common part of the smoother's and
// the offsetter's attributes.

#include "Geom/Point3.h"
#include "Polygonal/Attributes/Framework/TessellationVertexFieldAttribute.h"

namespace Ormel::Polygonal {

class SavedPointField : public TessellationVertexFieldAttribute {
public:
    class SavedPointRecord : public FieldVertexAttribute {
    public:
        SavedPointRecord(TessellationFieldAttribute* owner, const Geom::Point3& point)
            : FieldVertexAttribute(owner), point(point) {}
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        void write(Core::Serializer& serializer) const override;

        Geom::Point3 point;
    };

    using TessellationVertexFieldAttribute::TessellationVertexFieldAttribute;

    // The saved point; the origin for a vertex without record.
    Geom::Point3 getPoint(const Vertex* vertex) const;
    // Creates the record when missing.
    void setPoint(Vertex* vertex, const Geom::Point3& point);
    // A record with the vertex's own value (savedValueOf).
    FieldElementAttribute* newVertexRecord(Vertex* vertex) override;
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;

protected:
    virtual Geom::Point3 savedValueOf(Vertex* vertex) const = 0;
};

} // namespace Ormel::Polygonal
