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
// skipped); then the function "__init__" of every plug-in module that has
// one is called (its failure is logged). Failures as buildPythonModule.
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

// The script of a plug-in held in memory (a package), asked for when the
// folder lookup knows no folder: its text and the folder of the plug-in's
// Python modules. While it runs, that folder is on sys.path and the
// plug-in's other scripts import through a StringImporter named after the
// module. False when there is no such script.
using PluginScriptLookup = std::function<bool(const Core::ModuleDesc& module, const std::string& fileName,
                                              std::string& code, std::string& modulesFolder)>;
void setPluginScriptLookup(PluginScriptLookup lookup);

// The file of a plug-in function's visual script (empty when none); the
// function then calls olm.vsrunner.vs_run(path, [arguments]) with its
// arguments in parameter order, missing optional ones given their default
// values (default texts read as Python literals where they are one). Without
// this lookup the file is looked for in the known folder's
// "/scripts".
using PluginVisualScriptLookup =
    std::function<std::string(const Core::ModuleDesc& module, const std::string& fileName)>;
void setPluginVisualScriptLookup(PluginVisualScriptLookup lookup);

} // namespace Ormel::Script
