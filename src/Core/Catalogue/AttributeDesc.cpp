#include "Core/Catalogue/AttributeDesc.h"

#include "Core/Exception.h"

namespace Ormel::Core {

AttributeDesc::~AttributeDesc() = default;

void AttributeDesc::setAttribute(const std::string& name, const std::string& value) {
    attributes_[name] = value;
}

std::string AttributeDesc::getAttribute(const std::string& name) const {
    if (const std::string* value = findOwnAttribute(name))
        return *value;
    throwNotFound(name);
}

const std::string* AttributeDesc::findOwnAttribute(const std::string& name) const {
    const auto found = attributes_.find(name);
    return found != attributes_.end() ? &found->second : nullptr;
}

void AttributeDesc::throwNotFound(const std::string& name) {
    throw Exception("Attribute '%s' not found", "", "", 0, name.c_str());
}

} // namespace Ormel::Core
