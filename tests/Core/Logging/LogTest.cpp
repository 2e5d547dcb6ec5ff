// Levelled logging: masks per output, the time-stamp prefix and its per-thread
// line tracking, the format buffer, and the log file and session log.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/LogTestSupport.h"
#include "Core/Logging/Logger.h"

namespace Ormel::Core {
namespace {

using Testing::CapturedLogger;
using Testing::FIXED_PREFIX;
using Testing::onFreshThread;

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormel-log-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A logger with a fixed clock writing to all three outputs.
struct AllOutputs : CapturedLogger {
    explicit AllOutputs(const TemporaryFolder& folder)
        : sessionPath(folder.file("lastSession.log")), logFilePath(folder.file("user.log")) {
        logger.openSessionLog(sessionPath);
        logger.setLogFile(logFilePath);
    }
    std::string session() const { return readFile(sessionPath); }
    std::string logFile() const { return readFile(logFilePath); }
    std::string console() const { return output.str(); }

    std::string sessionPath;
    std::string logFilePath;
};

TEST(LogPrefix, FieldsArePaddedAsTheStampRequires) {
    struct Case {
        LogDateTime time;
        const char* expected;
    };
    const Case cases[] = {
        {{2020, 7, 4, 9, 5, 3}, "[2020/07/04  9:05:03] "},
        {{2021, 12, 31, 23, 59, 59}, "[2021/12/31 23:59:59] "},
        {{1999, 1, 1, 0, 0, 0}, "[1999/01/01  0:00:00] "},
        {{12345, 10, 10, 10, 10, 10}, "[12345/10/10 10:10:10] "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeStampPrefix(c.time), c.expected);
}

TEST(LogPrefix, FirstMessageOfEachFileStartsWithTheFixedClockStamp) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    onFreshThread([&] { out.logger.print(INFO, "hello"); });
    EXPECT_EQ(out.session(), "[2020/07/04  9:05:03] hello");
    EXPECT_EQ(out.logFile(), "[2020/07/04  9:05:03] hello");
    // The console's very first output is stamped as well.
    EXPECT_EQ(out.console(), "[2020/07/04  9:05:03] hello");
}

TEST(LogMasks, EachLevelReachesExactlyTheOutputsWhoseMaskHoldsIt) {
    struct Case {
        int level;
        bool console;
        bool logFile;
        bool session;
    };
    // Default masks: console and log file 7, session log 79.
    const Case defaults[] = {
        {ERR, true, true, true},         {WARNING, true, true, true},      {INFO, true, true, true},
        {LOG, false, false, true},       {DEBUG, false, false, false},     {SCRIPT, false, false, false},
        {EXCEPTION, false, false, true}, {DEBUG_LOG, false, false, false},
    };
    for (const Case& c : defaults) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TemporaryFolder folder;
        AllOutputs out(folder);
        onFreshThread([&] { out.logger.print(c.level, "level %d\n", c.level); });
        const std::string line = "level " + std::to_string(c.level) + "\n";
        EXPECT_EQ(out.console(), c.console ? FIXED_PREFIX + line : "");
        EXPECT_EQ(out.logFile(), c.logFile ? FIXED_PREFIX + line : "");
        EXPECT_EQ(out.session(), c.session ? FIXED_PREFIX + line : "");
    }
}

TEST(LogMasks, AddAndRemoveChangeOnlyTheirOwnOutput) {
    struct Case {
        const char* name;
        void (Logger::*change)(int);
        int level;
        std::uint32_t console;
        std::uint32_t logFile;
        std::uint32_t session;
    };
    const Case cases[] = {
        {"add console DEBUG", &Logger::addConsoleVerbose, DEBUG, 7 | 16, 7, 79},
        {"remove console INFO", &Logger::removeConsoleVerbose, INFO, 3, 7, 79},
        {"remove console LOG (not set)", &Logger::removeConsoleVerbose, LOG, 7, 7, 79},
        {"add console ERR (already set)", &Logger::addConsoleVerbose, ERR, 7, 7, 79},
        {"add log file SCRIPT", &Logger::addLogFileVerbose, SCRIPT, 7, 7 | 32, 79},
        {"remove log file WARNING", &Logger::removeLogFileVerbose, WARNING, 7, 5, 79},
        {"add session DEBUG_LOG", &Logger::addSessionLogFileVerbose, DEBUG_LOG, 7, 7, 79 | 128},
        {"remove session EXCEPTION", &Logger::removeSessionLogFileVerbose, EXCEPTION, 7, 7, 15},
        {"level out of range", &Logger::addConsoleVerbose, 32, 7, 7, 79},
        {"negative level", &Logger::removeSessionLogFileVerbose, -1, 7, 7, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logger logger;
        (logger.*c.change)(c.level);
        EXPECT_EQ(logger.getConsoleVerbose(), c.console);
        EXPECT_EQ(logger.getLogFileVerbose(), c.logFile);
        EXPECT_EQ(logger.getSessionLogFileVerbose(), c.session);
    }
}

TEST(LogMasks, ChangedMasksRouteMessagesAccordingly) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    out.logger.removeConsoleVerbose(INFO);
    out.logger.addConsoleVerbose(DEBUG);
    out.logger.removeLogFileVerbose(INFO);
    out.logger.addSessionLogFileVerbose(DEBUG_LOG);
    onFreshThread([&] {
        out.logger.print(INFO, "i\n");
        out.logger.print(DEBUG, "d\n");
        out.logger.print(DEBUG_LOG, "l\n");
    });
    EXPECT_EQ(out.console(), FIXED_PREFIX + "d\n");
    EXPECT_EQ(out.logFile(), "");
    EXPECT_EQ(out.session(), FIXED_PREFIX + "i\n" + FIXED_PREFIX + "l\n");
}

TEST(LogMasks, CpuCoreLineWithDefaultMasksReachesOnlyTheSessionLog) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    onFreshThread([&] { out.logger.print(LOG, "%d CPU Cores\n", 8); });
    EXPECT_EQ(out.session(), FIXED_PREFIX + "8 CPU Cores\n");
    EXPECT_EQ(out.console(), "");
    EXPECT_EQ(out.logFile(), "");
}

