#include "Polygonal/Conversion/ElementIndexer.h"

#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"
#include "Polygonal/Elements/Element.h"

namespace Ormel::Polygonal {

ElementIndexer::ElementIndexer(Tessellation* tessellation, std::int32_t first)
    : mapping_(new IndexMappingAttribute("", tessellation)), next_(first) {}

ElementIndexer::~ElementIndexer() {
    mapping_->destroyIfRequested({true, true, true});
}

std::int32_t ElementIndexer::getIndex(Element* element, bool* isNew) {
    if (const auto* record =
            static_cast<const IndexMappingAttribute::IndexMappingElementAttribute*>(mapping_->getRecord(element))) {
        if (isNew != nullptr)
            *isNew = false;
        return record->index;
    }
    mapping_->addIndex(element, next_);
    if (isNew != nullptr)
        *isNew = true;
    return next_++;
}

} // namespace Ormel::Polygonal
