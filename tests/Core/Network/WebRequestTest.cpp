// Web requests against HTTPS servers the tests start on 127.0.0.1, trusted
// only through their certificate files, and against loopback ports that
// refuse connections or never answer.

#include "Core/Network/WebRequest.h"

#include "Core/Exception.h"
#include "Core/HttpsTestServer.h"
#include "Core/CoreErrorTestSupport.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Ormel::Core {
namespace {

using Testing::HttpsTestServer;
using Testing::HttpsTestSite;
using Testing::TestCertificate;

using Testing::expectCoreError;

using Testing::transferError;

WebRequestOptions trusting(const TestCertificate& certificate) {
    WebRequestOptions options;
    options.caFile = certificate.certificate;
    return options;
}

// A TCP socket bound to a free port of 127.0.0.1: without listening it
// refuses connections; listening, the system completes connections that
// nothing ever accepts, so a client's handshake gets no answer.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            (listening && ::listen(fd_, 4) != 0)) {
            ADD_FAILURE() << "cannot prepare a loopback port";
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    ~LoopbackPort() { close(); }

    // Closing resets the connections waiting on the port.
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/version.php"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new HttpsTestSite(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }

    static HttpsTestServer& server() { return site_->server; }

    static HttpsTestSite* site_;
};

HttpsTestSite* WebRequestTest::site_ = nullptr;

TEST_F(WebRequestTest, RefusesUnsafeTransports) {
    struct Case {
        const char* name;
        std::string url;
        WebRequestOptions options;
        std::string message;
    };
    const std::string host = server().host();
    const Case cases[] = {
        {"plain http", "http://" + host + "/version.php", trusting(site_->trusted),
         transferError(CURLE_UNSUPPORTED_PROTOCOL)},
        {"plain http, upper case", "HTTP://" + host + "/version.php", trusting(site_->trusted),
         transferError(CURLE_UNSUPPORTED_PROTOCOL)},
        {"local file", "file://" + site_->folder / "server/reply", trusting(site_->trusted),
         transferError(CURLE_UNSUPPORTED_PROTOCOL)},
        {"no scheme", host + "/version.php", trusting(site_->trusted), transferError(CURLE_UNSUPPORTED_PROTOCOL)},
        {"certificate not trusted", server().url("/version.php"), trusting(site_->misnamed),
         transferError(CURLE_PEER_FAILED_VERIFICATION)},
        {"certificate of another host", site_->misnamedServer.url("/version.php"), trusting(site_->misnamed),
         transferError(CURLE_PEER_FAILED_VERIFICATION)},
    };
    server().setReply("secret");
    site_->misnamedServer.setReply("secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int requestsBefore = server().requestCount() + site_->misnamedServer.requestCount();
        const std::int32_t sharesBefore = networkUsers().users();
        expectCoreError(
            [&] {
                WebRequestContext context;
                sendWebRequest(context, c.url, "", false, {}, c.options);
            },
            c.message);
        EXPECT_EQ(server().requestCount() + site_->misnamedServer.requestCount(), requestsBefore);
        EXPECT_EQ(networkUsers().users(), sharesBefore);
    }
    // The same request goes through once the certificate is trusted.
    WebRequestContext context;
    EXPECT_EQ(sendWebRequest(context, server().url("/version.php"), "", false, {}, trusting(site_->trusted)),
              "secret");
}

