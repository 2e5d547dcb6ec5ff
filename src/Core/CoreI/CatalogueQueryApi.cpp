#include "Core/CoreI/CatalogueQueryApi.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/DescRecordsFromCatalogue.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"

#include <string>
#include <vector>

namespace Ormel::CoreI {

namespace {

Core::ModuleDescList& catalogue() {
    return Core::OrmelCore::instance()->getCatalogue();
}

Core::ModuleDesc& namedModule(const String& name) {
    return catalogue().getModule(name.str());
}

// The catalogue's module names, copied before anything is converted.
std::vector<std::string> moduleNames() {
    std::vector<std::string> names;
    for (const auto& entry : catalogue().getModules())
        names.push_back(entry.first);
    return names;
}

GroupDescList groupRecords(const Core::ModuleDesc& module) {
    const std::vector<Core::GroupDesc*> groups = module.getGroups();
    GroupDescList records;
    records.allocate(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        records[i] = toGroupRecord(*groups[i]);
    return records;
}

void recordModuleAndName(Core::InterfaceLogger& journal, const String& moduleName, const char* name,
                         const String& value) {
    journal.addStringParameter("moduleName", moduleName, false).addStringParameter(name, value, false);
}

} // namespace

StringList getModulesName() {
    return journalledEntry(
        "core", "getModulesName", {}, [](Core::InterfaceLogger&) {},
        [] { return StringList(moduleNames()); });
}

ModuleDescList getModules() {
    return journalledEntry(
        "core", "getModules", {}, [](Core::InterfaceLogger&) {},
        [] {
            const std::vector<std::string> names = moduleNames();
            ModuleDescList records;
            records.allocate(names.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                const Core::ModuleDesc& module = catalogue().getModule(names[i]);
                records[i].name = String(names[i]);
                records[i].description = String(module.description);
                records[i].author = String(module.author);
                records[i].groups = groupRecords(module);
            }
            return records;
        });
}

GroupDescList getGroups(const String& moduleName) {
    return journalledEntry(
        "core", "getGroups", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("moduleName", moduleName, false); },
        [&] { return groupRecords(namedModule(moduleName)); });
}

GroupDesc getGroup(const String& moduleName, const String& groupName) {
    return journalledEntry(
        "core", "getGroup", {},
        [&](Core::InterfaceLogger& journal) {
            recordModuleAndName(journal, moduleName, "groupName", groupName);
        },
        [&] { return toGroupRecord(namedModule(moduleName).getOrCreateGroup(groupName.str())); });
}

FunctionDescList getFunctions(const String& moduleName, const String& groupName) {
    return journalledEntry(
        "core", "getFunctions", {},
        [&](Core::InterfaceLogger& journal) {
            recordModuleAndName(journal, moduleName, "groupName", groupName);
        },
        [&] { return toGroupRecord(namedModule(moduleName).getOrCreateGroup(groupName.str())).functions; });
}

FunctionDesc getFunction(const String& moduleName, const String& functionName) {
    return journalledEntry(
        "core", "getFunction", {},
        [&](Core::InterfaceLogger& journal) {
            recordModuleAndName(journal, moduleName, "functionName", functionName);
        },
        [&] {
            const Core::FunctionDesc* function = namedModule(moduleName).findFunction(functionName.str());
            if (function == nullptr)
                throw ExceptionCore("Unknown function %s.%s", "", "", 0, moduleName.c_str(),
                                    functionName.c_str());
            return toFunctionRecord(*function);
        });
}

EventDesc getEvent(const String& moduleName, const String& eventName) {
    return journalledEntry(
        "core", "getEvent", {},
        [&](Core::InterfaceLogger& journal) {
            recordModuleAndName(journal, moduleName, "eventName", eventName);
        },
        [&] {
            const Core::EventDesc* event = namedModule(moduleName).findEvent(eventName.str());
            if (event == nullptr)
                throw ExceptionCore("Unknown event %s.%s", "", "", 0, moduleName.c_str(), eventName.c_str());
            return toEventRecord(*event);
        });
}

} // namespace Ormel::CoreI
