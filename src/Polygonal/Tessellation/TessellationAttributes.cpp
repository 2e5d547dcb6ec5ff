// The tessellation's list of attributes and its answers over it.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

void Tessellation::addAttribute(TessellationAttribute* attribute) {
    auto* node = new Core::LinkedList<TessellationAttribute*>(attribute);
    node->next = attributes_;
    attributes_ = node;
    ++attributeCount_;
    notifyAttributesChanged();
}

void Tessellation::removeAttributeFromList(TessellationAttribute* attribute) {
    for (Core::LinkedList<TessellationAttribute*>** link = &attributes_; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value != attribute)
            continue;
        Core::LinkedList<TessellationAttribute*>* node = *link;
        *link = node->next;
        delete node;
        --attributeCount_;
        notifyAttributesChanged();
        return;
    }
}

void Tessellation::destroyAttributes() {
    while (attributes_ != nullptr && attributes_->value != nullptr) {
        TessellationAttribute* attribute = attributes_->value;
        attribute->destroyIfRequested(Core::Entity::deletion);
        // An attribute that did not leave the list is taken out, so that the
        // walk ends.
        if (attributes_ != nullptr && attributes_->value == attribute)
            removeAttributeFromList(attribute);
    }
    if (attributes_ == nullptr)
        attributeCount_ = 0;
}

TessellationAttribute* Tessellation::findAttributeOfExactType(std::int32_t typeCode) const {
    for (const Core::LinkedList<TessellationAttribute*>* node = attributes_; node != nullptr; node = node->next)
        if (node->value != nullptr && node->value->getTypeId() == typeCode)
            return node->value;
    return nullptr;
}

TessellationAttribute* Tessellation::findAttribute(std::int32_t typeCode) const {
    for (const Core::LinkedList<TessellationAttribute*>* node = attributes_; node != nullptr; node = node->next)
        if (node->value != nullptr && node->value->isKindOf(typeCode))
            return node->value;
    return nullptr;
}

bool Tessellation::hasNormals() const {
    return findAttributeOfExactType(TypeCode::NormalAttribute) != nullptr;
}

bool Tessellation::hasTangents() const {
    return findAttributeOfExactType(TypeCode::TangentAttribute) != nullptr;
}

bool Tessellation::hasUVs() const {
    return hasAttribute(TypeCode::TextureCoordinatesAttribute);
}

bool Tessellation::hasUVChannel(std::int32_t channel) const {
    return findTextureCoordinates(*this, channel) != nullptr;
}

bool Tessellation::hasAttribute(std::int32_t typeCode) const {
    return findAttribute(typeCode) != nullptr;
}

void Tessellation::removeAttribute(std::int32_t typeCode) {
    MeshChangeGuard guard(*this);
    while (TessellationAttribute* attribute = findAttribute(typeCode)) {
        attribute->destroyIfRequested(Core::Entity::deletion);
        removeAttributeFromList(attribute);
    }
}

} // namespace Ormel::Polygonal
