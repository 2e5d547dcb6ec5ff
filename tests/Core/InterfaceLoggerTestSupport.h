#pragma once
// Shared by the journal and API entry tests: the process-wide console captured
// into a string at chosen levels, the journal's process-wide inputs (switches,
// EnableAnalytics, analytics recorder, undo hooks, main thread) set to known
// values and put back afterwards, and fakes of the analytics recorder and of
// the undo manager's step operations.

#include "Core/Logging/Console.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/Threads/MainThread.h"
#include "Core/Analytics/Metering.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/ThreadIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {

// Everything recorded by the fake analytics recorder.
class FakeMetering : public Metering {
public:
    struct Start {
        std::string module;
        std::string function;
        std::vector<std::string> names;
        std::vector<std::string> values;
        std::vector<bool> marks;
    };
    struct End {
        std::string eventId;
        std::string function;
        std::int32_t elapsed;
        std::vector<std::string> statisticNames;
        std::vector<std::string> statisticValues;
    };

    std::string recordCallStart(const std::string& module, const std::string& function,
                                const std::vector<std::string>& names, const std::vector<std::string>& values,
                                const std::vector<bool>& marks) override {
        starts.push_back({module, function, names, values, marks});
        if (tracked.count(module + "." + function) == 0)
            return "";
        return "event-" + std::to_string(starts.size());
    }
    void recordCallEnd(const std::string& eventId, const std::string& /*module*/, const std::string& function,
                       std::int32_t elapsed, const std::vector<std::string>& statisticNames,
                       const std::vector<std::string>& statisticValues) override {
        ends.push_back({eventId, function, elapsed, statisticNames, statisticValues});
    }

    std::set<std::string> tracked;
    std::vector<Start> starts;
    std::vector<End> ends;
};

// Stands in for the undo manager: refuses a step while one is open, as the
// manager does.
class FakeUndoHooks : public InterfaceLoggerUndoHooks {
public:
    UndoRedoStep* beginStep(const std::string& name) override {
        begun.push_back(name);
        if (open != nullptr)
            return nullptr;
        open = reinterpret_cast<UndoRedoStep*>(&stepStorage[begun.size() % 2]);
        openName = name;
        return open;
    }
    void endStep(UndoRedoStep* step) override {
        ended.push_back(step);
        if (step != nullptr && step == open) {
            committed.push_back(openName);
            open = nullptr;
        }
    }

    std::vector<std::string> begun;
    std::vector<UndoRedoStep*> ended;
    std::vector<std::string> committed;
    UndoRedoStep* open = nullptr;
    std::string openName;

private:
    char stepStorage[2] = {};
};

inline LogDateTime journalTestClock() {
    return LogDateTime{2021, 3, 14, 15, 9, 26};
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger& logger = Logger::instance();
        savedMask_ = logger.getConsoleVerbose();
        savedMainThread_ = getMainThreadIndex();
        // Every logged line starts with a time stamp: a fixed one, taken out
        // again by takeOutput.
        logger.setClock(&journalTestClock);
        Console& console = logger.getConsole();
        console.setOutput(output);
        // The console's first text carries a time stamp, and its progress
        // display starts at 0: both are settled before capturing.
        console.write("", INFO);
        console.setProgress(-1);
        setConsoleLevels({INFO, SCRIPT});
        configureInterfaceLogger(true, true, true);
        setAnalytics(true);
        Metering::install(nullptr);
        setInterfaceLoggerUndoHooks(nullptr);
        setMainThreadIndex(getThreadIndex());
        output.str("");
    }

    void TearDown() override {
        Logger& logger = Logger::instance();
        for (int level = 0; level < 32; ++level) {
            if ((savedMask_ >> level) & 1u)
                logger.addConsoleVerbose(level);
            else
                logger.removeConsoleVerbose(level);
        }
        logger.getConsole().setOutput(std::cout);
        logger.setClock(nullptr);
        configureInterfaceLogger(true, true, true);
        setAnalytics(true);
        Metering::install(nullptr);
        setInterfaceLoggerUndoHooks(nullptr);
        setMainThreadIndex(savedMainThread_);
    }

    static void setConsoleLevels(std::initializer_list<int> levels) {
        Logger& logger = Logger::instance();
        for (int level = 0; level < 32; ++level)
            logger.removeConsoleVerbose(level);
        for (int level : levels)
            logger.addConsoleVerbose(level);
    }

    static void setAnalytics(bool on) {
        ASSERT_TRUE(OrmelCore::instance()->getProperty("EnableAnalytics").setValueAsString(on ? "True" : "False",
                                                                                           false, false));
    }

    // What the console printed since the last call, without the time stamps,
    // and forgets it.
    std::string takeOutput() {
        const std::string stamp = formatTimeStampPrefix(journalTestClock());
        std::string text = output.str();
        output.str("");
        for (std::size_t at = text.find(stamp); at != std::string::npos; at = text.find(stamp, at))
            text.erase(at, stamp.size());
        return text;
    }

    // The execution time line of the last journalled call.
    static std::string executionTimeLine() {
        const std::int32_t ms = OrmelCore::instance()->getLastCallDuration();
        return "Command execution time : " + std::to_string(ms / 1000) + "." + std::string(ms % 1000 < 100 ? "0" : "") +
               std::string(ms % 1000 < 10 ? "0" : "") + std::to_string(ms % 1000) + " s\n";
    }

    std::ostringstream output;

private:
    std::uint32_t savedMask_ = 0;
    int savedMainThread_ = -1;
};

} // namespace Ormel::Core::Testing
