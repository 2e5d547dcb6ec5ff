#pragma once
// File names made from names found in a scene (image names, part names):
// such a name must not move a written file elsewhere.

#include <string>

namespace Ormel::IO {

// The name with every "/", "\" and control character replaced by "_"; a
// name that is empty, "." or ".." (or only such dots) becomes "_" followed
// by it, so that the result always names a file inside the folder.
std::string toSafeFileName(const std::string& name);

} // namespace Ormel::IO
