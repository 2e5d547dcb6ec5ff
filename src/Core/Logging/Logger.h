#pragma once
// The three log outputs (console, optional log file, session log), each with
// its own mask of accepted levels, and the time-stamp prefix that the files
// (and the console's very first output) carry at every line start.
//
// Per-thread state: whether the thread's next message starts a line (its
// previous one ended with "\n") and the buffer the text is formatted into.

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Ormel::Core {

class Console;
class RegularFile;

// Wall-clock reading used for the time-stamp prefix.
struct LogDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

using LogClock = LogDateTime (*)();

// The current local date and time (the default clock of every Logger).
LogDateTime readLocalDateTime();

// "[Y/MM/DD hh:mm:ss] ": the year in full, the hour padded with a blank, the
// other fields with "0" to two digits.
std::string formatTimeStampPrefix(const LogDateTime& time);

// The calling thread's format buffer with room for at least minimumSize
// bytes. It grows in steps of 4,096 bytes and never shrinks; growing drops
// the old content.
char* getFormatBuffer(std::size_t minimumSize);
// Its current capacity in bytes (0 before the thread's first formatted message).
std::size_t getFormatBufferCapacity();

class Logger {
public:
    // Default masks: console and log file ERR, WARNING, INFO; session log
    // also LOG and EXCEPTION.
    static constexpr std::uint32_t DEFAULT_CONSOLE_MASK = 7;
    static constexpr std::uint32_t DEFAULT_LOG_FILE_MASK = 7;
    static constexpr std::uint32_t DEFAULT_SESSION_LOG_MASK = 79;

    // The process-wide logger; made on first use and never destroyed, so
    // messages logged during static initialisation or at exit still work.
    static Logger& instance();

    // A logger with the default masks, no files and a non-interactive console.
    Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    ~Logger();

    void logMessage(int level, const char* format, va_list args);
    void print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Set or clear one level's bit; levels outside 0-31 are ignored.
    void addConsoleVerbose(int level);
    void removeConsoleVerbose(int level);
    void addLogFileVerbose(int level);
    void removeLogFileVerbose(int level);
    void addSessionLogFileVerbose(int level);
    void removeSessionLogFileVerbose(int level);
    std::uint32_t getConsoleVerbose() const { return consoleMask_.load(std::memory_order_relaxed); }
    std::uint32_t getLogFileVerbose() const { return logFileMask_.load(std::memory_order_relaxed); }
    std::uint32_t getSessionLogFileVerbose() const { return sessionLogMask_.load(std::memory_order_relaxed); }

    // Replaces the log file by path, emptied and opened for writing (its folder
    // is created; a new file is private to the user). Throws ExceptionFile
    // "Invalid file path '%s'" when it cannot be opened, also when the path is
    // a symbolic link (never followed); the previous log file is closed in any
    // case.
    void setLogFile(const std::string& path);
    // Makes path the session log, emptied and opened for writing; same failure.
    void openSessionLog(const std::string& path);

    Console& getConsole() { return *console_; }

    // The clock read for prefixes; null restores the local clock.
    void setClock(LogClock clock);

private:
    // The log file at path, opened as setLogFile describes.
    static std::unique_ptr<RegularFile> openLog(const std::string& path);
    // Writes and flushes the text, after firstPrefix when the file is empty.
    void writeToFile(std::mutex& mutex, std::unique_ptr<RegularFile>& file, const std::string& firstPrefix,
                     const std::string& text);

    std::atomic<std::uint32_t> consoleMask_{DEFAULT_CONSOLE_MASK};
    std::atomic<std::uint32_t> logFileMask_{DEFAULT_LOG_FILE_MASK};
    std::atomic<std::uint32_t> sessionLogMask_{DEFAULT_SESSION_LOG_MASK};
    std::atomic<LogClock> clock_{&readLocalDateTime};

    // Each file is replaced and written under its own lock, so a message in
    // flight never writes to a file being replaced.
    std::mutex logFileMutex_;
    std::unique_ptr<RegularFile> logFile_;
    std::atomic<bool> hasLogFile_{false};
    std::mutex sessionLogMutex_;
    std::unique_ptr<RegularFile> sessionLog_;

    std::unique_ptr<Console> console_;
};

} // namespace Ormel::Core
