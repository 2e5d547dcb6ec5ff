#pragma once
// The description of one scripting module: its groups (with their functions,
// classes and events), types and constants, and private copies of the modules
// it includes, through which names of other modules are resolved.

#include "Core/Catalogue/ConstantDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Catalogue/TypeDesc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {

// The product version, the version of every module that sets none.
inline constexpr const char* kDefaultModuleVersion = "2020.2.2.18";

class ModuleDesc {
public:
    ModuleDesc(std::string name, bool isPlugin);
    ModuleDesc(const ModuleDesc&) = delete;
    ModuleDesc& operator=(const ModuleDesc&) = delete;
    virtual ~ModuleDesc();

    std::string name;
    std::string description;
    // Engine namespace ("Mtl" for Material).
    std::string nameSpace;
    std::string author;
    // Created by a plug-in rather than compiled in.
    bool isPlugin = false;
    bool exportSymbols = false;
    int32_t state = Stability::Stable;
    std::string version = kDefaultModuleVersion;

    // Groups, ordered by name.
    GroupDesc& getOrCreateGroup(const std::string& groupName);
    GroupDesc* findGroup(const std::string& groupName) const;
    std::vector<GroupDesc*> getGroups() const;

    // The first group in name order that holds one of that name; included
    // functions and events are not searched. Null when none.
    FunctionDesc* findFunction(const std::string& functionName) const;
    EventDesc* findEvent(const std::string& eventName) const;
    ClassDesc* findClass(const std::string& className) const;

    // Includes: copies made for this module alone, entered under their own
    // name (a later copy of one name takes the entry; the earlier copy stays
    // alive with the module, as types may still point into it).
    ModuleDesc& addInclude(std::unique_ptr<ModuleDesc> include);
    std::vector<std::string> getIncludedModuleNames() const;
    const std::map<std::string, ModuleDesc*>& getIncludes() const { return includes_; }
    // This module, an include, or a module reachable through the includes.
    // Throws ExceptionCore "Unknown module %s !".
    const ModuleDesc& findModule(const std::string& moduleName) const;
    ModuleDesc& findModule(const std::string& moduleName);

    // A type name, "Module.Type" or "Type", as seen from this module: own
    // types first, then the includes in name order, depth first. Null when
    // absent, or with `throwing` ExceptionCore "Unknown type \"%s\" !".
    TypeDesc* findType(const std::string& typeName, bool throwing) const;
    // Registers the type under its own name (an identifier, else Exception)
    // and makes this its module. A type already registered under `typeName`
    // leaves the table but stays alive: parameters read before may point to it.
    TypeDesc* addType(const std::string& typeName, std::unique_ptr<TypeDesc> type);
    const std::map<std::string, std::unique_ptr<TypeDesc>>& getTypes() const { return types_; }

    // Constants, ordered by name; one added under a taken name replaces it.
    ConstantDesc* addConstant(std::unique_ptr<ConstantDesc> constant);
    ConstantDesc* findConstant(const std::string& constantName) const;
    const std::map<std::string, std::unique_ptr<ConstantDesc>>& getConstants() const { return constants_; }

private:
    // Null when no module of that name is reachable.
    const ModuleDesc* searchModule(const std::string& moduleName) const;

    std::map<std::string, std::unique_ptr<GroupDesc>> groups_;
    std::map<std::string, std::unique_ptr<TypeDesc>> types_;
    std::vector<std::unique_ptr<TypeDesc>> replacedTypes_;
    std::map<std::string, std::unique_ptr<ConstantDesc>> constants_;
    std::map<std::string, ModuleDesc*> includes_;
    std::vector<std::unique_ptr<ModuleDesc>> includeCopies_;
};

} // namespace Ormel::Core
