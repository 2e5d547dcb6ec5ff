#pragma once
// The compact forms of the built-in descriptions, generated at build time
// from the XML and registered with the Core before it starts.

#include "Core/Catalogue/CompactDescription.h"

namespace Ormel::Script {

const Core::CompactDescriptions& builtinCompactDescriptions();

// True once registered (at static initialisation).
extern const bool compactDescriptionsRegistered;

} // namespace Ormel::Script
