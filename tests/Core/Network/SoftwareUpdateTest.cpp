// The update query against an HTTPS server the tests start on 127.0.0.1,
// trusted only through its certificate file.

#include "Core/Network/SoftwareUpdate.h"

#include "Core/Exception.h"
#include "Core/HttpsTestServer.h"
#include "Core/ParallelTestSupport.h"
#include "Core/Network/WebRequest.h"
#include "Core/CoreErrorTestSupport.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace Ormel::Core {
namespace {

using Testing::ConsoleCapture;
using Testing::HttpsTestServer;
using Testing::HttpsTestSite;

const std::string RUNNING_VERSION = "2020.2.2.18";

std::string versionReply(const std::string& number, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?><version><number>" + number +
           "</number><url>https://example.invalid/get</url>" + extra + "</version>";
}

using Testing::expectCoreError;

using Testing::transferError;

class SoftwareUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new HttpsTestSite(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }

    static SoftwareUpdateQuery query() {
        SoftwareUpdateQuery result{server().host(), "Ormel Batch&Co/2", RUNNING_VERSION, WebRequestOptions()};
        result.request.caFile = site_->trusted.certificate;
        return result;
    }
    static HttpsTestServer& server() { return site_->server; }

    static HttpsTestSite* site_;
};

HttpsTestSite* SoftwareUpdateTest::site_ = nullptr;

