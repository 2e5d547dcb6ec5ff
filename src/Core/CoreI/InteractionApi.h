#pragma once
// Entries of the core module through which a script talks to the person at
// the console, switches interactive mode, runs a line of script code and
// polls for an interruption request. Outside interactive mode the questions
// log themselves at INFO and take their default answer.

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

void message(const String& msg);
bool askYesNo(const String& question, bool defaultValue = false);
// The chosen index; defaultValue (unchecked) when none was chosen.
std::int32_t choose(const String& message, const StringList& values, std::int32_t defaultValue = 0);
String askString(const String& msg, const String& defaultValue = String());
bool isInteractiveMode();
void setInteractiveMode(bool interactive = true);
// Throws "Command execution error : %s" with the interpreter's error text.
void executeCommand(const String& cmd = String());
// Not journalled. Throws "No Script callback defined" without a script host.
bool interruptionRequested();

} // namespace Ormel::CoreI
