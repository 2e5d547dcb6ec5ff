#pragma once
// The sub-modules of `olm`, one per catalogue module, built from the
// catalogue alone: an entry per scriptable function (and its preview,
// auto-value and included forms) and per event connector, the enumerations,
// the entity type codes, the constants, the structure classes and the Python
// helpers of events that no native connector serves.

#include <cstdint>
#include <functional>
#include <string>

namespace Ormel::Core {
class ModuleDesc;
}

namespace Ormel::Script {

class Python;

// Builds the sub-module of `module` and installs it as olm.<name in lower
// case> and as that name in the main module. Takes the interpreter lock
// itself (the caller may hold it). Throws ExceptionScript "unable to create
// module", the docstring's error for an untyped parameter, and the
// catalogue's errors for unknown types or included modules; a failure of the
// generated Python text is logged ("Unable to initialize module %s !") and
// leaves the sub-module with what the text defined before it.
void buildPythonModule(Python& python, const Core::ModuleDesc& module);

// Every module of the Core's catalogue, in ascending name order, each
// after the modules it includes (an include that would close a cycle is
// skipped). Failures as buildPythonModule.
void buildAllModules(Python& python);

// The entity type code registered for "Module.Type"; 0 for none. Without a
// lookup every code is 0.
using EntityTypeCodeLookup = std::function<std::int32_t(const std::string& qualifiedTypeName)>;
void setEntityTypeCodeLookup(EntityTypeCodeLookup lookup);

// The installed folder of the plug-in that provides a module ("" when none
// is known), where the Python functions of plug-in modules are read from
// ("/scripts/<script file>", with "/modules" and "/scripts" on sys.path
// meanwhile). Set by the plug-in registry; without it such functions stay
// unserved ("Not yet implemented").
using PluginFolderLookup = std::function<std::string(const Core::ModuleDesc& module)>;
void setPluginFolderLookup(PluginFolderLookup lookup);

} // namespace Ormel::Script