TEST_F(SoftwareUpdateTest, ComparesVersionsPartByPart) {
    struct Case {
        const char* number;
        bool newer;
    };
    const Case cases[] = {
        {"2020.2.2.18", false},
        {"2020.2.2.17", false},
        {"2019.99.99.99", false},
        {"2020.2.2.19", true},
        {"2020.3.0.0", true},
        {"2021.0.0.0", true},
        {"2020.2.2.100", true},
        // A weighted sum ranks these wrongly: 250 spills into the part above,
        // and 3000 overflows a 32-bit sum.
        {"2020.1.250.0", false},
        {"3000.0.0.0", true},
        // Blanks and zeros lead, empty pieces are dropped, junk counts as 0.
        {" 2020.02.002.019", true},
        {"2020..2.2.19", true},
        {"2021.x.0.0", true},
        {"2020.2.2.19b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        server().setReply(versionReply(c.number));
        const int requestsBefore = server().requestCount();
        const std::int32_t sharesBefore = networkUsers().users();
        std::string version = "old";
        std::string url = "old";
        bool newer = false;
        std::string logged;
        {
            ConsoleCapture console;
            newer = checkForUpdatesAndReport(query(), version, url);
            logged = console.text();
        }
        EXPECT_EQ(newer, c.newer);
        EXPECT_EQ(networkUsers().users(), sharesBefore);
        EXPECT_EQ(server().requestCount(), requestsBefore + 1);
        if (c.newer) {
            EXPECT_EQ(version, c.number);
            EXPECT_EQ(url, "https://example.invalid/get");
            EXPECT_NE(logged.find(std::string("New version available : ") + c.number + "\n"),
                      std::string::npos)
                << logged;
            EXPECT_NE(logged.find("Download url : https://example.invalid/get\n"), std::string::npos)
                << logged;
            EXPECT_EQ(logged.find("up to date"), std::string::npos) << logged;
        } else {
            EXPECT_EQ(version, "");
            EXPECT_EQ(url, "");
            EXPECT_NE(logged.find("Current version is up to date\n"), std::string::npos) << logged;
            EXPECT_EQ(logged.find("New version"), std::string::npos) << logged;
            EXPECT_EQ(logged.find("Download url"), std::string::npos) << logged;
        }
    }
}

TEST_F(SoftwareUpdateTest, AsksForTheEncodedProductByGet) {
    server().setReply(versionReply("2020.2.2.18"));
    EXPECT_FALSE(checkForUpdate(query(), nullptr, nullptr, nullptr));
    const std::string request = server().lastRequest();
    EXPECT_EQ(request.rfind("GET /version.php?product=Ormel%20Batch%26Co%2F2 HTTP/1.1\n", 0), 0u) << request;
}

TEST_F(SoftwareUpdateTest, FillsOnlyTheOutputsGivenAndOnlyWhenNewer) {
    // "info" is decoded once more after the XML reading.
    server().setReply(versionReply("2020.2.2.19", "<info>fixes &amp;lt;crash&amp;gt; &amp;amp; more</info>"));
    std::string version = "v", url = "u", info = "i";
    EXPECT_TRUE(checkForUpdate(query(), &version, nullptr, &info));
    EXPECT_EQ(version, "2020.2.2.19");
    EXPECT_EQ(info, "fixes <crash> & more");
    EXPECT_TRUE(checkForUpdate(query(), nullptr, &url, nullptr));
    EXPECT_EQ(url, "https://example.invalid/get");

    server().setReply(versionReply("2020.2.2.19"));
    EXPECT_TRUE(checkForUpdate(query(), nullptr, nullptr, &info));
    EXPECT_EQ(info, "");

    server().setReply(versionReply("2020.2.2.1", "<info>old</info>"));
    version = "v", url = "u", info = "i";
    EXPECT_FALSE(checkForUpdate(query(), &version, &url, &info));
    EXPECT_EQ(version + url + info, "vui");
}

TEST_F(SoftwareUpdateTest, BadRepliesFailAndChangeNothing) {
    struct Case {
        const char* reply;
        const char* message;
    };
    const Case cases[] = {
        {"", "Request for software update fails"},
        {"{\"version\": {\"number\": \"2021.0.0.0\", \"url\": \"x\"}}", "Request for software update fails"},
        {"<version><number>2021.0.0.0</number><url>x</url>", "Request for software update fails"},
        {"<release><number>2021.0.0.0</number><url>x</url></release>", "Request for software update fails"},
        {"<version><url>x</url></version>", "Request for software update fails"},
        {"<version><number>2021.0.0.0</number></version>", "Request for software update fails"},
        {"<version><number>2021.0.0</number><url>x</url></version>", "Invalid version numver on server"},
        {"<version><number>2021.0.0.0.1</number><url>x</url></version>", "Invalid version numver on server"},
        {"<version><number/><url>x</url></version>", "Invalid version numver on server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server().setReply(c.reply);
        const std::int32_t sharesBefore = networkUsers().users();
        std::string version = "v", url = "u";
        std::string logged;
        {
            ConsoleCapture console;
            expectCoreError([&] { checkForUpdatesAndReport(query(), version, url); }, c.message);
            logged = console.text();
        }
        EXPECT_EQ(version + url, "vu");
        EXPECT_EQ(networkUsers().users(), sharesBefore);
        EXPECT_EQ(logged.find("New version"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("up to date"), std::string::npos) << logged;
    }
}

TEST_F(SoftwareUpdateTest, EmptyHostSendsNothing) {
    server().setReply(versionReply("2099.0.0.0"));
    const int requestsBefore = server().requestCount();
    SoftwareUpdateQuery noHost = query();
    noHost.host.clear();
    std::string version = "v";
    EXPECT_FALSE(checkForUpdate(noHost, &version, nullptr, nullptr));
    EXPECT_EQ(version, "v");

    std::string url = "u";
    std::string logged;
    {
        ConsoleCapture console;
        EXPECT_FALSE(checkForUpdatesAndReport(noHost, version, url));
        logged = console.text();
    }
    EXPECT_EQ(version + url, "");
    // Nothing was checked, so nothing may claim the version is current.
    EXPECT_EQ(logged.find("up to date"), std::string::npos) << logged;
    EXPECT_NE(logged.find("No software update host is set"), std::string::npos) << logged;
    EXPECT_EQ(server().requestCount(), requestsBefore);
}

TEST_F(SoftwareUpdateTest, SilentServerIsGivenUp) {
    server().setReply("__SILENT__");
    const int requestsBefore = server().requestCount();
    SoftwareUpdateQuery silent = query();
    silent.request.connectTimeoutMs = 2000;
    silent.request.totalTimeoutMs = 2000;
    auto pending = std::async(std::launch::async, [&] {
        expectCoreError([&] { checkForUpdate(silent, nullptr, nullptr, nullptr); },
                        transferError(CURLE_OPERATION_TIMEDOUT));
    });
    // Watchdog only: the server would keep the request for ten minutes.
    if (pending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the request did not give up";
        server().stop();
    }
    pending.get();
    // The request did reach the server: the reply is what never came.
    EXPECT_EQ(server().requestCount(), requestsBefore + 1);
}

TEST(VersionNumberTest, ReadsFourParts) {
    struct Case {
        const char* text;
        bool valid;
        VersionNumber parts;
    };
    const Case cases[] = {
        {"2020.2.2.18", true, {2020, 2, 2, 18}},
        {"007.0.00.+5", true, {7, 0, 0, 5}},
        {"1.2.3.-4", true, {1, 2, 3, -4}},
        {"1.2.3.99999999999", true, {1, 2, 3, 0}},
        {"1.2.3.0x10", true, {1, 2, 3, 0}},
        {"1.2.+-3.4 ", true, {1, 2, 0, 0}},
        {".1.2..3.4.", true, {1, 2, 3, 4}},
        {"1.2.3", false, {}},
        {"1.2.3.4.5", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VersionNumber parts{9, 9, 9, 9};
        EXPECT_EQ(parseVersionNumber(c.text, parts), c.valid);
        if (c.valid) {
            EXPECT_EQ(parts, c.parts);
        }
    }
}

} // namespace
} // namespace Ormel::Core
