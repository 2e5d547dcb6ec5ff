#pragma once
// A scripting class: its attributes, entry attributes, method and message
// names.

#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Events/Emitter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class ModuleDesc;

class ClassDesc : public Emitter {
public:
    explicit ClassDesc(std::string name = std::string()) : name(std::move(name)) {}
    ~ClassDesc() override;

    std::string name;
    std::string displayName;
    std::string description;
    bool scriptable = true;
    bool guiable = true;
    int32_t state = Stability::Stable;
    std::string deprecationMessage;
    std::string logName;
    // The declaring module; not owned.
    ModuleDesc* module = nullptr;
    std::vector<std::string> methods;
    std::vector<std::string> messages;
    bool undoRedo = true;
    bool loggerDisabled = false;

    // Each answers the index of the new element.
    int32_t addAttribute(std::unique_ptr<ParameterDesc> parameter);
    int32_t addEntryAttribute(std::unique_ptr<ParameterDesc> parameter);
    const ParameterList& getAttributes() const { return attributes_; }
    const ParameterList& getEntryAttributes() const { return entryAttributes_; }

private:
    ParameterList attributes_;
    ParameterList entryAttributes_;
};

} // namespace Ormel::Core
