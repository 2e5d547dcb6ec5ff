#include "Core/Catalogue/ParameterDesc.h"

#include "Core/Catalogue/TypeDesc.h"

namespace Ormel::Core {

ParameterDesc::~ParameterDesc() = default;

std::string ParameterDesc::getAttribute(const std::string& attributeName) const {
    if (const std::string* value = findOwnAttribute(attributeName))
        return *value;
    if (type == nullptr)
        throwNotFound(attributeName);
    return type->getAttribute(attributeName);
}

std::unique_ptr<ParameterDesc> ParameterDesc::clone() const {
    return std::unique_ptr<ParameterDesc>(new ParameterDesc(*this));
}

std::vector<ParameterDesc*> selectParameters(const ParameterList& parameters, bool optional) {
    std::vector<ParameterDesc*> selected;
    for (const auto& parameter : parameters)
        if (parameter->optional == optional)
            selected.push_back(parameter.get());
    return selected;
}

} // namespace Ormel::Core
