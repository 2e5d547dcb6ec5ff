#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {
[[noreturn]] void throwInvalidTriangleIndex() {
    throw ExceptionPolygonal("invalid index", "", "", 0);
}
} // namespace

VirtualTriangleAttribute::TrianglePolyAttribute::TrianglePolyAttribute(
    TessellationFieldAttribute* owner, const std::vector<Triangle3>& triangles)
    : FieldPolyAttribute(owner), triangles(triangles.begin(), triangles.end()),
      corners(triangles.size(), CornerRow{-1, -1, -1}) {}

FieldElementAttribute*
VirtualTriangleAttribute::TrianglePolyAttribute::cloneFor(TessellationFieldAttribute*) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void VirtualTriangleAttribute::TrianglePolyAttribute::write(Core::Serializer& serializer) const {
    serializer.writeUInt64(triangles.size());
    for (const Triangle3& triangle : triangles) {
        serializer.writeUInt64(triangle.size());
        for (const Vertex* vertex : triangle)
            serializer.writeEntityRef(vertex);
    }
}

bool VirtualTriangleAttribute::TrianglePolyAttribute::adoptLoaded(Element* element) {
    if (!FieldPolyAttribute::adoptLoaded(element))
        return false;
    const auto* polygon = static_cast<const Polygon*>(element);
    std::deque<Triangle3> kept;
    for (const Triangle3& triangle : triangles) {
        bool valid = true;
        for (const Vertex* vertex : triangle)
            valid = valid && vertex != nullptr && polygon->indexOfVertex(vertex) >= 0;
        if (valid)
            kept.push_back(triangle);
    }
    triangles = std::move(kept);
    corners.assign(triangles.size(), CornerRow{-1, -1, -1});
    return true;
}

VirtualTriangleAttribute::VirtualTriangleAttribute(const std::string& name, Tessellation* tessellation)
    : TessellationPolyFieldAttribute("") {
    attach(name, tessellation);
}

VirtualTriangleAttribute::~VirtualTriangleAttribute() = default;

ORMEL_DESTROYED_DISPATCH(VirtualTriangleAttribute, TessellationPolyFieldAttribute)

TessellationAttribute* VirtualTriangleAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VirtualTriangleAttribute(getName(), tessellation);
}

FieldElementAttribute* VirtualTriangleAttribute::readRecord(Core::Serializer& serializer) {
    auto* record = new TrianglePolyAttribute(this, {});
    try {
        const std::uint64_t count = serializer.readListCount();
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t vertices = serializer.readListCount();
            if (vertices != 3)
                throw ExceptionPolygonal("invalid virtual triangle", "", "", 0);
            Triangle3& triangle = record->triangles.emplace_back(Triangle3{nullptr, nullptr, nullptr});
            for (Vertex*& vertex : triangle)
                serializer.readEntityRef(vertex);
        }
    } catch (...) {
        delete record;
        throw;
    }
    record->corners.assign(record->triangles.size(), CornerRow{-1, -1, -1});
    return record;
}

FieldElementAttribute* VirtualTriangleAttribute::newDefaultRecord(Polygon* polygon) {
    auto* record = new TrianglePolyAttribute(this, {});
    record->attachTo(polygon);
    return record;
}

void VirtualTriangleAttribute::setTriangles(Polygon* polygon, const std::vector<Triangle3>& triangles) {
    if (ElementAttribute* old = polygon->getElementAttribute(this))
        polygon->removeElementAttribute(old, false);
    auto* record = new TrianglePolyAttribute(this, triangles);
    record->attachTo(polygon);
}

VirtualTriangleAttribute::TrianglePolyAttribute*
VirtualTriangleAttribute::getTriangleRecord(const Polygon* polygon) const {
    return static_cast<TrianglePolyAttribute*>(getRecord(polygon));
}

std::int32_t VirtualTriangleAttribute::triangleCount(Polygon* polygon) const {
    if (const TrianglePolyAttribute* record = getTriangleRecord(polygon))
        return static_cast<std::int32_t>(record->triangles.size());
    return static_cast<std::int32_t>(polygon->triangulate().size());
}

VirtualTriangleAttribute::Triangle3 VirtualTriangleAttribute::getTriangle(Polygon* polygon,
                                                                          std::int32_t i) const {
    const std::vector<Triangle3> triangles = getTriangles(polygon, nullptr);
    if (i < 0 || static_cast<std::size_t>(i) >= triangles.size())
        throwInvalidTriangleIndex();
    return triangles[static_cast<std::size_t>(i)];
}

std::vector<VirtualTriangleAttribute::Triangle3>
VirtualTriangleAttribute::getTriangles(Polygon* polygon, std::vector<CornerRow>* table) const {
    if (const TrianglePolyAttribute* record = getTriangleRecord(polygon)) {
        if (table != nullptr)
            *table = record->corners;
        return {record->triangles.begin(), record->triangles.end()};
    }
    std::vector<Triangle3> triangles = polygon->triangulate();
    if (table != nullptr)
        table->assign(triangles.size(), CornerRow{-1, -1, -1});
    return triangles;
}

bool VirtualTriangleAttribute::triangleHasVertex(Polygon* polygon, std::int32_t i,
                                                 const Vertex* vertex) const {
    const Triangle3 triangle = getTriangle(polygon, i);
    return triangle[0] == vertex || triangle[1] == vertex || triangle[2] == vertex;
}

void VirtualTriangleAttribute::setCornerIndex(Polygon* polygon, std::int32_t triangle, std::int32_t corner,
                                              std::int32_t value) {
    TrianglePolyAttribute* record = getTriangleRecord(polygon);
    if (record == nullptr) {
        record = new TrianglePolyAttribute(this, polygon->triangulate());
        record->attachTo(polygon);
    }
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= record->corners.size() || corner < 0 ||
        corner >= 3)
        throwInvalidTriangleIndex();
    record->corners[static_cast<std::size_t>(triangle)][static_cast<std::size_t>(corner)] = value;
}

std::int32_t VirtualTriangleAttribute::numberCorners(const std::vector<Polygon*>& polygons,
                                                     std::int32_t expectedTriangles) {
    std::int32_t next = 0;
    for (Polygon* polygon : polygons) {
        const std::int32_t count = triangleCount(polygon);
        for (std::int32_t i = 0; i < count; ++i)
            for (std::int32_t j = 0; j < 3; ++j)
                setCornerIndex(polygon, i, j, next++);
    }
    if (static_cast<std::int64_t>(next) != 3 * static_cast<std::int64_t>(expectedTriangles))
        throw ExceptionPolygonal("Angle - Vertex/Polygon count mismatch", "", "", 0);
    return next;
}

} // namespace Ormel::Polygonal
