#include <array>
#include <cstdlib>
#include <iostream>
#include <pwd.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/Logger.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"
#include "Core/Threads/Timer.h"
#include "Core/SystemTestSupport.h"

namespace Ormel::Core {
namespace {

using Testing::ScopedEnvironment;

TEST(SystemInfoTest, MemoryFigures) {
    uint64_t totalVirtual = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalPhysical = 0;
    const uint64_t availableVirtual = getMemoryInfo(&totalVirtual, &availablePhysical, &totalPhysical);
    EXPECT_GT(totalPhysical, uint64_t(16) << 20);
    EXPECT_GT(availablePhysical, 0u);
    EXPECT_LE(availablePhysical, totalPhysical);
    EXPECT_GT(totalVirtual, 0u);
    EXPECT_LE(availableVirtual, totalVirtual);
    // Every output is optional.
    EXPECT_GT(getMemoryInfo(), 0u);
    EXPECT_GT(getMemoryInfo(nullptr, nullptr, &totalPhysical), 0u);
}

TEST(SystemInfoTest, ProcessorCountIsTheAffinityMask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(getProcessorCount(), static_cast<uint32_t>(CPU_COUNT(&set)));
    EXPECT_GE(getProcessorCount(), 1u);
}

TEST(SystemInfoTest, PageSizeAndProgramPath) {
    EXPECT_EQ(getPageSize(), static_cast<uint32_t>(sysconf(_SC_PAGESIZE)));

    const std::string program = getProgramPath();
    EXPECT_FALSE(isRelativePath(program)) << program;
    EXPECT_TRUE(fileExists(program)) << program;
    EXPECT_EQ(getFileName(program, false), "CoreTests");
}

TEST(SystemInfoTest, UserNameIsTheAccountName) {
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr)
        GTEST_SKIP() << "the user has no account entry";
    EXPECT_EQ(getUserName(), entry->pw_name);
}

TEST(SystemInfoTest, EnvironmentVariables) {
    ScopedEnvironment variable("ORMEL_SYSTEM_TEST_VARIABLE");
    variable.unset();
    EXPECT_EQ(getEnv("ORMEL_SYSTEM_TEST_VARIABLE"), "");

    setEnv("ORMEL_SYSTEM_TEST_VARIABLE", "some value");
    EXPECT_EQ(getEnv("ORMEL_SYSTEM_TEST_VARIABLE"), "some value");
    EXPECT_STREQ(std::getenv("ORMEL_SYSTEM_TEST_VARIABLE"), "some value");

    // An empty value removes the variable, as children should see it.
    setEnv("ORMEL_SYSTEM_TEST_VARIABLE", "");
    EXPECT_EQ(std::getenv("ORMEL_SYSTEM_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(getEnv("ORMEL_SYSTEM_TEST_VARIABLE"), "");
    variable.set("");
    EXPECT_EQ(getEnv("ORMEL_SYSTEM_TEST_VARIABLE"), "");

    for (const char* bad : {"", "A=B"}) {
        try {
            setEnv(bad, "x");
            FAIL() << "setting '" << bad << "' must throw";
        } catch (const ExceptionSystem& e) {
            EXPECT_EQ(e.getMessage(), std::string("unable to set environment variable ") + bad);
        }
    }
}

TEST(SystemInfoTest, SessionIdsAreRandomLowerCaseLetters) {
    std::set<std::string> seen;
    std::array<int, 26> counts{};
    const int idCount = 200;
    for (int i = 0; i < idCount; ++i) {
        const std::string id = generateSessionId();
        ASSERT_EQ(id.size(), 64u);
        for (char letter : id) {
            ASSERT_TRUE(letter >= 'a' && letter <= 'z') << id;
            ++counts[letter - 'a'];
        }
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(idCount));
    // 12,800 letters: about 492 each, with a standard deviation near 22. The
    // bounds only catch letters that never or far too often come up.
    for (int letter = 0; letter < 26; ++letter) {
        EXPECT_GT(counts[letter], 300) << static_cast<char>('a' + letter);
        EXPECT_LT(counts[letter], 700) << static_cast<char>('a' + letter);
    }
}

TEST(SystemInfoTest, UuidsAreVersionFourInLowerCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = generateUuid();
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        for (size_t position = 0; position < uuid.size(); ++position) {
            const char c = uuid[position];
            if (position == 8 || position == 13 || position == 18 || position == 23)
                EXPECT_EQ(c, '-') << uuid;
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << uuid;
        }
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(SystemInfoTest, UserMessageGoesThroughTheConsole) {
    Console& console = Logger::instance().getConsole();
    const bool wasInteractive = console.isInteractive();
    std::ostringstream output;
    console.setOutput(output);

    initNetwork(); // nothing to start; must not throw

    console.setInteractive(false);
    printUserMessage("logged text");
    // Non-interactive: an INFO message with a line end.
    EXPECT_NE(output.str().find("logged text\n"), std::string::npos) << output.str();

    output.str("");
    console.setInteractive(true);
    printUserMessage("shown text");
    EXPECT_TRUE(output.str().ends_with("shown text")) << output.str();

    console.setInteractive(wasInteractive);
    console.setOutput(std::cout);
}

TEST(TimerTest, MillisecondsFromTheCounter) {
    EXPECT_EQ(Timer().milliseconds(), 0);
    EXPECT_EQ(Timer(1000, 1234).milliseconds(), 1234);
    EXPECT_EQ(Timer(10000000, 15).milliseconds(), 0);
    EXPECT_EQ(Timer(10000000, 10000).milliseconds(), 1);
    // 200 days of a nanosecond counter: reading * 1000 would not fit 64 bits.
    const int64_t ns = 1000000000;
    const int64_t days200 = int64_t(200) * 86400 * ns + 123456789;
    EXPECT_EQ(Timer(ns, days200).milliseconds(), int64_t(200) * 86400 * 1000 + 123);
}

TEST(TimerTest, ElapsedMillisecondsAcrossThe32BitWrap) {
    const int64_t wrap = int64_t(1) << 32;
    const Timer before(1000, wrap - 10);
    const Timer after(1000, wrap + 15);
    EXPECT_EQ(before.elapsedMilliseconds(after), 25);
    EXPECT_EQ(after.elapsedMilliseconds(before), -25);
    EXPECT_EQ(Timer(1000, 1500).elapsedMilliseconds(Timer(1000, 3000)), 1500);
}

TEST(TimerTest, ReadingsFollowTheClock) {
    Timer first;
    first.start();
    Timer second;
    second.start();
    EXPECT_GE(first.elapsedMilliseconds(second), 0);
    usleep(20000);
    first.update();
    // The update came after the second timer's start.
    EXPECT_LE(first.elapsedMilliseconds(second), 0);
    EXPECT_GT(first.milliseconds(), 0);
}

} // namespace
} // namespace Ormel::Core
