#include "Polygonal/Primitives/PrimitiveAttributes.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

PrimitiveAttributes PrimitiveAttributes::acquire(Tessellation* tessellation, bool normals, bool uvs,
                                                 bool tangents) {
    PrimitiveAttributes result;
    if (normals) {
        result.normals =
            static_cast<NormalAttribute*>(tessellation->findAttribute(NormalAttribute::typeCode));
        if (result.normals == nullptr)
            result.normals = new NormalAttribute(tessellation, "");
    }
    if (uvs) {
        result.uvs = findTextureCoordinates(*tessellation, 0);
        if (result.uvs == nullptr)
            result.uvs = new TextureCoordinatesAttribute(tessellation, "", 0);
    }
    if (tangents) {
        result.tangents =
            static_cast<TangentAttribute*>(tessellation->findAttribute(TangentAttribute::typeCode));
        if (result.tangents == nullptr)
            result.tangents = new TangentAttribute(tessellation, "");
    }
    return result;
}

} // namespace Ormel::Polygonal
