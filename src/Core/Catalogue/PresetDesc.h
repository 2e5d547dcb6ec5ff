#pragma once
// A named set of parameter values of one function. Built-in presets come from
// interface descriptions; user presets from preset files, and only those are
// written to files and removed with the user presets.

#include <map>
#include <string>

namespace Ormel::Core {

class PresetDesc {
public:
    PresetDesc() = default;
    PresetDesc(const PresetDesc&) = default;
    PresetDesc& operator=(const PresetDesc&) = default;
    virtual ~PresetDesc();

    std::string name;
    bool user = false;
    // Module and function names; empty for built-in presets.
    std::string module;
    std::string function;
    // Parameter name to value text, ordered by name as byte strings.
    std::map<std::string, std::string> values;
};

} // namespace Ormel::Core
