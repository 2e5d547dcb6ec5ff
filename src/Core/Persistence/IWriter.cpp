#include "Core/Persistence/IWriter.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Core/Exception.h"

namespace Ormel::Core {

int IWriter::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length < 0) {
        va_end(args);
        return length;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return static_cast<int>(write(buffer.data(), static_cast<size_t>(length)));
}

int64_t IWriter::tell() {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void IWriter::seek(int64_t, int) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

} // namespace Ormel::Core
