#include "Core/Entities/Property.h"

namespace Ormel::Core {

Property::~Property() = default;

VirtualProperty::~VirtualProperty() = default;

bool VirtualProperty::isInheritable() const {
    return false;
}

bool VirtualProperty::isSet() const {
    return true;
}

void VirtualProperty::unset() {}

bool _PropertyTool::isInheritable(void*, bool) {
    return false;
}

bool _PropertyTool::isSet(void*, bool) {
    return true;
}

void _PropertyTool::unset(void*, bool) {}

void _PropertyTool::valueSet(void*, bool) {}

PropertiesOwner* _PropertyTool::valueOwner(PropertiesOwner* owner, void*, bool) {
    return owner;
}

_PropertyTool::~_PropertyTool() = default;

} // namespace Ormel::Core
