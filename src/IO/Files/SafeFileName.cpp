#include "IO/Files/SafeFileName.h"

namespace Ormel::IO {

std::string toSafeFileName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    if (safe.find_first_not_of('.') == std::string::npos)
        safe.insert(safe.begin(), '_');
    return safe;
}

} // namespace Ormel::IO
