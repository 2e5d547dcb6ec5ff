// The attribute records hung on an element: a pooled list, newest first.

#include "Polygonal/Elements/Element.h"

#include "Polygonal/Attributes/Framework/TessellationFieldAttribute.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

void Element::addElementAttribute(AttributeRecord* record) {
    auto* node = new AttributeRecordNode(record);
    node->next = records_;
    records_ = node;
    record->attachedTo(this, node);
    invalidateConnectivity(false, false);
}

void Element::removeElementAttribute(AttributeRecord* record, bool notify) {
    for (AttributeRecordNode** link = &records_; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value != record)
            continue;
        AttributeRecordNode* node = *link;
        *link = node->next;
        delete node;
        record->detachedFrom(this);
        if (notify)
            invalidateConnectivity(false, false);
        return;
    }
}

Element::AttributeRecord* Element::getElementAttribute(const TessellationElementAttribute* attribute) const {
    for (const AttributeRecordNode* node = records_; node != nullptr; node = node->next)
        if (node->value->getAttribute() == attribute)
            return node->value;
    return nullptr;
}

Element::AttributeRecord* Element::findAttributeRecord(std::int32_t typeCode, const Tessellation* tessellation) const {
    for (const AttributeRecordNode* node = records_; node != nullptr; node = node->next) {
        const TessellationElementAttribute* attribute = node->value->getAttribute();
        if (attribute != nullptr && attribute->isKindOf(typeCode) &&
            (tessellation == nullptr || attribute->getTessellation() == tessellation))
            return node->value;
    }
    return nullptr;
}

std::vector<TessellationElementAttribute*> Element::getAttributesOfType(std::int32_t typeCode) const {
    std::vector<TessellationElementAttribute*> attributes;
    for (const AttributeRecordNode* node = records_; node != nullptr; node = node->next) {
        TessellationElementAttribute* attribute = node->value->getAttribute();
        if (attribute != nullptr && attribute->isKindOf(typeCode))
            attributes.push_back(attribute);
    }
    return attributes;
}

void Element::clearAttributes(bool notify) {
    while (records_ != nullptr) {
        AttributeRecordNode* node = records_;
        records_ = node->next;
        AttributeRecord* record = node->value;
        delete node;
        record->detachedFrom(this);
        if (notify)
            invalidateConnectivity(false, false);
    }
}

void Element::copyAttributesFrom(Element* source, const AttributeCounterparts& counterparts, bool sameIfMissing) {
    if (source->dimension() != dimension())
        throw ExceptionPolygonal("trying to copy attributes from incompatible elements", "", "", 0);
    std::vector<AttributeRecord*> records;
    for (const AttributeRecordNode* node = source->records_; node != nullptr; node = node->next)
        records.push_back(node->value);
    for (AttributeRecord* record : records) {
        TessellationElementAttribute* attribute = record->getAttribute();
        if (attribute == nullptr || isCornerField(attribute))
            continue;
        TessellationElementAttribute* target = nullptr;
        const auto found = counterparts.find(attribute);
        if (found != counterparts.end())
            target = dynamic_cast<TessellationElementAttribute*>(found->second);
        if (target == nullptr) {
            if (!sameIfMissing)
                continue;
            target = attribute;
        }
        target->copyRecord(record, this);
    }
}

void Element::moveAttributes(const AttributeCounterparts& counterparts) {
    std::vector<AttributeRecord*> records;
    for (const AttributeRecordNode* node = records_; node != nullptr; node = node->next)
        records.push_back(node->value);
    for (AttributeRecord* record : records) {
        TessellationElementAttribute* attribute = record->getAttribute();
        const auto found = counterparts.find(attribute);
        if (attribute == nullptr || found == counterparts.end() || found->second == nullptr)
            continue;
        auto* target = dynamic_cast<TessellationElementAttribute*>(found->second);
        if (target == nullptr)
            continue;
        auto* field = dynamic_cast<FieldElementAttribute*>(record);
        auto* fieldTarget = dynamic_cast<TessellationFieldAttribute*>(target);
        if (field != nullptr && fieldTarget != nullptr) {
            field->owner = fieldTarget;
            continue;
        }
        attribute->moveRecord(target, record, this);
        for (const AttributeRecordNode* node = records_; node != nullptr; node = node->next)
            if (node->value == record) {
                removeElementAttribute(record);
                break;
            }
    }
}

} // namespace Ormel::Polygonal
