#include "Core/Analytics/AnalyticsCipher.h"

#include "Core/Text/Base64.h"
#include "Core/Exception.h"

// MD5 is what the analytics service expects for the user's identity; it is
// not used to protect anything here.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>

namespace Ormel::Core {

namespace {

constexpr std::size_t KEY_LENGTH = 16;
static_assert(KEY_LENGTH == CryptoPP::AES::DEFAULT_KEYLENGTH && KEY_LENGTH == CryptoPP::AES::BLOCKSIZE);

const CryptoPP::byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const CryptoPP::byte*>(text.data());
}

} // namespace

bool isValidAnalyticsKey(std::string_view key) {
    if (key.size() != KEY_LENGTH)
        return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string encryptAnalytics(std::string_view text, std::string_view key) {
    if (!isValidAnalyticsKey(key))
        throw ExceptionCore("invalid analytics key: 16 letters or digits are expected", "", "", 0);
    std::string encrypted(text);
    // The feedback size of the mode defaults to the cipher's block: CFB-128.
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption cipher(bytesOf(key), KEY_LENGTH, bytesOf(key));
    auto* const bytes = reinterpret_cast<CryptoPP::byte*>(encrypted.data());
    cipher.ProcessData(bytes, bytes, encrypted.size());
    return encrypted;
}

std::string encryptAnalyticsToBase64(std::string_view text, std::string_view key) {
    const std::string encrypted = encryptAnalytics(text, key);
    return base64Encode(encrypted.data(), encrypted.size());
}

std::string md5HexOrEmpty(std::string_view text) {
    if (text.empty())
        return {};
    std::string digest;
    CryptoPP::Weak::MD5 hash;
    CryptoPP::StringSource source(bytesOf(text), text.size(), true,
                                  new CryptoPP::HashFilter(
                                      hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), false)));
    return digest;
}

} // namespace Ormel::Core
