#pragma once
// The Python class of a catalogue structure, generated as source text while
// its module is built and bound as olm.<module>.<Structure>. Its constructor
// takes every field by position or keyword; a field left out gets a fresh
// value of its catalogue default (evaluated at each construction, so that
// instances never share a mutable default). repr() gives an "olm." call that
// evaluates back to an equal instance; == compares field by field and leaves
// objects of other classes to Python (NotImplemented).

#include <set>
#include <string>

namespace Ormel::Core {
class ModuleDesc;
class StructTypeDesc;
} // namespace Ormel::Core

namespace Ormel::Script {

// Statements that define the marker class of left-out constructor
// arguments in the main module, once; each module text starts with them.
std::string structDefaultMarkerText();

// Appends to `text` the class of `structure` of `module`, preceded by the
// classes and alias bindings of the module that its fields need; nothing
// for a name already in `generatedNames`, which collects the names
// generated during one module build. Throws the catalogue's "Unknown type"
// error for a field type that cannot be found.
void generateStructClass(const Core::ModuleDesc& module, std::set<std::string>& generatedNames,
                         const Core::StructTypeDesc& structure, std::string& text);

} // namespace Ormel::Script
