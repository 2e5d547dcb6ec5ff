#pragma once
// Running another program and waiting for its exit code. The program gets its
// arguments as a vector, one entry each, never through a command line that a
// shell or a parser would split again: paths with blanks or quotes arrive
// intact.

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

// Starts `executable` with `arguments`. With `wait`, returns the child's exit
// code once it has ended (128 + the signal number when a signal ended it);
// without, returns 0 at once and the child is reaped in the background.
// `showWindow` has no meaning here. An empty working directory keeps the
// caller's. Throws ExceptionSystem "Executable %s not found" before anything
// starts when the file does not exist, and "Process creation failed
// (errno=%d)" when the system cannot start it.
std::int32_t runProcess(const std::string& executable, const std::vector<std::string>& arguments, bool wait,
                        bool showWindow, const std::string& workingDirectory);

} // namespace Ormel::Core
