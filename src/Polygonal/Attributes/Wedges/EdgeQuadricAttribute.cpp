#include "Polygonal/Attributes/Wedges/EdgeQuadricAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

FieldElementAttribute* TessellationEdgeQuadricAttribute::EdgeQuadricAttribute::cloneFor(
    TessellationFieldAttribute* attribute) const {
    auto* copy = new EdgeQuadricAttribute(attribute);
    copy->flag = flag;
    copy->cost = cost;
    copy->target = target;
    copy->slots = slots;
    copy->values = values;
    return copy;
}

void TessellationEdgeQuadricAttribute::EdgeQuadricAttribute::write(Core::Serializer& serializer) const {
    serializer.writeDouble(cost);
    serializer.writeBool(flag);
}

TessellationEdgeQuadricAttribute::TessellationEdgeQuadricAttribute(const std::string& name,
                                                                   Tessellation* tessellation)
    : TessellationEdgeFieldAttribute(name) {
    attach(name, tessellation);
    for (Edge* edge : collectEdges())
        newDefaultRecord(edge);
}

TessellationEdgeQuadricAttribute::~TessellationEdgeQuadricAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TessellationEdgeQuadricAttribute, TessellationEdgeFieldAttribute)

TessellationAttribute* TessellationEdgeQuadricAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TessellationEdgeQuadricAttribute(getName(), tessellation);
}

FieldElementAttribute* TessellationEdgeQuadricAttribute::readRecord(Core::Serializer& serializer) {
    auto* record = new EdgeQuadricAttribute(this);
    try {
        serializer.readDouble(record->cost);
        serializer.readBool(record->flag);
    } catch (...) {
        delete record;
        throw;
    }
    return record;
}

FieldElementAttribute* TessellationEdgeQuadricAttribute::newDefaultRecord(Edge* edge) {
    auto* record = new EdgeQuadricAttribute(this);
    record->attachTo(edge);
    return record;
}

TessellationEdgeQuadricAttribute::EdgeQuadricAttribute*
TessellationEdgeQuadricAttribute::getEdgeRecord(const Edge* edge) const {
    return static_cast<EdgeQuadricAttribute*>(getRecord(edge));
}

} // namespace Ormel::Polygonal
