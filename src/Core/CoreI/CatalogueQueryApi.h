#pragma once
// Entries of the core module that read the API catalogue as interface
// records. Modules are named exactly ("Unknown module %s" otherwise); lists
// come in byte order of the names.

#include "Core/CoreI/DescRecords.h"

namespace Ormel::CoreI {

StringList getModulesName();
ModuleDescList getModules();
GroupDescList getGroups(const String& moduleName);
// A group the module does not hold is created empty and stays in the module.
GroupDesc getGroup(const String& moduleName, const String& groupName);
FunctionDescList getFunctions(const String& moduleName, const String& groupName);
// Both throw "Unknown function %s.%s" / "Unknown event %s.%s" when the module
// holds none of that name in its groups.
FunctionDesc getFunction(const String& moduleName, const String& functionName);
EventDesc getEvent(const String& moduleName, const String& eventName);

} // namespace Ormel::CoreI
