#pragma once
// One entry of a list of file formats: its name and the file patterns of its
// extensions ("*.png"), as import and export dialogs and scripts show them.

#include <string>
#include <vector>

namespace Ormel::Core {

struct Format {
    std::string name;
    std::vector<std::string> extensions;
};

} // namespace Ormel::Core
