#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

TessellationPolyVertexFieldAttribute::~TessellationPolyVertexFieldAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TessellationPolyVertexFieldAttribute, TessellationVertexFieldAttribute)

void TessellationPolyVertexFieldAttribute::forgetPolygon(Vertex* vertex, const Polygon* polygon) {
    if (auto* record = static_cast<FieldPolyVertexAttribute*>(vertex->getElementAttribute(this)))
        record->forgetPolygon(polygon);
}

} // namespace Ormel::Polygonal
