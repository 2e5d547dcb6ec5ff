#pragma once
// The module description files the catalogue tests read.

#include "SourcePaths.h"

#include <string>

namespace Ormel::Core::Testing {

inline std::string descriptionFixture(const std::string& name) {
    return (Tests::sourcePath("tests/data/descriptions") / name).string();
}

} // namespace Ormel::Core::Testing
