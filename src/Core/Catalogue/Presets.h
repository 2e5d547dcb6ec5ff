#pragma once
// Function presets in files. A preset file is XML: a root "Presets" holding
// "Preset" elements (attributes name, module, function), each holding one
// "Parameter" element (attribute name, the value as text) per value. The
// program keeps one file per function with user presets in the preset folder
// of the user data directory, named Module_function.preset. Only user presets
// are ever written; built-in ones come from the interface descriptions.

#include "Core/Catalogue/PresetDesc.h"

#include <memory>
#include <string>

namespace Ormel::Core {

class ModuleDescList;
class XmlNode;
class XmlWriter;

// userDataDirectory + "/presets".
std::string getPresetFolder(const std::string& userDataDirectory);
// folder + "/" + module + "_" + function + ".preset".
std::string getPresetFilePath(const std::string& folder, const std::string& moduleName,
                              const std::string& functionName);

// A preset from a "Preset" element; "Parameter" children without a name are
// skipped, a later one of a name replaces the value.
std::unique_ptr<PresetDesc> readPreset(const XmlNode& element, bool user);
void writePreset(XmlWriter& writer, const PresetDesc& preset);

// Writes every user preset of the catalogue (modules, groups and functions in
// name order, each function's presets in list order) into one file. The file
// is written beside its place and moved there once complete, so a failed
// export leaves an earlier file intact.
void exportPresets(const ModuleDescList& catalogue, const std::string& path);

// Reads a preset file and appends each preset to its function (notifying the
// function's receivers); presets of unknown modules or functions are dropped.
// A file that holds no root element logs the warning "Error while parsing
// presets from %s" and adds nothing. A file that cannot be loaded adds nothing
// and throws ExceptionXml: one that is not well formed "Error while parsing
// presets from %s, line %llu: %s" with the parser's message, a missing one the
// XML layer's own message. With `rewrite`, every function's own file in
// presetFolder is then rewritten (savePresets); without, presetFolder is not
// used.
void importPresets(ModuleDescList& catalogue, const std::string& path, bool rewrite,
                   const std::string& presetFolder);

// Rewrites the function's own file in presetFolder (created when missing)
// with its user presets, or deletes it when there are none. Throws Exception
// "Unknown module %s" or "Unknown function %s.%s".
void savePresets(const ModuleDescList& catalogue, const std::string& presetFolder, const std::string& moduleName,
                 const std::string& functionName);

// Removes every user preset from memory (their functions are notified);
// built-in presets and the files stay.
void removeAllPresets(ModuleDescList& catalogue);

// The start-up load: when presetFolder is a directory, imports each file it
// lists (sub-directories excluded) without rewriting. A file that cannot be
// read is logged at WARNING and skipped: one bad file must not stop the
// program.
void loadPresetFolder(ModuleDescList& catalogue, const std::string& presetFolder);

} // namespace Ormel::Core
