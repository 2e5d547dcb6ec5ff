#pragma once
// Writing the corner values of one polygon of a primitive: each attribute
// that was acquired gets its value, the others are skipped.

#include "Geom/Point3.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Primitives/PrimitiveAttributes.h"

namespace Ormel::Polygonal {

inline void writeCorner(const PrimitiveAttributes& attributes, Polygon* polygon, Vertex* vertex,
                        const Geom::Point3& normal, double u, double v) {
    if (attributes.normals != nullptr)
        attributes.normals->setValue(polygon, vertex, NormalizedVector3F(normal));
    if (attributes.uvs != nullptr)
        attributes.uvs->setValue(polygon, vertex, UVCoords(u, v));
}

inline void writeTangent(const PrimitiveAttributes& attributes, Polygon* polygon, Vertex* vertex,
                         const Geom::Point3& direction, double w) {
    if (attributes.tangents != nullptr)
        attributes.tangents->setValue(polygon, vertex, Tangent4F(direction.x, direction.y, direction.z, w));
}

} // namespace Ormel::Polygonal
