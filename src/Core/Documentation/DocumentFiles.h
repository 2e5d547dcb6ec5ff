#pragma once
// How the documentation reaches the disk: each file is written whole under a
// new name beside its target and renamed onto it, so a failed or interrupted
// run never leaves a cut page in place of a good one.

#include <string>
#include <string_view>

namespace Ormel::Core {

// Replaces (or creates) the file at path with content; the folder must exist.
// Throws ExceptionFile "Invalid file path '%s'" when no file can be created
// beside the target, and "unable to write file %s" when the content does not
// reach the disk whole or cannot be renamed into place; the target is then
// left as it was and the temporary file removed.
void writeFileReplacing(const std::string& path, std::string_view content);

} // namespace Ormel::Core
