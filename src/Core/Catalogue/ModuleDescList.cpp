#include "Core/Catalogue/ModuleDescList.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Exception.h"

#include <string>
#include <vector>

namespace Ormel::Core {

ModuleDescList::~ModuleDescList() = default;

ModuleDesc& ModuleDescList::addModule(std::unique_ptr<ModuleDesc> module) {
    checkIdentifier("module", module->name);
    if (modules_.count(module->name) != 0)
        throw Exception("A module with this name (%s) already exists", "", "", 0, module->name.c_str());
    const std::string key = module->name;
    std::unique_ptr<ModuleDesc>& slot = modules_[key];
    slot = std::move(module);
    return *slot;
}

ModuleDesc& ModuleDescList::getModule(const std::string& name) const {
    if (ModuleDesc* module = findModule(name))
        return *module;
    throw Exception("Unknown module %s", "", "", 0, name.c_str());
}

ModuleDesc* ModuleDescList::findModule(const std::string& name) const {
    const auto found = modules_.find(name);
    return found != modules_.end() ? found->second.get() : nullptr;
}

void ModuleDescList::removeModule(ModuleDesc* module) {
    auto entry = modules_.begin();
    while (entry != modules_.end() && entry->second.get() != module)
        ++entry;
    if (entry == modules_.end())
        return;
    // Names are taken first: receivers may look the module up while told.
    const std::string moduleName = module->name;
    std::vector<std::string> functionNames;
    for (const GroupDesc* group : module->getGroups())
        for (const FunctionDesc* function : group->getFunctions())
            functionNames.push_back(function->name);
    for (const std::string& functionName : functionNames)
        sendMessage(new FunctionRemovedMessage(moduleName, functionName));
    sendMessage(new ModuleRemovedMessage(moduleName, module));
    // Found again: a receiver may have changed the catalogue meanwhile.
    for (entry = modules_.begin(); entry != modules_.end(); ++entry)
        if (entry->second.get() == module) {
            modules_.erase(entry);
            return;
        }
}

void ModuleDescList::removeModule(const std::string& name) {
    if (ModuleDesc* module = findModule(name))
        removeModule(module);
}

} // namespace Ormel::Core
