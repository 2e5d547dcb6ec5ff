#include "Core/Catalogue/ModuleDesc.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Exception.h"

#include <utility>

namespace Ormel::Core {

ModuleDesc::ModuleDesc(std::string name, bool isPlugin) : name(std::move(name)), isPlugin(isPlugin) {}

ModuleDesc::~ModuleDesc() = default;

GroupDesc& ModuleDesc::getOrCreateGroup(const std::string& groupName) {
    std::unique_ptr<GroupDesc>& group = groups_[groupName];
    if (group == nullptr)
        group = std::make_unique<GroupDesc>(groupName);
    return *group;
}

GroupDesc* ModuleDesc::findGroup(const std::string& groupName) const {
    const auto found = groups_.find(groupName);
    return found != groups_.end() ? found->second.get() : nullptr;
}

std::vector<GroupDesc*> ModuleDesc::getGroups() const {
    std::vector<GroupDesc*> groups;
    groups.reserve(groups_.size());
    for (const auto& [groupName, group] : groups_)
        groups.push_back(group.get());
    return groups;
}

FunctionDesc* ModuleDesc::findFunction(const std::string& functionName) const {
    for (const auto& [groupName, group] : groups_)
        if (FunctionDesc* function = group->findFunction(functionName))
            return function;
    return nullptr;
}

EventDesc* ModuleDesc::findEvent(const std::string& eventName) const {
    for (const auto& [groupName, group] : groups_)
        if (EventDesc* event = group->findEvent(eventName))
            return event;
    return nullptr;
}

ClassDesc* ModuleDesc::findClass(const std::string& className) const {
    for (const auto& [groupName, group] : groups_)
        if (ClassDesc* classDesc = group->findClass(className))
            return classDesc;
    return nullptr;
}

ModuleDesc& ModuleDesc::addInclude(std::unique_ptr<ModuleDesc> include) {
    ModuleDesc& added = *include;
    includeCopies_.push_back(std::move(include));
    includes_[added.name] = &added;
    return added;
}

std::vector<std::string> ModuleDesc::getIncludedModuleNames() const {
    std::vector<std::string> names;
    names.reserve(includes_.size());
    for (const auto& [includeName, include] : includes_)
        names.push_back(includeName);
    return names;
}

const ModuleDesc* ModuleDesc::searchModule(const std::string& moduleName) const {
    if (moduleName == name)
        return this;
    const auto found = includes_.find(moduleName);
    if (found != includes_.end())
        return found->second;
    // Include copies form a tree (each owns its own), so this ends.
    for (const auto& [includeName, include] : includes_)
        if (const ModuleDesc* reached = include->searchModule(moduleName))
            return reached;
    return nullptr;
}

const ModuleDesc& ModuleDesc::findModule(const std::string& moduleName) const {
    if (const ModuleDesc* found = searchModule(moduleName))
        return *found;
    throw ExceptionCore("Unknown module %s !", "", "", 0, moduleName.c_str());
}

ModuleDesc& ModuleDesc::findModule(const std::string& moduleName) {
    return const_cast<ModuleDesc&>(std::as_const(*this).findModule(moduleName));
}

TypeDesc* ModuleDesc::findType(const std::string& typeName, bool throwing) const {
    std::string searched = typeName;
    const size_t point = typeName.find('.');
    if (point != std::string::npos) {
        const std::string prefix = typeName.substr(0, point);
        searched = typeName.substr(point + 1);
        const auto include = includes_.find(prefix);
        if (include != includes_.end())
            return include->second->findType(searched, true);
        // A prefix naming no include is dropped: "Core.String" inside Core.
    }
    const auto own = types_.find(searched);
    if (own != types_.end())
        return own->second.get();
    for (const auto& [includeName, include] : includes_)
        if (TypeDesc* found = include->findType(searched, false))
            return found;
    if (throwing)
        throw ExceptionCore("Unknown type \"%s\" !", "", "", 0, searched.c_str());
    return nullptr;
}

TypeDesc* ModuleDesc::addType(const std::string& typeName, std::unique_ptr<TypeDesc> type) {
    checkIdentifier("type", type->name);
    const std::string* const keys[] = {&typeName, &type->name};
    for (const std::string* key : keys) {
        const auto earlier = types_.find(*key);
        if (earlier != types_.end()) {
            replacedTypes_.push_back(std::move(earlier->second));
            types_.erase(earlier);
        }
    }
    type->module = this;
    const std::string key = type->name;
    std::unique_ptr<TypeDesc>& slot = types_[key];
    slot = std::move(type);
    return slot.get();
}

ConstantDesc* ModuleDesc::addConstant(std::unique_ptr<ConstantDesc> constant) {
    const std::string key = constant->name;
    std::unique_ptr<ConstantDesc>& slot = constants_[key];
    slot = std::move(constant);
    return slot.get();
}

ConstantDesc* ModuleDesc::findConstant(const std::string& constantName) const {
    const auto found = constants_.find(constantName);
    return found != constants_.end() ? found->second.get() : nullptr;
}

} // namespace Ormel::Core
