#pragma once
// Shared by the logging and console tests: a fixed clock, a logger whose
// console writes into a string stream, and a way to run code on a thread of
// its own (the line-start flag and the format buffer are per thread, and a
// new thread starts with both unset).

#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"

namespace Ormel::Core::Testing {

inline LogDateTime fixedClock() {
    return LogDateTime{2020, 7, 4, 9, 5, 3};
}
inline const std::string FIXED_PREFIX = "[2020/07/04  9:05:03] ";

// What the process-wide console prints while the object lives.
class ConsoleText {
public:
    ConsoleText() { Logger::instance().getConsole().setOutput(output_); }
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;
    ~ConsoleText() { Logger::instance().getConsole().setOutput(std::cout); }
    std::string text() const { return output_.str(); }

private:
    std::ostringstream output_;
};

template <typename Function> void onFreshThread(Function&& function) {
    std::thread thread(std::forward<Function>(function));
    thread.join();
}

// A private logger (default masks, fixed clock) whose console reads from
// `input` and writes into `output`.
struct CapturedLogger {
    CapturedLogger() {
        logger.setClock(&fixedClock);
        logger.getConsole().setInput(input);
        logger.getConsole().setOutput(output);
    }
    Console& console() { return logger.getConsole(); }

    std::istringstream input;
    std::ostringstream output;
    Logger logger;
};

} // namespace Ormel::Core::Testing
