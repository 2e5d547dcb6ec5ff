#pragma once
// A group of a module: its functions, classes and events, and the functions
// and events of other modules that it offers under names of its own. Every
// table is ordered by name as byte strings; an entry added under a name that
// is taken replaces (and destroys) the earlier one.

#include "Core/Catalogue/ClassDesc.h"
#include "Core/Catalogue/EntryPoint.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/Stability.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class GroupDesc {
public:
    // Function `function` of module `module`, offered here as `name`.
    struct IncludedFunction {
        std::string name;
        std::string module;
        std::string function;
        int32_t toolbar = ToolbarPosition::None;
        bool sync = false;
        bool scriptable = true;
        bool isPrivate = false;
        bool guiable = true;
        EntryPoint callback = nullptr;
        bool loggerDisabled = false;
    };

    // Event `event` of module `module`, offered here as `name`.
    struct IncludedEvent {
        std::string name;
        std::string module;
        std::string event;
    };

    // The empty name is the group of everything declared outside a group.
    explicit GroupDesc(std::string name = std::string()) : name(std::move(name)) {}
    GroupDesc(const GroupDesc&) = delete;
    GroupDesc& operator=(const GroupDesc&) = delete;
    virtual ~GroupDesc();

    std::string name;
    std::string description;

    // Function and included-function names must be identifiers (Exception
    // from checkIdentifier otherwise, the group unchanged). Each answers the
    // stored entry.
    FunctionDesc* addFunction(std::unique_ptr<FunctionDesc> function);
    IncludedFunction* addIncludedFunction(std::unique_ptr<IncludedFunction> function);
    IncludedEvent* addIncludedEvent(std::unique_ptr<IncludedEvent> event);
    ClassDesc* addClass(std::unique_ptr<ClassDesc> classDesc);
    EventDesc* addEvent(std::unique_ptr<EventDesc> event);

    // Null when absent.
    FunctionDesc* findFunction(const std::string& functionName) const;
    EventDesc* findEvent(const std::string& eventName) const;
    ClassDesc* findClass(const std::string& className) const;

    // The table values in name order.
    std::vector<FunctionDesc*> getFunctions() const;
    std::vector<IncludedFunction*> getIncludedFunctions() const;
    std::vector<IncludedEvent*> getIncludedEvents() const;
    std::vector<ClassDesc*> getClasses() const;
    std::vector<EventDesc*> getEvents() const;

    bool isEmpty() const;

private:
    std::map<std::string, std::unique_ptr<FunctionDesc>> functions_;
    std::map<std::string, std::unique_ptr<IncludedFunction>> includedFunctions_;
    std::map<std::string, std::unique_ptr<IncludedEvent>> includedEvents_;
    std::map<std::string, std::unique_ptr<ClassDesc>> classes_;
    std::map<std::string, std::unique_ptr<EventDesc>> events_;
};

} // namespace Ormel::Core