TEST_F(WebRequestTest, SendsBodiesByPostOrPut) {
    struct Case {
        const char* name;
        std::string body;
        bool upload;
        std::vector<std::string> headers;
        std::string requestLine;
    };
    std::string large(70000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    const Case cases[] = {
        {"empty body", "", false, {}, "GET /send HTTP/1.1"},
        {"posted body",
         "{\"event\":\"fcn_start\"}",
         false,
         {"Content-Type: application/json"},
         "POST /send HTTP/1.1"},
        {"posted bytes with a zero", std::string("a\0b", 3), false, {}, "POST /send HTTP/1.1"},
        {"uploaded body",
         "{\"event\":\"fcn_end\"}",
         true,
         {"Content-Type: application/json", "X-Ormel-Test: 1"},
         "PUT /send HTTP/1.1"},
        {"empty upload", "", true, {}, "PUT /send HTTP/1.1"},
        {"large upload", large, true, {}, "PUT /send HTTP/1.1"},
    };
    server().setReply("accepted");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequestContext context;
        EXPECT_EQ(sendWebRequest(context, server().url("/send"), c.body, c.upload, c.headers,
                                 trusting(site_->trusted)),
                  "accepted");
        EXPECT_EQ(context.getReply(), "accepted");
        const std::string request = server().lastRequest();
        EXPECT_EQ(request.substr(0, request.find('\n')), c.requestLine);
        const std::size_t bodyStart = request.find("\n\n");
        ASSERT_NE(bodyStart, std::string::npos);
        EXPECT_TRUE(request.substr(bodyStart + 2) == c.body) << "body of " << request.size() << " bytes";
        for (const std::string& header : c.headers)
            EXPECT_NE(request.find(header + "\n"), std::string::npos) << request;
    }
}

TEST_F(WebRequestTest, UnreachableServersFail) {
    LoopbackPort refusing(false);
    const std::int32_t sharesBefore = networkUsers().users();
    expectCoreError(
        [&] {
            WebRequestContext context;
            sendWebRequest(context, refusing.url(), "", false, {}, trusting(site_->trusted));
        },
        transferError(CURLE_COULDNT_CONNECT));

    // No time limit on the whole transfer here, so only the connection's
    // limit, which covers the secure handshake, can end the wait.
    LoopbackPort silent(true);
    WebRequestOptions options = trusting(site_->trusted);
    options.connectTimeoutMs = 500;
    options.totalTimeoutMs = 0;
    auto pending = std::async(std::launch::async, [&] {
        expectCoreError(
            [&] {
                WebRequestContext context;
                sendWebRequest(context, silent.url(), "", false, {}, options);
            },
            transferError(CURLE_OPERATION_TIMEDOUT));
    });
    // Watchdog only: closing the port resets the waiting connection.
    if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the handshake was never given up";
        silent.close();
    }
    pending.get();
    EXPECT_EQ(networkUsers().users(), sharesBefore);
}

TEST_F(WebRequestTest, ContextHoldsALibraryShare) {
    const std::int32_t sharesBefore = networkUsers().users();
    {
        WebRequestContext first;
        EXPECT_EQ(networkUsers().users(), sharesBefore + 1);
        {
            WebRequestContext second;
            EXPECT_EQ(networkUsers().users(), sharesBefore + 2);
        }
        EXPECT_EQ(networkUsers().users(), sharesBefore + 1);
    }
    EXPECT_EQ(networkUsers().users(), sharesBefore);
}

TEST_F(WebRequestTest, ThreadsSendRequestsTogether) {
    server().setReply("shared reply");
    const std::int32_t sharesBefore = networkUsers().users();
    const int requestsBefore = server().requestCount();
    constexpr int threadCount = 4;
    constexpr int requestsPerThread = 3;
    std::vector<std::string> failures(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < requestsPerThread; ++i) {
                try {
                    WebRequestContext context;
                    const std::string reply = sendWebRequest(context, server().url("/version.php"), "", false,
                                                             {}, trusting(site_->trusted));
                    if (reply != "shared reply")
                        failures[t] += "reply '" + reply + "'; ";
                } catch (const Exception& error) {
                    failures[t] += error.getMessage() + "; ";
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    EXPECT_EQ(server().requestCount(), requestsBefore + threadCount * requestsPerThread);
    EXPECT_EQ(networkUsers().users(), sharesBefore);
}

TEST(UrlEncodeTest, EncodesAllButUnreservedCharacters) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"Ormel Batch", "Ormel%20Batch"},
        {"a&b=c?d#e/f+g%h", "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25h"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("a\0\n", 3), "a%00%0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(urlEncode(c.text), c.encoded);
    }
}

} // namespace
} // namespace Ormel::Core
