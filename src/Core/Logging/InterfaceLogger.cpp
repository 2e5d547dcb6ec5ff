#include "Core/Logging/InterfaceLogger.h"

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/Threads/MainThread.h"
#include "Core/Analytics/Metering.h"
#include "Core/OrmelCore.h"
#include "Core/Events/ProgressManager.h"
#include "Core/Text/StringUtils.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace Ormel::Core {

namespace {

constinit std::atomic<bool> enableFunction{true};
constinit std::atomic<bool> enableParameters{true};
constinit std::atomic<bool> enableExecutionTime{true};

// Journals nest strictly on a thread's stack, so one pointer per thread is the
// whole table: each journal keeps the one it replaced.
constinit thread_local InterfaceLogger* currentJournal = nullptr;

bool isAnalyticsOn() {
    return OrmelCore::instance()->isAnalyticsEnabled();
}

// "%.3f" of milliseconds / 1000, from the integer so that no locale or
// rounding changes it.
std::string secondsText(std::int32_t milliseconds) {
    const std::int64_t value = milliseconds;
    const std::int64_t magnitude = value < 0 ? -value : value;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text;
}

// Failures of the outside parties called while a journal ends (analytics,
// undo manager) are logged: the journal may end during unwinding.
template <typename Call> void callLoggingFailure(const char* what, Call&& call) {
    try {
        call();
    } catch (const Ormel::Exception& error) {
        printError("%s: %s\n", what, error.getMessage().c_str());
    } catch (const std::exception& error) {
        printError("%s: %s\n", what, error.what());
    }
}

} // namespace

void configureInterfaceLogger(bool function, bool parameters, bool executionTime) {
    enableFunction.store(function, std::memory_order_relaxed);
    enableParameters.store(parameters, std::memory_order_relaxed);
    enableExecutionTime.store(executionTime, std::memory_order_relaxed);
}

InterfaceLoggerConfiguration getInterfaceLoggerConfiguration() {
    return {enableFunction.load(std::memory_order_relaxed), enableParameters.load(std::memory_order_relaxed),
            enableExecutionTime.load(std::memory_order_relaxed)};
}

InterfaceLogger::InterfaceLogger(std::string module, std::string function, bool noUndoStep, bool mainThreadOnly)
    : module_(std::move(module)), function_(std::move(function)), noUndoStep_(noUndoStep),
      mainThreadOnly_(mainThreadOnly), previous_(currentJournal) {
    timer_.start();
    currentJournal = this;
}

InterfaceLogger* InterfaceLogger::current() {
    return currentJournal;
}

bool InterfaceLogger::isRecordingParameters() {
    return enableParameters.load(std::memory_order_relaxed) || isAnalyticsOn();
}

void InterfaceLogger::start() {
    if (!noUndoStep_) {
        if (InterfaceLoggerUndoHooks* hooks = getInterfaceLoggerUndoHooks())
            undoStep_ = hooks->beginStep(separateWords(function_, ' '));
    }
    printCall();
    // The printing is not part of the measured time.
    timer_.update();
    if (!isMainThread()) {
        progressMuter_ = std::make_unique<ProgressMuter>();
        if (mainThreadOnly_)
            throw ExceptionCore("The function \"%s.%s\" needs to be launch synchronously", "", "", 0,
                                module_.c_str(), function_.c_str());
    }
}

void InterfaceLogger::printCall() {
    const InterfaceLoggerConfiguration switches = getInterfaceLoggerConfiguration();
    if (switches.enableFunction) {
        print(INFO, "\n");
        print(INFO, "executing command %s.%s\n", module_.c_str(), function_.c_str());
        if (switches.enableParameters) {
            for (std::size_t i = 0; i < names_.size(); ++i)
                print(INFO, "%s:\t %s\n", names_[i].c_str(), values_[i].c_str());
        }
    }

    print(SCRIPT, "\n");
    std::string arguments;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        print(SCRIPT, "%s = %s\n", names_[i].c_str(), scriptValues_[i].c_str());
        if (i > 0)
            arguments += ", ";
        arguments += names_[i];
    }
    print(SCRIPT, "%s.%s(%s)\n", module_.c_str(), function_.c_str(), arguments.c_str());

    if (isAnalyticsOn()) {
        if (Metering* metering = Metering::getInstalled())
            eventId_ = metering->recordCallStart(module_, function_, names_, values_, marks_);
    }
}

InterfaceLogger::~InterfaceLogger() {
    Timer now = timer_;
    now.update();
    const std::int32_t elapsed = timer_.elapsedMilliseconds(now);
    OrmelCore::instance()->setLastCallDuration(elapsed);

    if (!eventId_.empty()) {
        if (Metering* metering = Metering::getInstalled())
            callLoggingFailure("Usage analytics", [&] {
                metering->recordCallEnd(eventId_, module_, function_, elapsed, statisticNames_, statisticValues_);
            });
    }

    if (ProgressManager::instance()->getRoot() == nullptr)
        Logger::instance().getConsole().setProgress(-1);

    if (enableExecutionTime.load(std::memory_order_relaxed))
        print(INFO, "Command execution time : %s s\n", secondsText(elapsed).c_str());
    print(SCRIPT, "\n");

    if (!noUndoStep_) {
        if (InterfaceLoggerUndoHooks* hooks = getInterfaceLoggerUndoHooks())
            callLoggingFailure("Undo step", [&] { hooks->endStep(undoStep_); });
    }

    currentJournal = previous_;
    progressMuter_.reset();
}

void InterfaceLogger::addStatistic(const std::string& name, const std::string& value) {
    if (eventId_.empty())
        return;
    statisticNames_.push_back(name);
    statisticValues_.push_back(value);
}

InterfaceLogger& InterfaceLogger::record(std::string_view name, bool mark, std::string text) {
    std::string script = text;
    return record(name, mark, std::move(text), std::move(script));
}

std::string InterfaceLogger::clipped(std::string text) {
    if (text.size() <= kLoggedValueLimit)
        return text;
    const std::size_t size = text.size();
    // Cut before a UTF-8 continuation byte never: the log stays valid text.
    std::size_t end = kLoggedValueLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text += "... (" + std::to_string(size) + " bytes)";
    return text;
}

InterfaceLogger& InterfaceLogger::record(std::string_view name, bool mark, std::string printout, std::string script) {
    // Every value reaches the session log: a huge argument (a whole file's
    // text, a list of millions) is kept to its start.
    marks_.push_back(mark);
    names_.emplace_back(name);
    values_.push_back(clipped(std::move(printout)));
    scriptValues_.push_back(clipped(std::move(script)));
    return *this;
}

} // namespace Ormel::Core
