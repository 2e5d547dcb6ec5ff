#pragma once
// Entries of the core module that act on the function presets of the whole
// catalogue: the user presets written to one file, read back from one, or
// all removed from memory.

#include "Core/CoreI/CoreTypes.h"

namespace Ormel::CoreI {

// Every user preset into one preset file.
void exportPresets(const String& fileName);
// Adds the presets of the file to their functions as user presets and
// rewrites each function's own file in the user's preset folder.
void importPresets(const String& fileName);
// Forgets every user preset; the files and the built-in presets stay.
void removeAllPresets();

} // namespace Ormel::CoreI
