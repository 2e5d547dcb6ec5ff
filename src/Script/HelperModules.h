#pragma once
// The native helper modules attached to `olm` while the interpreter starts:
// `grabber`, which sends what Python writes to sys.stdout (INFO) and
// sys.stderr (ERR) into the engine's log, and `stringimporter`, which lets
// Python import the modules of packed plug-ins from texts held in memory
// (the class StringImporter in the main module, a sys.meta_path finder), and
// `vsrunner`, whose vs_run(path, list) runs a visual-script file.

#include <functional>
#include <string>

namespace Ormel::Script {

class Python;

// Called by Python::startPython in this order, with the interpreter lock held.
void installOutputGrabber(Python& python);
void installStringImporter(Python& python);
void installVisualScriptRunner(Python& python);

// How the string importer reads the plug-in registry: whether the plug-in
// named `plugin` lists the module file `fileName` (exact, case-sensitive
// names) and, when `code` is given, that module's code (empty when the
// registry holds none). Without a lookup no plug-in module is found.
using PluginModuleLookup =
    std::function<bool(const std::string& plugin, const std::string& fileName, std::string* code)>;
void setPluginModuleLookup(PluginModuleLookup lookup);

} // namespace Ormel::Script