TEST(LogMasks, UnacceptedMessageIsNeitherFormattedNorStamped) {
    static std::atomic<int> clockReads{0};
    Logger logger;
    logger.setClock([] {
        ++clockReads;
        return Testing::fixedClock();
    });
    onFreshThread([&] {
        logger.print(DEBUG, "%s", "never formatted");
        EXPECT_EQ(getFormatBufferCapacity(), 0u);
    });
    EXPECT_EQ(clockReads.load(), 0);
}

// Each case: the messages one fresh thread logs, one after the other, to an
// empty session log; the expected file, with P standing for the prefix.
TEST(LogLineStart, PrefixFollowsEveryLineStart) {
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::string expected;
    };
    const std::string P = FIXED_PREFIX;
    const std::vector<Case> cases = {
        {"single line", {"a"}, P + "a"},
        {"message after a line end starts a stamped line; the next continues it",
         {"start\n", "A", "B\n"},
         P + "start\n" + P + "AB\n"},
        {"two lines ending with a line end leave the stamp to the next message",
         {"one\ntwo\n", "three"},
         P + "one\n" + P + "two\n" + P + "three"},
        {"line end in the middle stamps the second piece", {"x\ny"}, P + "x\n" + P + "y"},
        {"empty line inside a message is stamped", {"a\n\nb"}, P + "a\n" + P + "\n" + P + "b"},
        {"a lone line end", {"\n", "y"}, P + "\n" + P + "y"},
        {"empty message writes only the first stamp", {"", "x"}, P + "x"},
        {"messages without line ends run together", {"a", "b", "c"}, P + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        AllOutputs out(folder);
        onFreshThread([&] {
            for (const std::string& message : c.messages)
                out.logger.print(INFO, "%s", message.c_str());
        });
        EXPECT_EQ(out.session(), c.expected);
        EXPECT_EQ(out.logFile(), c.expected);
        // The console gets the same text: its first output is stamped too.
        EXPECT_EQ(out.console(), c.expected);
    }
}

TEST(LogLineStart, EachThreadTracksItsOwnLineStart) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    onFreshThread([&] {
        out.logger.print(INFO, "first\n");
        // A thread's first message starts unstamped in a file that already
        // holds text, whatever other threads left behind.
        onFreshThread([&] { out.logger.print(INFO, "second"); });
        out.logger.print(INFO, "third");
    });
    const std::string expected = FIXED_PREFIX + "first\nsecond" + FIXED_PREFIX + "third";
    EXPECT_EQ(out.session(), expected);
    EXPECT_EQ(out.console(), expected);
}

