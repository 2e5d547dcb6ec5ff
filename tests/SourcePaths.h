#pragma once
// Files of the source tree that tests read (fixtures, the module
// descriptions), found from the tree's root given by the build: __FILE__ may
// be relative to a build folder the test does not run in.
#include <filesystem>

namespace Ormel::Tests {

inline std::filesystem::path sourcePath(const std::filesystem::path& relative) {
    return std::filesystem::path(ORMEL_SOURCE_DIR) / relative;
}

}  // namespace Ormel::Tests
