// Usage analytics: the cipher against an independent implementation, the
// text of each kind of event, and the recorder posting to HTTPS servers on
// 127.0.0.1 that the tests start, trusted only through their certificates.

#include "Core/Analytics/AnalyticsCipher.h"
#include "Core/Analytics/AnalyticsEvents.h"
#include "Core/Analytics/AnalyticsPayload.h"
#include "Core/Analytics/AnalyticsRecorder.h"
#include "Core/Text/Base64.h"
#include "Core/Exception.h"
#include "Core/HttpsTestServer.h"
#include "Core/Json/JSONReader.h"
#include "Core/Text/StringUtils.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Ormel::Core {
namespace {

using Testing::HttpsTestServer;
using Testing::HttpsTestSite;
using Testing::ScratchFolder;
using Testing::TestCertificate;
using Testing::writeText;

using Members = std::vector<std::pair<std::string, std::string>>;

const std::string KEY = "OrmelUsageEvents";


// Independent of the code under test: Crypto++'s own CFB decryption.
std::string decryptAnalytics(const std::string& base64, const std::string& key) {
    const std::vector<std::uint8_t> bytes = base64Decode(base64);
    std::string text(bytes.begin(), bytes.end());
    const auto* keyBytes = reinterpret_cast<const CryptoPP::byte*>(key.data());
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption cipher(keyBytes, key.size(), keyBytes);
    auto* data = reinterpret_cast<CryptoPP::byte*>(text.data());
    cipher.ProcessData(data, data, text.size());
    return text;
}

// The members of a flat JSON object, in text order, each as its UTF-8 string
// value or its literal (true, false). Fails the test when the text is not
// one JSON object.
Members membersOf(const std::string& json) {
    Members members;
    const std::unique_ptr<JSONReader::Value> value = JSONReader::parse(json.c_str());
    EXPECT_TRUE(value != nullptr && value->isObject()) << json;
    if (value == nullptr || !value->isObject())
        return members;
    // The reader orders members by key; the text gives the order written.
    std::vector<std::pair<std::size_t, std::string>> positions;
    for (const auto& [key, member] : value->getObject()) {
        const std::string name = wideToUtf8(key);
        std::string text;
        if (member->isString())
            text = wideToUtf8(member->getString());
        else if (member->isBoolean())
            text = member->getBoolean() ? "true" : "false";
        positions.emplace_back(json.find("\"" + name + "\" : "), name);
        members.emplace_back(name, text);
    }
    Members ordered;
    std::sort(positions.begin(), positions.end());
    for (const auto& [position, name] : positions)
        for (const auto& member : members)
            if (member.first == name)
                ordered.push_back(member);
    return ordered;
}

std::vector<std::string> namesOf(const Members& members) {
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.first);
    return names;
}

std::string valueOf(const Members& members,
                           const std::string& name) {
    for (const auto& member : members)
        if (member.first == name)
            return member.second;
    ADD_FAILURE() << "no member " << name;
    return {};
}

bool hasMember(const Members& members, const std::string& name) {
    for (const auto& member : members)
        if (member.first == name)
            return true;
    return false;
}

// The inner text of a posted outer object.
std::string eventTextOf(const std::string& message, const std::string& key) {
    const auto outer = membersOf(message);
    EXPECT_EQ(namesOf(outer), (std::vector<std::string>{"analytics_version", "encrypted"})) << message;
    EXPECT_EQ(valueOf(outer, "analytics_version"), "1.0.0.0");
    return decryptAnalytics(valueOf(outer, "encrypted"), key);
}


// --------------------------------------------------------------- cipher

TEST(AnalyticsCipherTest, KeysAreSixteenAsciiLettersOrDigits) {
    const std::pair<const char*, bool> cases[] = {
        {"OrmelUsageEvents", true},  {"0123456789abcdef", true},  {"", false},
        {"OrmelUsageEvent", false},  {"OrmelUsageEvents1", false}, {"Ormel-UsageEvent", false},
        {"Ormel UsageEvent", false}, {"Orm\xc3\xa9lUsageEvent", false},
    };
    for (const auto& [key, valid] : cases)
        EXPECT_EQ(isValidAnalyticsKey(key), valid) << key;
}

