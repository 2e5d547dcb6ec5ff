#pragma once
// Per polygon, an explicit split into triangles and one integer per
// triangle corner, so that the UV flattening can work on triangles without
// changing the mesh. A polygon without a record is split as the polygon
// splits itself. Scratch data: nothing of it goes into the compact form.

#include "Polygonal/Attributes/Fields/TessellationPolyFieldAttribute.h"

#include <array>
#include <deque>
#include <vector>

namespace Ormel::Polygonal {

class Vertex;

class VirtualTriangleAttribute : public TessellationPolyFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::VirtualTriangleAttribute;
    using Triangle3 = std::array<Vertex*, 3>;
    using CornerRow = std::array<std::int32_t, 3>;

    class TrianglePolyAttribute : public FieldPolyAttribute {
    public:
        // The triangles, with a corner row (-1, -1, -1) each.
        TrianglePolyAttribute(TessellationFieldAttribute* owner, const std::vector<Triangle3>& triangles);
        // ExceptionNotYetImplemented: virtual triangles are not copied.
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        // The triangle count (u64), per triangle its vertex count (u64) and
        // the vertices as references; the corner table is not stored.
        void write(Core::Serializer& serializer) const override;
        // Drops triangles whose vertices did not resolve to corners of the
        // polygon.
        bool adoptLoaded(Element* element) override;

        // A deque: references read from a stream wait on these addresses.
        std::deque<Triangle3> triangles;
        std::vector<CornerRow> corners;
    };

    VirtualTriangleAttribute(const std::string& name, Tessellation* tessellation);
    explicit VirtualTriangleAttribute(Unregistered unregistered)
        : TessellationPolyFieldAttribute(unregistered, "") {}
    ~VirtualTriangleAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "VirtualTriangleAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // Scratch data: the compact form keeps the name only.
    void storeElementValues(Element*, TessellationAttributeStaticMeshPrivate*,
                            ElementIndexTables&) const override {}
    // ExceptionPolygonal "invalid virtual triangle" for a triangle that does
    // not have three vertices.
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    // A record without triangles.
    FieldElementAttribute* newDefaultRecord(Polygon* polygon) override;

    // The polygon's record is replaced by one of these triangles.
    void setTriangles(Polygon* polygon, const std::vector<Triangle3>& triangles);
    std::int32_t triangleCount(Polygon* polygon) const;
    // ExceptionPolygonal "invalid index" beyond triangleCount.
    Triangle3 getTriangle(Polygon* polygon, std::int32_t i) const;
    // With `table`, also the corner rows (-1 rows without record).
    std::vector<Triangle3> getTriangles(Polygon* polygon, std::vector<CornerRow>* table) const;
    bool triangleHasVertex(Polygon* polygon, std::int32_t i, const Vertex* vertex) const;
    // Makes the record from the polygon's own split when missing;
    // ExceptionPolygonal "invalid index" for a triangle or corner out of
    // range.
    void setCornerIndex(Polygon* polygon, std::int32_t triangle, std::int32_t corner, std::int32_t value);
    // Numbers the triangle corners of the polygons consecutively from 0, in
    // polygon, triangle and corner order; ExceptionPolygonal "Angle -
    // Vertex/Polygon count mismatch" when the count differs from three
    // times `expectedTriangles`. Returns the count.
    std::int32_t numberCorners(const std::vector<Polygon*>& polygons, std::int32_t expectedTriangles);

    TrianglePolyAttribute* getTriangleRecord(const Polygon* polygon) const;
};

} // namespace Ormel::Polygonal
