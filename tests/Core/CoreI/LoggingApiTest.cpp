// Level masks of the three outputs, the log file and the journal switches as
// scripts drive them.

#include "CoreApiTestSupport.h"

#include "Core/CoreI/LoggingApi.h"
#include "Core/Logging/Logger.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

class LoggingApiTest : public CoreApiTest {
protected:
    void SetUp() override {
        CoreApiTest::SetUp();
        Logger& logger = Logger::instance();
        logFileMask_ = logger.getLogFileVerbose();
        sessionMask_ = logger.getSessionLogFileVerbose();
    }
    void TearDown() override {
        Logger& logger = Logger::instance();
        for (int level = 0; level < 32; ++level) {
            if ((logFileMask_ >> level) & 1u)
                logger.addLogFileVerbose(level);
            else
                logger.removeLogFileVerbose(level);
            if ((sessionMask_ >> level) & 1u)
                logger.addSessionLogFileVerbose(level);
            else
                logger.removeSessionLogFileVerbose(level);
        }
        CoreApiTest::TearDown();
    }

private:
    std::uint32_t logFileMask_ = 0;
    std::uint32_t sessionMask_ = 0;
};

std::int32_t level(CoreI::Verbose verbose) {
    return static_cast<std::int32_t>(verbose);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

TEST_F(LoggingApiTest, LevelsAreAddedAndRemovedPerOutput) {
    Logger& logger = Logger::instance();
    setConsoleLevels({ERR, INFO});
    CoreI::removeConsoleVerbose(level(CoreI::Verbose::INFO));
    EXPECT_EQ(logger.getConsoleVerbose(), 1u);
    CoreI::removeConsoleVerbose(level(CoreI::Verbose::INFO));
    EXPECT_EQ(logger.getConsoleVerbose(), 1u);
    CoreI::addConsoleVerbose(level(CoreI::Verbose::SCRIPT));
    EXPECT_EQ(logger.getConsoleVerbose(), 1u | 32u);

    const std::uint32_t session = logger.getSessionLogFileVerbose();
    CoreI::addSessionLogFileVerbose(level(CoreI::Verbose::SCRIPT));
    EXPECT_EQ(logger.getSessionLogFileVerbose(), session | 32u);
    CoreI::removeLogFileVerbose(level(CoreI::Verbose::WARNING));
    EXPECT_EQ(logger.getLogFileVerbose() & 2u, 0u);
    CoreI::addLogFileVerbose(level(CoreI::Verbose::WARNING));
    EXPECT_EQ(logger.getLogFileVerbose() & 2u, 2u);
}

TEST_F(LoggingApiTest, TheLevelIsJournalledByItsName) {
    CoreI::addConsoleVerbose(level(CoreI::Verbose::SCRIPT));
    const std::string printed = takeOutput();
    EXPECT_NE(printed.find("level:\t core.Verbose.SCRIPT\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("level = core.Verbose.SCRIPT\ncore.addConsoleVerbose(level)\n"),
              std::string::npos);
}

TEST_F(LoggingApiTest, UnrecordedLevelsAreNotCheckedAndUseTheirBitModulo32) {
    setAnalytics(false);
    CoreI::configureInterfaceLogger(true, false, true);
    Logger& logger = Logger::instance();
    CoreI::addLogFileVerbose(3);
    EXPECT_EQ(logger.getLogFileVerbose() & 8u, 8u);
    CoreI::addLogFileVerbose(36);
    EXPECT_EQ(logger.getLogFileVerbose() & 16u, 16u);
    CoreI::removeLogFileVerbose(35);
    EXPECT_EQ(logger.getLogFileVerbose() & 8u, 0u);
}

TEST_F(LoggingApiTest, SwitchesAreReturnedAsConfigured) {
    const CoreI::InterfaceLoggerConfiguration start = CoreI::getInterfaceLoggerConfiguration();
    EXPECT_TRUE(start.functionEnabled && start.parametersEnabled && start.executionTimeEnabled);
    CoreI::configureInterfaceLogger(false, true, false);
    const CoreI::InterfaceLoggerConfiguration after = CoreI::getInterfaceLoggerConfiguration();
    EXPECT_FALSE(after.functionEnabled);
    EXPECT_TRUE(after.parametersEnabled);
    EXPECT_FALSE(after.executionTimeEnabled);
    takeOutput();
    // The function line and execution time are gone; the script lines stay.
    CoreI::getInterfaceLoggerConfiguration();
    EXPECT_EQ(takeOutput(), "\ncore.getInterfaceLoggerConfiguration()\n\n");
}

TEST_F(LoggingApiTest, SetLogFileEmptiesTheFileAndClosesThePreviousOne) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("coreapi-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path first = folder / "sub" / "first.log";
    const std::filesystem::path second = folder / "second.log";
    std::filesystem::create_directories(folder);
    std::ofstream(second) << "old content\n";

    Logger& logger = Logger::instance();
    CoreI::setLogFile(String(first.string()));
    logger.print(WARNING, "into the first\n");
    CoreI::setLogFile(String(second.string()));
    logger.print(WARNING, "into the second\n");
    EXPECT_NE(fileText(first).find("into the first\n"), std::string::npos);
    EXPECT_EQ(fileText(first).find("into the second"), std::string::npos);
    EXPECT_EQ(fileText(second).find("old content"), std::string::npos);
    EXPECT_NE(fileText(second).find("into the second\n"), std::string::npos);

    // A path that cannot be opened leaves no log file at all.
    EXPECT_EQ(interfaceError([&] { CoreI::setLogFile(String(folder.string())); }),
              "Invalid file path '" + folder.string() + "'");
    logger.print(WARNING, "nowhere\n");
    EXPECT_EQ(fileText(second).find("nowhere"), std::string::npos);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Ormel::Core::Testing
