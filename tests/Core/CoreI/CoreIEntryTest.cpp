// The frame of every API entry: journal around the body, engine errors turned
// into the interface exception with the same message after the journal ended.

#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/String.h"
#include "Core/Exception.h"

#include "Core/InterfaceLoggerTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
namespace CoreI = Ormel::CoreI;

// An entry as a module writes it: addConsoleVerbose(level).
int addConsoleVerboseCalls = 0;
void addConsoleVerbose(std::int32_t level) {
    CoreI::journalledEntry(
        "core", "addConsoleVerbose", {}, [&](InterfaceLogger& journal) { journal.addVerboseParameter("level", level, false); },
        [&] { ++addConsoleVerboseCalls; });
}

std::string interfaceMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const CoreI::Exception& error) {
        EXPECT_EQ(error.getMessage().size(), error.getMessage().view().size() + 1);
        return error.getMessage().str();
    }
    ADD_FAILURE() << "no interface exception";
    return "";
}

TEST_F(JournalTest, EntriesReturnTheBodysResultInsideTheJournal) {
    FakeUndoHooks undo;
    setInterfaceLoggerUndoHooks(&undo);
    const std::uint32_t clone = CoreI::journalledEntry(
        "core", "cloneEntity", {}, [](InterfaceLogger& journal) { journal.addUIntParameter("entity", 7, true); },
        [] {
            EXPECT_NE(InterfaceLogger::current(), nullptr);
            return 8u;
        });
    EXPECT_EQ(clone, 8u);
    EXPECT_EQ(InterfaceLogger::current(), nullptr);
    EXPECT_EQ(undo.committed, std::vector<std::string>{"Clone Entity"});
    EXPECT_EQ(takeOutput(), "\nexecuting command core.cloneEntity\nentity:\t 7\n\nentity = 7\ncore.cloneEntity(entity)\n" +
                                executionTimeLine() + "\n");

    // The flags reach the journal: no undo step for disableUndoRedo functions.
    CoreI::journalledEntry("core", "undo", {.noUndoStep = true}, [](InterfaceLogger&) {}, [] {});
    EXPECT_EQ(undo.begun.size(), 1u);
}

TEST_F(JournalTest, EngineErrorsReachTheScriptWithTheSameMessageAfterTheJournalEnded) {
    FakeUndoHooks undo;
    setInterfaceLoggerUndoHooks(&undo);
    setConsoleLevels({INFO, EXCEPTION});
    const std::string message = interfaceMessage([] {
        CoreI::journalledEntry(
            "core", "getProperty", {}, [](InterfaceLogger& journal) { journal.addUIntParameter("entity", 99, true); },
            []() -> std::string { throw Ormel::ExceptionCore("invalid entity identifier", "", "", 0); });
    });
    EXPECT_EQ(message, "invalid entity identifier");
    // The step is committed and the time printed before the error is logged.
    EXPECT_EQ(undo.committed, std::vector<std::string>{"Get Property"});
    const std::string printed = takeOutput();
    const std::string tail = executionTimeLine() + "invalid entity identifier";
    ASSERT_GE(printed.size(), tail.size());
    EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
}

TEST_F(JournalTest, ABadEnumerationArgumentStopsTheEntryBeforeTheBody) {
    addConsoleVerboseCalls = 0;
    EXPECT_EQ(interfaceMessage([] { addConsoleVerbose(3); }), "invalid value 3 for enum type Core.Verbose");
    EXPECT_EQ(addConsoleVerboseCalls, 0);
    // The refused call was not printed: the journal never started.
    EXPECT_EQ(takeOutput().find("executing command"), std::string::npos);

    setConsoleLevels({SCRIPT});
    addConsoleVerbose(5);
    EXPECT_EQ(addConsoleVerboseCalls, 1);
    EXPECT_NE(takeOutput().find("level = core.Verbose.SCRIPT\n"), std::string::npos);

    // Unrecorded, the value is not checked and reaches the body.
    configureInterfaceLogger(true, false, true);
    setAnalytics(false);
    addConsoleVerbose(3);
    EXPECT_EQ(addConsoleVerboseCalls, 2);
}

TEST_F(JournalTest, OnlyEngineErrorsAreConverted) {
    EXPECT_THROW(CoreI::journalledEntry("core", "f", {}, [](InterfaceLogger&) {},
                                        [] { throw std::runtime_error("other"); }),
                 std::runtime_error);
    EXPECT_EQ(InterfaceLogger::current(), nullptr);
}

TEST_F(JournalTest, UnjournalledEntriesOnlyConvertErrors) {
    setConsoleLevels({INFO, SCRIPT});
    EXPECT_TRUE(CoreI::unjournalledEntry([] { return true; }));
    EXPECT_EQ(interfaceMessage([] {
                  CoreI::unjournalledEntry([] { throw Ormel::ExceptionCore("No Script callback defined", "", "", 0); });
              }),
              "No Script callback defined");
    EXPECT_EQ(takeOutput(), "");
}

TEST(CoreIStringTest, HoldsACopyWithItsTerminatingNul) {
    const CoreI::String empty;
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_STREQ(empty.c_str(), "");
    std::string source = "abc";
    CoreI::String copy(source);
    source[0] = 'x';
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_STREQ(copy.c_str(), "abc");
    CoreI::String assigned;
    assigned = copy;
    copy = CoreI::String("z");
    EXPECT_EQ(assigned.str(), "abc");
    EXPECT_EQ(copy.view(), "z");
}

} // namespace