TEST(LogLineStart, FirstOutputAfterALineEndElsewhereIsStampedOnce) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    onFreshThread([&] {
        out.logger.print(LOG, "session only\n");
        // Both the flag and the empty output ask for a stamp: one is written.
        out.logger.print(INFO, "everywhere");
    });
    EXPECT_EQ(out.session(), FIXED_PREFIX + "session only\n" + FIXED_PREFIX + "everywhere");
    EXPECT_EQ(out.console(), FIXED_PREFIX + "everywhere");
    EXPECT_EQ(out.logFile(), FIXED_PREFIX + "everywhere");
}

TEST(LogLineStart, OnlyTheConsolesVeryFirstOutputIsStampedWithoutAFlag) {
    CapturedLogger captured;
    onFreshThread([&] {
        captured.logger.print(INFO, "a");
        captured.logger.print(INFO, "b");
    });
    onFreshThread([&] { captured.logger.print(INFO, "c"); });
    EXPECT_EQ(captured.output.str(), FIXED_PREFIX + "abc");
    EXPECT_FALSE(captured.console().hasWrittenNothing());
}

TEST(LogFormatBuffer, GrowsInStepsOf4096Bytes) {
    struct Case {
        std::size_t request;
        std::size_t capacity;
    };
    const Case cases[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {12289, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        onFreshThread([&] {
            EXPECT_EQ(getFormatBufferCapacity(), 0u);
            char* buffer = getFormatBuffer(c.request);
            EXPECT_NE(buffer, nullptr);
            EXPECT_EQ(getFormatBufferCapacity(), c.capacity);
            // A request that fits keeps the same buffer.
            EXPECT_EQ(getFormatBuffer(c.capacity), buffer);
            EXPECT_EQ(getFormatBuffer(1), buffer);
            EXPECT_EQ(getFormatBufferCapacity(), c.capacity);
        });
    }
}

TEST(LogFormatBuffer, MessageLengthDecidesTheCapacity) {
    struct Case {
        std::size_t length;
        std::size_t capacity;
    };
    const Case cases[] = {{4095, 4096}, {4096, 8192}, {10000, 12288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CapturedLogger captured;
        const std::string message(c.length, 'x');
        onFreshThread([&] {
            captured.logger.print(INFO, "%s", message.c_str());
            EXPECT_EQ(getFormatBufferCapacity(), c.capacity);
            // A shorter message later reuses the buffer as it is.
            captured.logger.print(INFO, "%s", "short");
            EXPECT_EQ(getFormatBufferCapacity(), c.capacity);
        });
        EXPECT_EQ(captured.output.str(), FIXED_PREFIX + message + "short");
    }
}

TEST(LogFiles, SetLogFileEmptiesAnExistingFileAndCreatesMissingFolders) {
    TemporaryFolder folder;
    const std::string path = folder.file("deeper/still/user.log");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "old content\n";

    CapturedLogger captured;
    captured.logger.setLogFile(path);
    onFreshThread([&] { captured.logger.print(WARNING, "new\n"); });
    EXPECT_EQ(readFile(path), FIXED_PREFIX + "new\n");

    const std::string fresh = folder.file("other/folder/second.log");
    captured.logger.setLogFile(fresh);
    onFreshThread([&] { captured.logger.print(ERR, "moved\n"); });
    // The first file keeps what it had; the new one starts with a stamp.
    EXPECT_EQ(readFile(path), FIXED_PREFIX + "new\n");
    EXPECT_EQ(readFile(fresh), FIXED_PREFIX + "moved\n");
}

TEST(LogFiles, UnopenableLogFileFailsAndLeavesNoLogFile) {
    TemporaryFolder folder;
    const std::string first = folder.file("first.log");
    CapturedLogger captured;
    captured.logger.setLogFile(first);
    // A folder cannot be opened as a file.
    std::filesystem::create_directories(folder.file("a-folder"));
    try {
        captured.logger.setLogFile(folder.file("a-folder"));
        FAIL() << "expected ExceptionFile";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "Invalid file path '" + folder.file("a-folder") + "'");
    }
    onFreshThread([&] { captured.logger.print(ERR, "after\n"); });
    EXPECT_EQ(readFile(first), "");
    EXPECT_EQ(captured.output.str(), FIXED_PREFIX + "after\n");
}

TEST(LogFiles, LogsNeverFollowALinkAndArePrivate) {
    TemporaryFolder folder;
    const std::string victim = folder.file("victim");
    { std::ofstream(victim) << "precious"; }
    const std::string link = folder.file("planted.log");
    std::filesystem::create_symlink(victim, link);
    CapturedLogger captured;
    for (const bool session : {false, true}) {
        try {
            if (session)
                captured.logger.openSessionLog(link);
            else
                captured.logger.setLogFile(link);
            ADD_FAILURE() << "a link was opened";
        } catch (const ExceptionFile& error) {
            EXPECT_EQ(error.getMessage(), "Invalid file path '" + link + "'");
        }
    }
    EXPECT_EQ(readFile(victim), "precious");

    const std::string fresh = folder.file("fresh.log");
    captured.logger.openSessionLog(fresh);
    EXPECT_EQ(std::filesystem::status(fresh).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LogFiles, SessionLogIsRewrittenWhenOpened) {
    TemporaryFolder folder;
    const std::string path = folder.file("user/lastSession.log");
    {
        CapturedLogger previous;
        previous.logger.openSessionLog(path);
        onFreshThread([&] { previous.logger.print(LOG, "previous session\n"); });
    }
    CapturedLogger captured;
    captured.logger.openSessionLog(path);
    EXPECT_EQ(readFile(path), "");
    onFreshThread([&] { captured.logger.print(EXCEPTION, "boom"); });
    EXPECT_EQ(readFile(path), FIXED_PREFIX + "boom");
}

TEST(LogFiles, EveryMessageIsOnDiskAsSoonAsItIsLogged) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    onFreshThread([&] {
        out.logger.print(ERR, "one\n");
        EXPECT_EQ(out.session(), FIXED_PREFIX + "one\n");
        EXPECT_EQ(out.logFile(), FIXED_PREFIX + "one\n");
        out.logger.print(ERR, "two\n");
        EXPECT_EQ(out.session(), FIXED_PREFIX + "one\n" + FIXED_PREFIX + "two\n");
    });
}

TEST(LogConcurrency, MessagesOfManyThreadsStayWhole) {
    TemporaryFolder folder;
    AllOutputs out(folder);
    constexpr int threadCount = 4;
    constexpr int messageCount = 200;
    std::atomic<bool> stop{false};
    // The log file is replaced while the others log: no message may reach a
    // file being replaced.
    std::thread replacer([&] {
        int round = 0;
        while (!stop.load())
            out.logger.setLogFile(folder.file("replaced-" + std::to_string(round++ % 3) + ".log"));
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t) {
        writers.emplace_back([&, t] {
            for (int m = 0; m < messageCount; ++m)
                out.logger.print(INFO, "thread %d message %d\n", t, m);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    stop = true;
    replacer.join();

    std::istringstream session(out.session());
    std::set<std::string> seen;
    std::string line;
    while (std::getline(session, line)) {
        if (line.starts_with(FIXED_PREFIX))
            line.erase(0, FIXED_PREFIX.size());
        EXPECT_TRUE(line.starts_with("thread ")) << line;
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threadCount * messageCount));
}

TEST(LogFreeFunctions, WriteThroughTheProcessWideLogger) {
    Logger& logger = Logger::instance();
    EXPECT_EQ(&logger, &Logger::instance());
    // Other tests of this process may have left a progress line shown on the
    // process-wide console: writing once clears it.
    std::ostringstream earlier;
    logger.getConsole().setOutput(earlier);
    logger.getConsole().write("", INFO);
    std::ostringstream output;
    logger.getConsole().setOutput(output);
    logger.setClock(&Testing::fixedClock);
    onFreshThread([] {
        printError("e%d\n", 0);
        printWarning("w\n");
        printInfo("i\n");
        printLog("l\n");
        printDebug("d\n");
        printScript("s\n");
        printException("x\n");
        printDebugLog("g\n");
        print(INFO, "p%s\n", "!");
    });
    logger.setClock(nullptr);
    logger.getConsole().setOutput(std::cout);
    std::string text = output.str();
    if (text.starts_with(FIXED_PREFIX))
        text.erase(0, FIXED_PREFIX.size());
    EXPECT_EQ(text, "e0\n" + FIXED_PREFIX + "w\n" + FIXED_PREFIX + "i\n" + FIXED_PREFIX + "p!\n");
}

} // namespace
} // namespace Ormel::Core
