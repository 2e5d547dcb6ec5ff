#include "Core/Entities/PropertyHandle.h"

#include "Core/Exception.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/Property.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Text/TextConversions.h"

namespace Ormel::Core {

namespace {

[[noreturn]] void throwNotFound() {
    throw ExceptionCore("the property has not been found", "", "", 0);
}

[[noreturn]] void throwNotImplemented() {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

} // namespace

PropertyHandle PropertyHandle::makeDirect(PropertiesOwner* owner, void* value, _PropertyTool* tool,
                                          const PropertyDescription& description) {
    PropertyHandle handle;
    handle.owner_ = owner;
    handle.value_ = value;
    handle.tool_ = tool;
    handle.name_ = description.name;
    handle.typeCode_ = description.typeCode;
    handle.secondInteger_ = description.secondInteger;
    handle.editable_ = description.editable;
    handle.group_ = description.group;
    handle.default_ = description.defaultText;
    return handle;
}

PropertyHandle PropertyHandle::makeVirtual(PropertiesOwner* owner, void* value, VirtualProperty* holder,
                                           _PropertyTool* tool, const PropertyDescription& description,
                                           bool textStored) {
    PropertyHandle handle = makeDirect(owner, value, tool, description);
    handle.virtual_ = true;
    handle.textStored_ = textStored;
    handle.holder_ = holder;
    return handle;
}

void PropertyHandle::checkBound() const {
    if (owner_ == nullptr)
        throwNotFound();
}

std::string PropertyHandle::getValueAsString() const {
    if (virtual_)
        return holder_->toString();
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->toString(value_, false);
}

bool PropertyHandle::convertAndStore(const std::string& text) {
    if (virtual_)
        return getVirtualProperty().fromString(text);
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->fromString(value_, text, false);
}

bool PropertyHandle::setValueAsString(const std::string& text, bool recordUndo, bool force) {
    checkBound();
    if (!editable_ && !force)
        throw ExceptionCore("the property '%s' is not editable", "", "", 0, name_.c_str());
    if (isSet() && getValueAsString() == text)
        return true;
    if (recordUndo)
        notifyPropertyWillChange(*owner_, name_);
    // An inheritable property whose effective value already reads `text` needs
    // no local store.
    if (getFreshValueAsString() == text)
        return true;
    if (!convertAndStore(text))
        return false;
    if (recordUndo)
        notifyPropertyChanged(*owner_, name_);
    return true;
}

std::string PropertyHandle::getFreshValueAsString() const {
    const PropertyHandle fresh = refresh();
    if (fresh.isBound())
        return fresh.getValueAsString();
    if (!isSet())
        return default_;
    return getValueAsString();
}

bool PropertyHandle::isSet() const {
    checkBound();
    if (virtual_)
        return true;
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->isSet(value_, false);
}

bool PropertyHandle::isInheritable() const {
    checkBound();
    if (virtual_)
        return false;
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->isInheritable(value_, false);
}

void PropertyHandle::unset() {
    checkBound();
    if (virtual_)
        return;
    if (tool_ == nullptr)
        throwNotImplemented();
    notifyPropertyWillChange(*owner_, name_);
    owner_->beginModification();
    tool_->unset(value_, virtual_);
    owner_->endModification();
    notifyPropertyChanged(*owner_, name_);
}

PropertiesOwner* PropertyHandle::getValueOwner() const {
    checkBound();
    if (virtual_)
        return owner_;
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->valueOwner(owner_, value_, false);
}

VirtualProperty& PropertyHandle::getVirtualProperty() const {
    if (!virtual_)
        throw ExceptionCore("The property in this container is not a virtual property", "", "", 0);
    return *holder_;
}

VirtualProperty* PropertyHandle::cloneValue() const {
    if (virtual_)
        return getVirtualProperty().clone();
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->makeVirtualProperty(value_, false);
}

PropertyHandle PropertyHandle::refresh() const {
    if (owner_ == nullptr)
        return PropertyHandle();
    if (virtual_)
        return *this;
    if (tool_ == nullptr)
        throwNotImplemented();
    return tool_->makeHandle(owner_, value_, false);
}

void PropertyHandle::checkReferenceAccess() const {
    checkBound();
    if (virtual_ && textStored_)
        throw ExceptionCore(
            "cannot get a reference of the value on an UserProperty, call getCopy instead of get", "", "", 0);
}

void PropertyHandle::beginTypedSet() {
    checkBound();
    if (!editable_)
        throw ExceptionCore("the property '%s' is not editable", "", "", 0, name_.c_str());
    notifyPropertyWillChange(*owner_, name_);
    owner_->beginModification();
}

void PropertyHandle::storeText(const std::string& text) {
    holder_->fromString(text);
}

void PropertyHandle::throwNoTextForm() {
    throwNotImplemented();
}

void PropertyHandle::afterDirectStore() {
    if (tool_ != nullptr)
        tool_->valueSet(value_, false);
}

void PropertyHandle::endTypedSet() {
    owner_->endModification();
    notifyPropertyChanged(*owner_, name_);
}

std::string propertyValueToText(const std::string& value) {
    return quoteEscaped(value);
}

std::string propertyValueToText(const char* value) {
    return quoteEscaped(value);
}

std::string propertyValueToText(double value) {
    return doubleToString(value);
}

std::string propertyValueToText(int32_t value) {
    return integerToString(value);
}

std::string propertyValueToText(uint32_t value) {
    return std::to_string(value);
}

std::string propertyValueToText(bool value) {
    return value ? "True" : "False";
}

} // namespace Ormel::Core
