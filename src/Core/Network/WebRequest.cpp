#include "Core/Network/WebRequest.h"

#include "Core/Exception.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Ormel::Core {

namespace {

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct UploadSource {
    const std::string* body = nullptr;
    std::size_t offset = 0;
};

std::size_t receiveBlock(char* data, std::size_t size, std::size_t count, void* userData) {
    const std::size_t bytes = size * count;
    try {
        static_cast<std::string*>(userData)->append(data, bytes);
    } catch (...) {
        // Taking less than was offered makes the library abort the transfer.
        return 0;
    }
    return bytes;
}

std::size_t supplyBlock(char* buffer, std::size_t size, std::size_t count, void* userData) {
    UploadSource& source = *static_cast<UploadSource*>(userData);
    const std::size_t left = source.body->size() - source.offset;
    const std::size_t bytes = std::min(left, size * count);
    std::memcpy(buffer, source.body->data() + source.offset, bytes);
    source.offset += bytes;
    return bytes;
}

[[noreturn]] void failRequest(CURLcode code) {
    throw ExceptionCore("unable to performe request: %s", "", "", 0, curl_easy_strerror(code));
}

template <typename Value> void setOption(CURL* handle, CURLoption option, Value value) {
    const CURLcode code = curl_easy_setopt(handle, option, value);
    if (code != CURLE_OK)
        failRequest(code);
}

bool isHttps(const std::string& url) {
    static constexpr char scheme[] = "https://";
    const std::size_t length = sizeof(scheme) - 1;
    if (url.size() < length)
        return false;
    return std::equal(scheme, scheme + length, url.begin(), [](char expected, char actual) {
        return expected == (actual >= 'A' && actual <= 'Z' ? actual - 'A' + 'a' : actual);
    });
}

} // namespace

std::string sendWebRequest(WebRequestContext& context, const std::string& url, const std::string& body,
                           bool upload, const std::vector<std::string>& headers,
                           const WebRequestOptions& options) {
    // Refused before any handle exists; the protocol restriction below also
    // covers redirections, should they ever be followed.
    if (!isHttps(url))
        failRequest(CURLE_UNSUPPORTED_PROTOCOL);

    std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle)
        throw ExceptionCore("unable to initialize curl", "", "", 0);
    CURL* const curl = handle.get();

    setOption(curl, CURLOPT_URL, url.c_str());
    setOption(curl, CURLOPT_PROTOCOLS_STR, "https");
    setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    setOption(curl, CURLOPT_WRITEFUNCTION, &receiveBlock);
    setOption(curl, CURLOPT_WRITEDATA, static_cast<void*>(&context.getReply()));
    setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        setOption(curl, CURLOPT_CAINFO, options.caFile.c_str());
    setOption(curl, CURLOPT_DNS_CACHE_TIMEOUT, 2L);
    setOption(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    setOption(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // Time limits must not rely on signals: requests run on any thread.
    setOption(curl, CURLOPT_NOSIGNAL, 1L);

    std::unique_ptr<curl_slist, HeaderListDeleter> headerList;
    for (const std::string& line : headers) {
        curl_slist* const extended = curl_slist_append(headerList.get(), line.c_str());
        if (extended == nullptr)
            throw ExceptionCore("unable to performe request: %s", "", "", 0,
                                curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        headerList.release();
        headerList.reset(extended);
    }
    if (headerList)
        setOption(curl, CURLOPT_HTTPHEADER, headerList.get());

    UploadSource source{&body, 0};
    if (upload) {
        setOption(curl, CURLOPT_UPLOAD, 1L); // a PUT over http(s)
        setOption(curl, CURLOPT_READFUNCTION, &supplyBlock);
        setOption(curl, CURLOPT_READDATA, static_cast<void*>(&source));
        setOption(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (!body.empty()) {
        // The size is given so that a body holding zero bytes goes up whole.
        setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        setOption(curl, CURLOPT_POSTFIELDS, body.c_str());
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK)
        failRequest(code);
    return context.getReply();
}

std::string urlEncode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace Ormel::Core
