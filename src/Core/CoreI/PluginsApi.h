#pragma once
// Entry of the core module that installs a plug-in ("plugins" group; its
// other function, executeCommand, is in InteractionApi.h).

#include "Core/CoreI/CoreTypes.h"

namespace Ormel::CoreI {

// Installs a package (".olmext") or a zipped plug-in folder (".zip"); during
// a script run the plug-ins are reloaded and the interpreter restarts after
// the run step. With generateDocumentation the documentation request goes to
// the graphical front end; without one (the console program) an INFO line
// says so and the call still succeeds, the plug-in being installed. Throws
// "Invalid plugin file : must have .olmext extension", "Plugin installation
// failed" and the other errors of Core::installPlugin.
void installPlugin(const String& pluginFile, bool installForAllUsers = false, bool generateDocumentation = true);

} // namespace Ormel::CoreI
