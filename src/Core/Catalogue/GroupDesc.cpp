#include "Core/Catalogue/GroupDesc.h"

#include "Core/Catalogue/CatalogueNames.h"

namespace Ormel::Core {

namespace {

// Stores value under key, destroying an entry it replaces; answers the stored one.
template <typename T>
T* store(std::map<std::string, std::unique_ptr<T>>& table, const std::string& key, std::unique_ptr<T> value) {
    std::unique_ptr<T>& slot = table[key];
    slot = std::move(value);
    return slot.get();
}

template <typename T>
T* lookup(const std::map<std::string, std::unique_ptr<T>>& table, const std::string& key) {
    const auto found = table.find(key);
    return found != table.end() ? found->second.get() : nullptr;
}

template <typename T>
std::vector<T*> valuesOf(const std::map<std::string, std::unique_ptr<T>>& table) {
    std::vector<T*> values;
    values.reserve(table.size());
    for (const auto& [key, value] : table)
        values.push_back(value.get());
    return values;
}

} // namespace

GroupDesc::~GroupDesc() = default;

FunctionDesc* GroupDesc::addFunction(std::unique_ptr<FunctionDesc> function) {
    checkIdentifier("function", function->name);
    const std::string key = function->name;
    return store(functions_, key, std::move(function));
}

GroupDesc::IncludedFunction* GroupDesc::addIncludedFunction(std::unique_ptr<IncludedFunction> function) {
    checkIdentifier("function", function->name);
    const std::string key = function->name;
    return store(includedFunctions_, key, std::move(function));
}

GroupDesc::IncludedEvent* GroupDesc::addIncludedEvent(std::unique_ptr<IncludedEvent> event) {
    const std::string key = event->name;
    return store(includedEvents_, key, std::move(event));
}

ClassDesc* GroupDesc::addClass(std::unique_ptr<ClassDesc> classDesc) {
    const std::string key = classDesc->name;
    return store(classes_, key, std::move(classDesc));
}

EventDesc* GroupDesc::addEvent(std::unique_ptr<EventDesc> event) {
    const std::string key = event->name;
    return store(events_, key, std::move(event));
}

FunctionDesc* GroupDesc::findFunction(const std::string& functionName) const {
    return lookup(functions_, functionName);
}

EventDesc* GroupDesc::findEvent(const std::string& eventName) const {
    return lookup(events_, eventName);
}

ClassDesc* GroupDesc::findClass(const std::string& className) const {
    return lookup(classes_, className);
}

std::vector<FunctionDesc*> GroupDesc::getFunctions() const {
    return valuesOf(functions_);
}

std::vector<GroupDesc::IncludedFunction*> GroupDesc::getIncludedFunctions() const {
    return valuesOf(includedFunctions_);
}

std::vector<GroupDesc::IncludedEvent*> GroupDesc::getIncludedEvents() const {
    return valuesOf(includedEvents_);
}

std::vector<ClassDesc*> GroupDesc::getClasses() const {
    return valuesOf(classes_);
}

std::vector<EventDesc*> GroupDesc::getEvents() const {
    return valuesOf(events_);
}

bool GroupDesc::isEmpty() const {
    return functions_.empty() && includedFunctions_.empty() && includedEvents_.empty() && classes_.empty() &&
           events_.empty();
}

} // namespace Ormel::Core
