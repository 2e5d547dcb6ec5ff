#pragma once
// Names of modules, functions and types become file names (preset files,
// documentation pages) and Python names, so the catalogue accepts only
// identifiers for them.

#include <string>
#include <string_view>

namespace Ormel::Core {

// An ASCII letter or underscore, then ASCII letters, digits and underscores.
bool isIdentifier(std::string_view name);

// Throws Exception "Invalid %s name '%s': a name must start with a letter or
// an underscore and hold only letters, digits and underscores" when name is
// not an identifier; `what` is "module", "function", "type"...
void checkIdentifier(const char* what, const std::string& name);

// Copy with every ASCII capital lower-cased: module names in scripting texts
// ("geom.Point3") are compared without case.
std::string lowerName(std::string_view name);

} // namespace Ormel::Core
