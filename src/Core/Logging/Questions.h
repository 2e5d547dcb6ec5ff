#pragma once
// Questions the engine puts to the user. When the console is interactive they
// are asked there; otherwise the question and the default are logged at INFO
// and the default is taken, so scripts never wait for input.
//
// Each question has a form that asks the process-wide console and a form that
// takes the console to ask as its first argument.

#include <string>
#include <vector>

#include "Core/Logging/Console.h"

namespace Ormel::Core {

// The process-wide console (the one of Logger::instance()).
Console& getConsole();

// Sets the interactive flag of the process-wide console.
void setInteractiveMode(bool interactive);

namespace detail {
std::string formatQuestion(const char* format, ...);
bool askYesNoText(Console& console, const std::string& question, bool defaultAnswer);
} // namespace detail

// The question is formatted printf-style from format and args (pass C
// strings, not std::string).
template <typename... Args>
bool askYesNo(Console& console, const char* format, bool defaultAnswer, Args... args) {
    return detail::askYesNoText(console, detail::formatQuestion(format, args...), defaultAnswer);
}
template <typename... Args> bool askYesNo(const char* format, bool defaultAnswer, Args... args) {
    return askYesNo(getConsole(), format, defaultAnswer, args...);
}

// One of at least three answers (else Ormel::Exception "Can't have less than
// three answers for this question : " and the question); answers its index.
int askChoice(Console& console, const std::string& question, const std::vector<std::string>& answers,
              int defaultAnswer);
int askChoice(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer);

// A numbered choice; answers the chosen index.
int askIndex(Console& console, const std::string& question, const std::vector<std::string>& choices,
             int defaultChoice);
int askIndex(const std::string& question, const std::vector<std::string>& choices, int defaultChoice);

std::string askPath(Console& console, const std::string& question, const std::string& defaultPath,
                    const std::string& filter);
std::string askPath(const std::string& question, const std::string& defaultPath, const std::string& filter);

std::string askString(Console& console, const std::string& question, const std::string& defaultAnswer);
std::string askString(const std::string& question, const std::string& defaultAnswer);

// While it lives, questions take their defaults: makes a console that was
// interactive non-interactive, and interactive again when destroyed.
class InteractiveModeSuspender {
public:
    explicit InteractiveModeSuspender(Console& console = getConsole());
    InteractiveModeSuspender(const InteractiveModeSuspender&) = delete;
    InteractiveModeSuspender& operator=(const InteractiveModeSuspender&) = delete;
    ~InteractiveModeSuspender();

private:
    Console& console_;
    bool wasInteractive_;
};

} // namespace Ormel::Core
