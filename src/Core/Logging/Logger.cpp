#include "Core/Logging/Logger.h"

#include <cstdio>

#include "Core/Exception.h"
#include "Core/Logging/Console.h"
#include "Core/Utilities/Date.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"

namespace Ormel::Core {

namespace {

constexpr std::size_t FORMAT_BUFFER_STEP = 4096;

struct ThreadLogState {
    // The previous message ended with "\n": the next one starts with a prefix.
    bool lineStart = false;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    // Reused between messages so that composing does not allocate each time.
    std::string composed;
};

thread_local ThreadLogState threadState;

std::uint32_t levelBit(int level) {
    return level >= 0 && level < 32 ? 1u << level : 0u;
}

// Puts the prefix after every line end inside the text; a text ending with a
// line end leaves the prefix of the next line to the thread's next message.
// Answers whether the text starts with a prefix.
bool composeLines(const char* text, std::size_t length, const std::string& prefix, bool& lineStart,
                  std::string& out) {
    out.clear();
    const bool stamped = lineStart;
    if (lineStart) {
        out += prefix;
        lineStart = false;
    }
    const char* end = text + length;
    const char* piece = text;
    for (const char* cut = piece; cut != end; ++cut) {
        if (*cut != '\n')
            continue;
        out.append(piece, cut);
        out += '\n';
        piece = cut + 1;
        if (piece == end) {
            lineStart = true;
            return stamped;
        }
        out += prefix;
    }
    out.append(piece, end);
    return stamped;
}

} // namespace

LogDateTime readLocalDateTime() {
    LogDateTime time;
    getDateTime(time.year, time.month, time.day, &time.hour, &time.minute, &time.second, nullptr, true);
    return time;
}

std::string formatTimeStampPrefix(const LogDateTime& time) {
    char text[96];
    int length = std::snprintf(text, sizeof text, "[%d/%02d/%02d %2d:%02d:%02d] ", time.year, time.month,
                               time.day, time.hour, time.minute, time.second);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

char* getFormatBuffer(std::size_t minimumSize) {
    ThreadLogState& state = threadState;
    if (minimumSize > state.capacity) {
        std::size_t capacity = state.capacity;
        while (capacity < minimumSize)
            capacity += FORMAT_BUFFER_STEP;
        state.buffer.reset();
        state.buffer = std::make_unique_for_overwrite<char[]>(capacity);
        state.capacity = capacity;
    }
    return state.buffer.get();
}

std::size_t getFormatBufferCapacity() {
    return threadState.capacity;
}

Logger& Logger::instance() {
    // Deliberately leaked: the process ends without destroying it.
    static Logger* logger = new Logger;
    return *logger;
}

Logger::Logger() : console_(std::make_unique<Console>(false, *this)) {}

Logger::~Logger() = default;

void Logger::logMessage(int level, const char* format, va_list args) {
    const std::uint32_t bit = levelBit(level);
    const bool toConsole = (consoleMask_.load(std::memory_order_relaxed) & bit) != 0;
    const bool toLogFile = hasLogFile_.load(std::memory_order_relaxed) &&
                           (logFileMask_.load(std::memory_order_relaxed) & bit) != 0;
    const bool toSessionLog = (sessionLogMask_.load(std::memory_order_relaxed) & bit) != 0;
    if (!toConsole && !toLogFile && !toSessionLog)
        return;

    va_list measureArgs;
    va_copy(measureArgs, args);
    const int measured = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    const std::size_t length = measured > 0 ? static_cast<std::size_t>(measured) : 0;
    char* text = getFormatBuffer(length + 1);
    if (measured > 0)
        std::vsnprintf(text, getFormatBufferCapacity(), format, args);
    else
        text[0] = '\0';

    const std::string prefix = formatTimeStampPrefix(clock_.load(std::memory_order_relaxed)());
    ThreadLogState& state = threadState;
    const bool stamped = composeLines(text, length, prefix, state.lineStart, state.composed);
    const std::string& composed = state.composed;
    // An output's very first text starts with a stamp; one is enough when the
    // text already begins with one.
    const std::string noPrefix;
    const std::string& firstPrefix = stamped ? noPrefix : prefix;

    if (toSessionLog)
        writeToFile(sessionLogMutex_, sessionLog_, firstPrefix, composed);
    if (toConsole) {
        Console& console = *console_;
        // The console's own mutex is re-entrant: holding it makes "first
        // output" and the write one step.
        ThreadLock lock(console.getMutex());
        if (console.hasWrittenNothing())
            console.write(firstPrefix + composed, level);
        else
            console.write(composed, level);
    }
    if (toLogFile)
        writeToFile(logFileMutex_, logFile_, firstPrefix, composed);
}

void Logger::writeToFile(std::mutex& mutex, std::unique_ptr<RegularFile>& file,
                         const std::string& firstPrefix, const std::string& text) {
    std::lock_guard lock(mutex);
    if (!file || !file->isOpen())
        return;
    // A file that holds nothing yet starts with a prefix whatever the thread's flag.
    if (!firstPrefix.empty() && file->tell() == 0)
        file->write(firstPrefix.data(), firstPrefix.size());
    file->write(text.data(), text.size());
    file->flush();
}

void Logger::print(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessage(level, format, args);
    va_end(args);
}

void Logger::addConsoleVerbose(int level) {
    consoleMask_.fetch_or(levelBit(level), std::memory_order_relaxed);
}
void Logger::removeConsoleVerbose(int level) {
    consoleMask_.fetch_and(~levelBit(level), std::memory_order_relaxed);
}
void Logger::addLogFileVerbose(int level) {
    logFileMask_.fetch_or(levelBit(level), std::memory_order_relaxed);
}
void Logger::removeLogFileVerbose(int level) {
    logFileMask_.fetch_and(~levelBit(level), std::memory_order_relaxed);
}
void Logger::addSessionLogFileVerbose(int level) {
    sessionLogMask_.fetch_or(levelBit(level), std::memory_order_relaxed);
}
void Logger::removeSessionLogFileVerbose(int level) {
    sessionLogMask_.fetch_and(~levelBit(level), std::memory_order_relaxed);
}

std::unique_ptr<RegularFile> Logger::openLog(const std::string& path) {
    // A log may hold anything the session did: it is the user's alone, and a
    // link planted at its name is refused rather than written through.
    createDirectory(getDirectory(path), false);
    int descriptor = -1;
    try {
        descriptor = openPrivateFileForWriting(path);
    } catch (const ExceptionFile&) {
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, path.c_str());
    }
    auto file = std::make_unique<RegularFile>(path);
    file->openDescriptor(descriptor);
    return file;
}

void Logger::setLogFile(const std::string& path) {
    std::lock_guard lock(logFileMutex_);
    hasLogFile_.store(false, std::memory_order_relaxed);
    logFile_.reset();
    logFile_ = openLog(path);
    hasLogFile_.store(true, std::memory_order_relaxed);
}

void Logger::openSessionLog(const std::string& path) {
    std::lock_guard lock(sessionLogMutex_);
    sessionLog_.reset();
    sessionLog_ = openLog(path);
}

void Logger::setClock(LogClock clock) {
    clock_.store(clock ? clock : &readLocalDateTime, std::memory_order_relaxed);
}

} // namespace Ormel::Core
