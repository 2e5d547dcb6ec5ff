#pragma once
// New files that the zip classes fill before renaming them into place, so a
// failed write never leaves a partial file under the final name.

#include <string>

namespace Ormel::Core {

// Creates a new, empty file with a random name in the folder open as
// `directory` (AT_FDCWD for the current folder), the name starting with
// `prefix` (which may hold a folder part). O_EXCL makes sure the file is ours
// and not something planted under that name; the mode follows the umask as for
// any new file. Answers the writable descriptor and sets `name` (relative to
// `directory`), or answers -1 with errno set.
int createTemporaryFile(int directory, const std::string& prefix, std::string& name);

// Writes every byte, retrying short and interrupted writes; false on error.
bool writeAllBytes(int descriptor, const void* data, size_t size);

} // namespace Ormel::Core
