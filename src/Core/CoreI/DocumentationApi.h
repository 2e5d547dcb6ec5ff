#pragma once
// The core module's documentation entries: the HTML reference of the whole
// scripting API written into a chosen folder, or rebuilt in the per-user
// "/doc" folder.

#include "Core/CoreI/CoreTypes.h"

namespace Ormel::CoreI {

// Writes the documentation into `output` (created with its parents when
// missing; files of other names are left alone). Main thread only: from any
// other thread it fails before writing anything.
void generateHTMLDocumentation(const String& output);

// Rebuilds the per-user documentation folder with its version stamp (a
// failure there is logged at WARNING, not raised), then passes the
// documentation request to the GUI callback. Without a GUI callback (the
// console program) the request is skipped with a line at INFO.
void updateDocumentation();

} // namespace Ormel::CoreI
