#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Ormel::Fuzz {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ormel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create the fuzz scratch folder");
        return pattern;
    }();
    return folder;
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        throw std::runtime_error("cannot write " + path);
    if (size > 0)
        std::fwrite(data, 1, size, stream);
    std::fclose(stream);
    return path;
}

} // namespace Ormel::Fuzz
