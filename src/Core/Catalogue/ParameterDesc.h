#pragma once
// A parameter or return value of a function, an attribute of a class or a
// parameter of an event.

#include "Core/Catalogue/AttributeDesc.h"
#include "Core/Catalogue/Stability.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class TypeDesc;

class ParameterDesc : public AttributeDesc {
public:
    ParameterDesc() = default;
    ~ParameterDesc() override;

    std::string name;
    std::string displayName;
    std::string description;
    // An optional parameter has a default.
    bool optional = false;
    bool selection = false;
    // Quoted for text types, as the description reader stores it.
    std::string defaultValue;
    std::string disableValue;
    // Resolved when read; not owned.
    const TypeDesc* type = nullptr;
    int32_t state = Stability::Stable;
    // Predefined (name, value) pairs in document order.
    std::vector<std::pair<std::string, std::string>> values;

    // Own attributes first, then those of the type.
    std::string getAttribute(const std::string& attributeName) const override;

    // A copy of every field; the type is shared.
    std::unique_ptr<ParameterDesc> clone() const;

protected:
    ParameterDesc(const ParameterDesc&) = default;
};

using ParameterList = std::vector<std::unique_ptr<ParameterDesc>>;

// The parameters whose optional flag is false, or true, in list order.
std::vector<ParameterDesc*> selectParameters(const ParameterList& parameters, bool optional);

} // namespace Ormel::Core
