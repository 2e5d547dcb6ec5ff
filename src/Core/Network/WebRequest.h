#pragma once
// HTTPS requests over the HTTP library. Only https addresses are accepted, the
// server's certificate and host name are always verified, and every request
// has a connection and a total time limit, so that an unreachable or silent
// server cannot hold the caller.

#include "Core/Network/NetworkLibrary.h"

#include <string>
#include <vector>

namespace Ormel::Core {

struct WebRequestOptions {
    // File of extra certificate authorities to trust (PEM); empty uses the
    // system's store.
    std::string caFile;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
};

// One request's state: the reply text received so far and a share of the
// HTTP library, held while the context lives.
class WebRequestContext {
public:
    WebRequestContext() = default;
    WebRequestContext(const WebRequestContext&) = delete;
    WebRequestContext& operator=(const WebRequestContext&) = delete;

    std::string& getReply() { return reply_; }

private:
    NetworkLibraryUser share_;
    std::string reply_;
};

// Sends a request and returns the reply text. With `upload` the body goes up
// by PUT; otherwise a non-empty body is posted (POST) and an empty one makes
// a GET. Each header line is sent as given. Throws ExceptionCore "unable to
// initialize curl" when no handle can be made, and "unable to performe
// request: " followed by the library's error text when the address is not
// https or the transfer fails (no server, certificate refused, time out).
std::string sendWebRequest(WebRequestContext& context, const std::string& url, const std::string& body,
                           bool upload, const std::vector<std::string>& headers,
                           const WebRequestOptions& options = WebRequestOptions());

// Percent-encoding of a query value: letters, digits and "-._~" stay, every
// other byte becomes "%XX" (upper-case hexadecimal).
std::string urlEncode(const std::string& text);

} // namespace Ormel::Core
