#pragma once
// Entries of the core module that drive the script's own progress levels:
// one process-wide stack, newest last, meant for the script's thread (it has
// no lock). The script host empties it after every script run and executed
// command, so that levels a script left open do not outlive it.

#include "Core/CoreI/CoreTypes.h"

#include <cstddef>
#include <cstdint>

namespace Ormel::CoreI {

// A new level of stepCount steps on top of the stack; it becomes the calling
// thread's current progress.
void pushProgression(std::int32_t stepCount, const String& progressName = String());
// Both throw "Progress stack is empty" when no level is open.
void popProgression();
void stepProgression(std::int32_t stepCount = 1);

// Ends every open level, newest first.
void clearProgressionStack();
std::size_t getProgressionDepth();

} // namespace Ormel::CoreI
