#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"

#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

TessellationElementAttribute::~TessellationElementAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TessellationElementAttribute, TessellationAttribute)

bool TessellationElementAttribute::isCompatibleWith(const TessellationAttribute* other) const {
    return other != nullptr && other->getTypeId() == getTypeId();
}

TessellationElementAttribute::ElementAttribute*
TessellationElementAttribute::moveRecord(TessellationElementAttribute* newOwner, ElementAttribute* record,
                                         Element* element) {
    ElementAttribute* copy = newOwner->copyRecord(record, element);
    deleteRecord(record, element);
    return copy;
}

bool isCornerField(const TessellationElementAttribute* attribute) {
    return attribute != nullptr && attribute->isField() &&
           attribute->supportKind() == TessellationElementAttribute::CornerSupport;
}

Core::Mutex& attributeRecordLoadMutex() {
    static Core::Mutex mutex;
    return mutex;
}

} // namespace Ormel::Polygonal
