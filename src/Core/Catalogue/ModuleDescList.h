#pragma once
// The catalogue: one description per scripting module, ordered by name. As an
// Emitter it announces removals, sending them before anything is destroyed so
// that receivers can still look the module and its functions up.

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Events/Emitter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Ormel::Core {

class ModuleDescListMessage : public Emitter::IMessage {
public:
    enum Kind : int32_t {
        FunctionRemoved = 0,
        ModuleRemoved = 1,
    };
    explicit ModuleDescListMessage(Kind kind) : kind(kind) {}
    const Kind kind;
};

class FunctionRemovedMessage : public ModuleDescListMessage {
public:
    FunctionRemovedMessage(std::string moduleName, std::string functionName)
        : ModuleDescListMessage(FunctionRemoved), moduleName(std::move(moduleName)),
          functionName(std::move(functionName)) {}
    const std::string moduleName;
    const std::string functionName;
};

class ModuleRemovedMessage : public ModuleDescListMessage {
public:
    ModuleRemovedMessage(std::string moduleName, ModuleDesc* module)
        : ModuleDescListMessage(ModuleRemoved), moduleName(std::move(moduleName)), module(module) {}
    const std::string moduleName;
    // Valid only while the message is delivered.
    ModuleDesc* const module;
};

class ModuleDescList : public Emitter {
public:
    ModuleDescList() = default;
    ~ModuleDescList() override;

    // Takes the module. Its name must be an identifier (Exception from
    // checkIdentifier) and free: Exception "A module with this name (%s)
    // already exists". On failure the catalogue is unchanged.
    ModuleDesc& addModule(std::unique_ptr<ModuleDesc> module);
    // Throws Exception "Unknown module %s".
    ModuleDesc& getModule(const std::string& name) const;
    // Null when absent.
    ModuleDesc* findModule(const std::string& name) const;
    // Sends one FunctionRemovedMessage per function (groups, then functions,
    // in name order), then a ModuleRemovedMessage, then destroys the module.
    // A module that is not in the catalogue, or an unknown name, changes and
    // sends nothing.
    void removeModule(ModuleDesc* module);
    void removeModule(const std::string& name);

    const std::map<std::string, std::unique_ptr<ModuleDesc>>& getModules() const { return modules_; }

private:
    std::map<std::string, std::unique_ptr<ModuleDesc>> modules_;
};

} // namespace Ormel::Core
