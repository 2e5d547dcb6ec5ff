#pragma once
// What usage events go through before they leave the process: AES-128 in CFB
// mode (128-bit feedback) under a 16-character key that is also the
// initialisation vector, Base64 of the result, and MD5 digests of the user's
// identity.

#include <string>
#include <string_view>

namespace Ormel::Core {

// Exactly 16 ASCII letters or digits.
bool isValidAnalyticsKey(std::string_view key);

// The encrypted bytes, as many as `text` has. Throws ExceptionCore when the
// key is not valid (the key itself is never part of a message).
std::string encryptAnalytics(std::string_view text, std::string_view key);

// Base64 (standard alphabet, "=" padding) of encryptAnalytics.
std::string encryptAnalyticsToBase64(std::string_view text, std::string_view key);

// The MD5 digest of the text as 32 lower-case hexadecimal digits; the empty
// text for an empty one.
std::string md5HexOrEmpty(std::string_view text);

} // namespace Ormel::Core