TEST(AnalyticsCipherTest, EncryptsWithAes128CfbAndTheKeyAsVector) {
    // Made with: openssl enc -aes-128-cfb -K <hex of the key> -iv <same>.
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const std::string encrypted = encryptAnalytics(text, KEY);
    EXPECT_EQ(bytesToHex(encrypted.data(), encrypted.size(), ""),
              "7ad5bfad84d99ef5527b9251e1ee3953d31111857cf3ac2d15f8d1fbf12a1307d7a544244ef4df6ba114ff");
    EXPECT_EQ(encryptAnalyticsToBase64(text, KEY), base64Encode(encrypted.data(), encrypted.size()));
    EXPECT_EQ(encryptAnalytics("", KEY), "");

    // A bad key never shows in the message.
    const std::string badKey = "short-secret";
    try {
        encryptAnalytics(text, badKey);
        ADD_FAILURE() << "a bad key was accepted";
    } catch (const ExceptionCore& error) {
        EXPECT_EQ(error.getMessage().find(badKey), std::string::npos) << error.getMessage();
    }
}

TEST(AnalyticsCipherTest, UserIdentityIsSentAsMd5DigestOrEmpty) {
    EXPECT_EQ(md5HexOrEmpty(""), "");
    EXPECT_EQ(md5HexOrEmpty("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// ------------------------------------------------------------ payloads

AnalyticsIdentity testIdentity() {
    AnalyticsIdentity identity;
    identity.product = "OrmelStudio[Batch]";
    identity.productVersion = "2020.2.2.18";
    identity.sessionId = std::string(64, 's');
    identity.userName = "abc";
    return identity;
}

Members startMembers(const std::string& function, std::vector<std::string> names, std::vector<std::string> values) {
    const Metering::StartEvent event("2024-3-7 9:5:4", "id-1", function, true, std::move(names),
                                     std::move(values));
    return membersOf(writeEventText(event, testIdentity(), KEY));
}

Members endMembers(const std::string& function, std::vector<std::string> names, std::vector<std::string> values) {
    const Metering::EndEvent event("2024-3-7 9:5:5", "id-1", function, 1234, std::move(names), std::move(values));
    return membersOf(writeEventText(event, testIdentity(), KEY));
}

const std::vector<std::string> COMMON_MEMBERS = {
    "datetime",        "event",      "event_id", "user_name", "user_company", "user_email", "product",
    "product_version", "session_id", "system",   "menu",      "action"};

std::vector<std::string> commonMembersAnd(const std::vector<std::string>& more) {
    std::vector<std::string> names = COMMON_MEMBERS;
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

TEST(AnalyticsPayloadTest, FileFormatOfAPath) {
    struct Case {
        const char* path;
        bool written;
        const char* format;
    };
    const Case cases[] = {
        {"C:/data/Part.STEP", true, "step"},
        {"/data/part.prt.3", true, "prt"},
        {"/data/part.PRT.12", true, "prt"},
        {"/data/part", false, ""},
        {"/data/model.7", false, ""},
        {"/data/empty.", true, ""},
        // A point in a folder name is no extension.
        {"/data.v2/part", false, ""},
        {"C:\\data.v2\\Part.Igs", true, "igs"},
    };
    for (const Case& c : cases) {
        std::string format = "unchanged";
        EXPECT_EQ(fileFormatOf(c.path, format), c.written) << c.path;
        if (c.written) {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

TEST(AnalyticsPayloadTest, StartEventOfAPlainFunctionCarriesItsParameters) {
    const Members members = startMembers("algo.decimate", {"ratio", "mode"}, {"0.500000", "\"fast\""});
    EXPECT_EQ(namesOf(members), commonMembersAnd({"fnc_name", "fromScript", "ratio", "mode"}));
    EXPECT_EQ(valueOf(members, "datetime"), "2024-3-7 9:5:4");
    EXPECT_EQ(valueOf(members, "event"), "fcn_start");
    EXPECT_EQ(valueOf(members, "event_id"), "id-1");
    EXPECT_EQ(valueOf(members, "user_name"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(valueOf(members, "user_company"), "");
    EXPECT_EQ(valueOf(members, "user_email"), "");
    EXPECT_EQ(valueOf(members, "product"), "OrmelStudio[Batch]");
    EXPECT_EQ(valueOf(members, "product_version"), "2020.2.2.18");
    EXPECT_EQ(valueOf(members, "session_id"), std::string(64, 's'));
    EXPECT_EQ(valueOf(members, "fnc_name"), "algo.decimate");
    EXPECT_EQ(valueOf(members, "fromScript"), "true");
    EXPECT_EQ(valueOf(members, "ratio"), "0.500000");
    EXPECT_EQ(valueOf(members, "mode"), "\"fast\"");
}

TEST(AnalyticsPayloadTest, FileFunctionsDescribeTheFileInsteadOfTheParameters) {
    ScratchFolder folder;
    const std::string project = folder.path() + "/saved.olm";
    const std::string step = folder.path() + "/Part.STEP";
    writeText(project, std::string(1234, 'x'));
    writeText(step, std::string(77, 'x'));
    const auto quoted = [](const std::string& path) { return "\"" + path + "\""; };

    struct Case {
        const char* function;
        std::string path;
        std::vector<std::string> members;
        const char* format;
        const char* size;
    };
    const Case cases[] = {
        {"core.load", project, {"format", "file_size", "filename"}, "olm", "1234"},
        {"core.save", project, {"format", "filename"}, "olm", nullptr},
        {"io.importScene", step, {"format", "file_size", "filename"}, "step", "77"},
        {"io.exportScene", folder.path() + "/out.glb", {"format", "filename"}, "glb", nullptr},
        // A file that cannot be read only loses its size.
        {"io.importScene", folder.path() + "/missing.obj", {"format", "filename"}, "obj", nullptr},
        {"io.importFiles", step, {"filename"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.path);
        const Members members = startMembers(c.function, {"fileName", "other"}, {quoted(c.path), "1"});
        std::vector<std::string> expected = {"fnc_name", "fromScript"};
        expected.insert(expected.end(), c.members.begin(), c.members.end());
        EXPECT_EQ(namesOf(members), commonMembersAnd(expected));
        if (c.format != nullptr) {
            EXPECT_EQ(valueOf(members, "format"), c.format);
        }
        if (c.size != nullptr) {
            EXPECT_EQ(valueOf(members, "file_size"), c.size);
        }
        EXPECT_EQ(decryptAnalytics(valueOf(members, "filename"), KEY), c.path);
    }
    // Without a file name there is nothing to describe.
    EXPECT_EQ(namesOf(startMembers("core.save", {"other"}, {"1"})), commonMembersAnd({"fnc_name", "fromScript"}));
}

TEST(AnalyticsPayloadTest, EndEventsCarryTheTimeAndStatisticsOrTheWrittenSize) {
    ScratchFolder folder;
    const std::string project = folder.path() + "/saved.olm";
    writeText(project, std::string(321, 'x'));

    Members members = endMembers("algo.decimate", {"partOccurrenceCount", "finalTriangleCount"}, {"3", "40"});
    EXPECT_EQ(namesOf(members), commonMembersAnd({"execution_time", "partOccurrenceCount", "finalTriangleCount"}));
    EXPECT_EQ(valueOf(members, "event"), "fcn_end");
    EXPECT_EQ(valueOf(members, "execution_time"), "1234");
    EXPECT_EQ(valueOf(members, "finalTriangleCount"), "40");

    // Writers give the size of what they wrote; the path itself stays home.
    members = endMembers("core.save", {"fileName", "other"}, {project, "1"});
    EXPECT_EQ(namesOf(members), commonMembersAnd({"execution_time", "file_size"}));
    EXPECT_EQ(valueOf(members, "file_size"), "321");
    members = endMembers("io.exportScene", {"fileName"}, {folder.path() + "/missing.glb"});
    EXPECT_EQ(namesOf(members), commonMembersAnd({"execution_time"}));
}

TEST(AnalyticsPayloadTest, CustomAndEmptyStructureEvents) {
    const Metering::CustomEvent custom("2024-3-7 9:5:4", "id-2", "step \"one\"", "data\nline");
    Members members = membersOf(writeEventText(custom, testIdentity(), KEY));
    EXPECT_EQ(namesOf(members), commonMembersAnd({"name", "data"}));
    EXPECT_EQ(valueOf(members, "event"), "custom_evt");
    EXPECT_EQ(valueOf(members, "name"), "step \"one\"");
    EXPECT_EQ(valueOf(members, "data"), "data\nline");

    const Metering::EmptyProductStructureEvent empty("2024-3-7 9:5:4", "id-3");
    members = membersOf(writeEventText(empty, testIdentity(), KEY));
    EXPECT_EQ(namesOf(members), COMMON_MEMBERS);
    EXPECT_EQ(valueOf(members, "event"), "empty_ps");
}

TEST(AnalyticsPayloadTest, MessageCarriesTheEncryptedText) {
    const std::string text = "{\n \"event\" : \"fcn_start\"}";
    EXPECT_EQ(eventTextOf(writeEventMessage(text, KEY), KEY), text);
}

// ------------------------------------------------------------ recorder

// What the recorder reads, changed by the tests as they go.
struct SourceState {
    std::mutex mutex;
    std::string productName = "OrmelStudio";
    std::string host;
    std::string caFile;
};

class TestSource : public AnalyticsSource {
public:
    explicit TestSource(std::shared_ptr<SourceState> state) : state_(std::move(state)) {}
    std::string getProductName() const override {
        std::lock_guard lock(state_->mutex);
        return state_->productName;
    }
    std::string getHost() const override {
        std::lock_guard lock(state_->mutex);
        return state_->host;
    }
    std::string getKey() const override { return KEY; }
    std::string getCertificateAuthorityFile() const override {
        std::lock_guard lock(state_->mutex);
        return state_->caFile;
    }
    AnalyticsIdentity getIdentity() const override { return testIdentity(); }
    bool isFromScript() const override { return true; }

private:
    std::shared_ptr<SourceState> state_;
};

// One request as the test server wrote it: request line, headers, blank
// line, body.
struct Request {
    std::string line;
    std::string headers;
    std::string body;
};

Request parseRequest(const std::string& text) {
    Request request;
    const std::size_t lineEnd = text.find('\n');
    const std::size_t headersEnd = text.find("\n\n");
    request.line = text.substr(0, lineEnd);
    if (headersEnd != std::string::npos) {
        request.headers = text.substr(lineEnd + 1, headersEnd - lineEnd - 1);
        request.body = text.substr(headersEnd + 2);
    }
    return request;
}

// "Y-M-D h:m:s" with a four-digit year and no number zero-padded.
bool isUnpaddedDateTime(const std::string& text) {
    std::vector<std::string> numbers(1);
    std::string separators;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            numbers.back() += c;
        } else {
            separators += c;
            numbers.emplace_back();
        }
    }
    if (separators != "-- ::" || numbers[0].size() != 4)
        return false;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i].empty() || numbers[i].size() > 2 || (numbers[i].size() == 2 && numbers[i][0] == '0'))
            return false;
    return true;
}

class AnalyticsRecorderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new HttpsTestSite(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }

    void SetUp() override {
        state_ = std::make_shared<SourceState>();
        state_->host = site_->server.host();
        state_->caFile = site_->trusted.certificate;
        before_ = site_->server.requestCount();
    }

    std::unique_ptr<AnalyticsRecorder> makeRecorder() {
        return std::make_unique<AnalyticsRecorder>(std::make_unique<TestSource>(state_));
    }

    // The requests the shared server received since the test began.
    std::vector<Request> newRequests() const {
        std::vector<Request> requests;
        const int count = site_->server.requestCount();
        for (int i = before_ + 1; i <= count; ++i)
            requests.push_back(parseRequest(
                Testing::readText(site_->folder.path() + "/server/request-" + std::to_string(i))));
        return requests;
    }

    static HttpsTestSite* site_;
    std::shared_ptr<SourceState> state_;
    int before_ = 0;
};

HttpsTestSite* AnalyticsRecorderTest::site_ = nullptr;

TEST_F(AnalyticsRecorderTest, TrackedCallPostsStartAndEndWithOneEventId) {
    std::string id;
    {
        auto recorder = makeRecorder();
        id = recorder->recordCallStart("algo", "decimate", {"occurrences", "ratio"}, {"[12, 13]", "0.500000"},
                                       {true, false});
        ASSERT_FALSE(id.empty());
        recorder->recordCallEnd(id, "algo", "decimate", 12, {"partOccurrenceCount"}, {"3"});
        EXPECT_TRUE(recorder->stop(60000));
    }
    const std::vector<Request> requests = newRequests();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<Members> events;
    for (const Request& request : requests) {
        EXPECT_EQ(request.line, "POST /analytics/send_event HTTP/1.1");
        EXPECT_NE(request.headers.find("Content-Type: application/json"), std::string::npos) << request.headers;
        events.push_back(membersOf(eventTextOf(request.body, KEY)));
    }
    EXPECT_EQ(valueOf(events[0], "event"), "fcn_start");
    EXPECT_EQ(valueOf(events[0], "event_id"), id);
    EXPECT_EQ(valueOf(events[0], "fnc_name"), "algo.decimate");
    EXPECT_EQ(valueOf(events[0], "ratio"), "0.500000");
    // The entity identifiers stay home.
    EXPECT_FALSE(hasMember(events[0], "occurrences"));
    EXPECT_TRUE(isUnpaddedDateTime(valueOf(events[0], "datetime"))) << valueOf(events[0], "datetime");
    EXPECT_EQ(valueOf(events[1], "event"), "fcn_end");
    EXPECT_EQ(valueOf(events[1], "event_id"), id);
    EXPECT_EQ(valueOf(events[1], "execution_time"), "12");
    EXPECT_EQ(valueOf(events[1], "partOccurrenceCount"), "3");
}

TEST_F(AnalyticsRecorderTest, UntrackedCallsAndAnEmptyHostSendNothing) {
    auto recorder = makeRecorder();
    EXPECT_EQ(recorder->recordCallStart("algo", "createNormals", {"sharpEdge"}, {"0.1"}, {false}), "");
    recorder->recordCallEnd("", "algo", "createNormals", 3, {}, {});
    {
        std::lock_guard lock(state_->mutex);
        state_->host.clear();
    }
    const std::string id = recorder->recordCallStart("core", "save", {"fileName"}, {"\"a.olm\""}, {false});
    EXPECT_FALSE(id.empty());
    recorder->recordCallEnd(id, "core", "save", 3, {}, {});
    recorder->reportEmptyProductStructure();
    EXPECT_TRUE(recorder->stop(60000));
    EXPECT_TRUE(newRequests().empty());
    // Stopped: nothing more is taken.
    EXPECT_EQ(recorder->recordCallStart("core", "save", {}, {}, {}), "");
}

TEST_F(AnalyticsRecorderTest, ServersThatCannotBeVerifiedOrReachedGetNothing) {
    // A port of 127.0.0.1 that refuses connections.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string refusing = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    const int misnamedBefore = site_->misnamedServer.requestCount();
    struct Case {
        std::string host;
        std::string caFile;
    };
    const Case cases[] = {
        // The certificate names another host.
        {site_->misnamedServer.host(), site_->misnamed.certificate},
        // Not trusted: the system's store does not know the test authority.
        {site_->server.host(), ""},
        {refusing, site_->trusted.certificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " " + c.caFile);
        {
            std::lock_guard lock(state_->mutex);
            state_->host = c.host;
            state_->caFile = c.caFile;
        }
        auto recorder = makeRecorder();
        recorder->reportEmptyProductStructure();
        EXPECT_TRUE(recorder->stop(60000));
    }
    ::close(socket);
    EXPECT_EQ(site_->misnamedServer.requestCount(), misnamedBefore);
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(AnalyticsRecorderTest, CustomEventsOnlyFromTheAuthorizedProduct) {
    auto recorder = makeRecorder();
    try {
        recorder->pushCustomEvent("name", "data");
        ADD_FAILURE() << "OrmelStudio pushed a custom event";
    } catch (const ExceptionCore& error) {
        EXPECT_EQ(error.getMessage(), "This product is not authorized to push analytics");
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->productName = "Ormel4Ovani";
    }
    recorder->pushCustomEvent("batch", "42 parts");
    EXPECT_TRUE(recorder->stop(60000));
    const std::vector<Request> requests = newRequests();
    ASSERT_EQ(requests.size(), 1u);
    const Members event = membersOf(eventTextOf(requests[0].body, KEY));
    EXPECT_EQ(valueOf(event, "event"), "custom_evt");
    EXPECT_EQ(valueOf(event, "name"), "batch");
    EXPECT_EQ(valueOf(event, "data"), "42 parts");
}

TEST_F(AnalyticsRecorderTest, StopWaitsABoundedTimeAndAbandonSendsNothingMore) {
    ScratchFolder folder;
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandon" : "stop");
        HttpsTestServer silent(folder.path() + (abandon ? "/abandon" : "/stop"), site_->trusted);
        silent.setReply("__SILENT__");
        {
            std::lock_guard lock(state_->mutex);
            state_->host = silent.host();
        }
        WebRequestOptions patient;
        patient.totalTimeoutMs = 600000;
        AnalyticsRecorder recorder(std::make_unique<TestSource>(state_), patient);
        recorder.reportEmptyProductStructure();
        // The first post is under way, and never answered, before the rest
        // is queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (silent.requestCount() == 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first event never arrived";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        recorder.reportEmptyProductStructure();
        recorder.reportEmptyProductStructure();
        if (abandon)
            recorder.abandon();
        else
            EXPECT_FALSE(recorder.stop(200));
        // Ends the post under way; what was queued behind it is dropped.
        silent.stop();
        EXPECT_EQ(silent.requestCount(), 1);
    }
}

} // namespace
} // namespace Ormel::Core
