#pragma once
// The bytes of a file as a string (empty when it cannot be read), for tests
// that compare what the engine wrote.

#include <fstream>
#include <sstream>
#include <string>

namespace Ormel::Core::Testing {

inline std::string readWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace Ormel::Core::Testing
