// Session ids and UUIDs, both from the kernel's random source: ids name
// folders in shared places and travel in usage events, so they must not be
// guessable from the process id and the time.

#include <cerrno>
#include <sys/random.h>

#include "Core/Exception.h"
#include "Core/System/SystemInfo.h"

namespace Ormel::Core {

namespace {

void fillRandom(unsigned char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ExceptionSystem("unable to get random bytes (error=%d)", "", "", 0, errno);
        }
        bytes += got;
        count -= static_cast<size_t>(got);
    }
}

} // namespace

std::string generateSessionId() {
    static constexpr size_t length = 64;
    // Bytes of 234 or more are drawn again: 234 = 9 * 26 keeps every letter
    // equally likely.
    static constexpr unsigned char limit = 234;
    std::string id;
    id.reserve(length);
    unsigned char bytes[length];
    while (id.size() < length) {
        fillRandom(bytes, sizeof bytes);
        for (unsigned char byte : bytes)
            if (byte < limit && id.size() < length)
                id += static_cast<char>('a' + byte % 26);
    }
    return id;
}

std::string generateUuid() {
    unsigned char bytes[16];
    fillRandom(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace Ormel::Core
