#include "Polygonal/Attributes/GeometricSkin/PolyVertexFieldSkinAttribute.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

using FieldSkinSample = PolyVertexFieldSkinAttribute::PolyVertexFieldSkinElementAttribute;
using NormalSkinSample = NormalSkinAttribute::NormalSkinElementAttribute;
using TexCoordSkinSample = TexCoordSkinAttribute::TexCoordSkinElementAttribute;

// ------------------------------------------------------------ common base

PolyVertexFieldSkinAttribute::~PolyVertexFieldSkinAttribute() = default;

void PolyVertexFieldSkinAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<PolyVertexFieldSkinAttribute, Core::Entity>::notifyDestroyed(this);
    // A session reset (no detach) takes the tessellation as a whole, whose
    // elements let their records go themselves.
    if (request.detach && getTessellation() != nullptr)
        removeAllRecords();
    TessellationElementAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(PolyVertexFieldSkinAttribute)

TessellationElementAttribute::ElementAttribute* PolyVertexFieldSkinAttribute::copyRecord(ElementAttribute* record,
                                                                                         Element*) {
    if (record == nullptr || record->getAttribute() == nullptr ||
        record->getAttribute()->getTypeId() != getTypeId())
        return nullptr;
    return duplicate(*static_cast<FieldSkinSample*>(record));
}

void PolyVertexFieldSkinAttribute::removeAllRecords() {
    for (Element* element : collectSkinnedElements(*getTessellation()))
        while (ElementAttribute* record = element->getElementAttribute(this))
            element->removeElementAttribute(record, false);
}

// ------------------------------------------------------------ normals

namespace {

// The corner normals of the polygon blended at (u, v): a triangle's corners
// 0, 1, 2 by (1 - u - v, u, v); a quadrangle's corners 0, 1, 3 below its
// diagonal, corners 3, 2, 1 by (1 - u, u + v - 1, 1 - v) above it.
Geom::Point3 interpolateSkinNormal(const NormalAttribute& source, const Polygon& polygon, double u, double v) {
    auto corner = [&](std::int32_t i) { return source.getValue(&polygon, polygon.getVertex(i)).toPoint3(); };
    Geom::Point3 blended;
    if (polygon.isQuadrangle()) {
        if (u + v < 1)
            blended = corner(0) * (1 - u - v) + corner(1) * u + corner(3) * v;
        else
            blended = corner(3) * (1 - u) + corner(2) * (u + v - 1) + corner(1) * (1 - v);
    } else {
        blended = corner(0) * (1 - u - v) + corner(1) * u + corner(2) * v;
    }
    return blended.normalized();
}

} // namespace

double NormalSkinSample::deviation(const Polygon* polygon, double u, double v) const {
    const NormalAttribute* source = static_cast<NormalSkinAttribute*>(owner)->getSource();
    return Geom::angleBetween(interpolateSkinNormal(*source, *polygon, u, v), normal);
}

NormalSkinAttribute::NormalSkinAttribute(double tolerance, NormalAttribute* source, Tessellation* tessellation)
    : PolyVertexFieldSkinAttribute(tolerance), source_(source) {
    attach("normalSkin", tessellation);
}

NormalSkinAttribute::~NormalSkinAttribute() = default;

ORMEL_DESTROYED_DISPATCH(NormalSkinAttribute, PolyVertexFieldSkinAttribute)

TessellationAttribute* NormalSkinAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new NormalSkinAttribute(tolerance_, source_, tessellation);
}

FieldSkinSample* NormalSkinAttribute::newElementRecord(const Polygon* polygon, const Vertex* vertex) {
    // Without a record on the vertex the source answers its default normal.
    return new NormalSkinSample(this, vertex->position, source_->getValue(polygon, vertex).toPoint3());
}

FieldSkinSample* NormalSkinAttribute::duplicate(const FieldSkinSample& record) {
    return new NormalSkinSample(this, record.position, static_cast<const NormalSkinSample&>(record).normal);
}

// ------------------------------------------------------------ texture coordinates

double TexCoordSkinSample::deviation(const Polygon* polygon, double u, double v) const {
    const TextureCoordinatesAttribute* source = static_cast<TexCoordSkinAttribute*>(owner)->getSource();
    return source->interpolate(polygon, u, v).distance(uv);
}

TexCoordSkinAttribute::TexCoordSkinAttribute(double tolerance, TextureCoordinatesAttribute* source,
                                             Tessellation* tessellation)
    : PolyVertexFieldSkinAttribute(tolerance), source_(source) {
    attach("texCoordSkin", tessellation);
}

TexCoordSkinAttribute::~TexCoordSkinAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TexCoordSkinAttribute, PolyVertexFieldSkinAttribute)

TessellationAttribute* TexCoordSkinAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TexCoordSkinAttribute(tolerance_, source_, tessellation);
}

FieldSkinSample* TexCoordSkinAttribute::newElementRecord(const Polygon* polygon, const Vertex* vertex) {
    return new TexCoordSkinSample(this, vertex->position, source_->getValue(polygon, vertex));
}

FieldSkinSample* TexCoordSkinAttribute::duplicate(const FieldSkinSample& record) {
    return new TexCoordSkinSample(this, record.position, static_cast<const TexCoordSkinSample&>(record).uv);
}

} // namespace Ormel::Polygonal
