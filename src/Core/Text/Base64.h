#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

// Every 3 bytes give 4 characters; a final 1 or 2 bytes give 2 or 3 characters
// followed by "==" or "=".
std::string base64Encode(const void* bytes, std::size_t count);

// Reads groups of four characters until the first "=" or the first character
// outside the alphabet; a final group of 2 or 3 characters gives 1 or 2 bytes,
// a single leftover character gives nothing.
std::vector<std::uint8_t> base64Decode(std::string_view text);

} // namespace Ormel::Core
