#pragma once
// An event of a module, to which scripts connect callbacks through the
// functions "add" + name + "Callback" and "remove" + name + "Callback".

#include "Core/Catalogue/EntryPoint.h"
#include "Core/Catalogue/ParameterDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class ModuleDesc;

class EventDesc {
public:
    explicit EventDesc(std::string name = std::string()) : name(std::move(name)) {}
    EventDesc(const EventDesc&) = delete;
    EventDesc& operator=(const EventDesc&) = delete;
    virtual ~EventDesc();

    std::string name;
    std::string displayName;
    std::string description;
    // The declaring module; not owned.
    ModuleDesc* module = nullptr;
    EntryPoint addCallback = nullptr;
    EntryPoint removeCallback = nullptr;

    // Answers the number of parameters after the addition.
    int32_t addParameter(std::unique_ptr<ParameterDesc> parameter);
    const ParameterList& getParameters() const { return parameters_; }
    std::vector<ParameterDesc*> getRequiredParameters() const;
    std::vector<ParameterDesc*> getOptionalParameters() const;

private:
    ParameterList parameters_;
};

} // namespace Ormel::Core
