#include "Core/Logging/Questions.h"

#include <cstdarg>
#include <cstdio>

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"

namespace Ormel::Core {

Console& getConsole() {
    return Logger::instance().getConsole();
}

void setInteractiveMode(bool interactive) {
    getConsole().setInteractive(interactive);
}

namespace detail {

std::string formatQuestion(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

bool askYesNoText(Console& console, const std::string& question, bool defaultAnswer) {
    if (console.isInteractive())
        return console.askYesNo(question, defaultAnswer);
    Logger& logger = console.getLogger();
    logger.print(INFO, "%s", question.c_str());
    logger.print(INFO, "default answer is %s\n", defaultAnswer ? "Yes" : "No");
    return defaultAnswer;
}

} // namespace detail

int askChoice(Console& console, const std::string& question, const std::vector<std::string>& answers,
              int defaultAnswer) {
    if (answers.size() < 3)
        throw Exception("Can't have less than three answers for this question : %s", "", "", 0,
                        question.c_str());
    if (console.isInteractive())
        return console.askChoice(question, answers, defaultAnswer);
    Logger& logger = console.getLogger();
    logger.print(INFO, "%s", question.c_str());
    const std::string& shown = answers[defaultAnswer == 0 ? 0 : defaultAnswer == 1 ? 1 : 2];
    logger.print(INFO, "default answer is %s\n", shown.c_str());
    return defaultAnswer;
}

int askChoice(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer) {
    return askChoice(getConsole(), question, answers, defaultAnswer);
}

int askIndex(Console& console, const std::string& question, const std::vector<std::string>& choices,
             int defaultChoice) {
    if (console.isInteractive())
        return console.askIndex(question, choices, defaultChoice);
    Logger& logger = console.getLogger();
    logger.print(INFO, "%s\n", question.c_str());
    for (std::size_t i = 0; i < choices.size(); ++i)
        logger.print(INFO, " %d - %s\n", static_cast<int>(i), choices[i].c_str());
    logger.print(INFO, "default choice is %d\n", defaultChoice);
    return defaultChoice;
}

int askIndex(const std::string& question, const std::vector<std::string>& choices, int defaultChoice) {
    return askIndex(getConsole(), question, choices, defaultChoice);
}

std::string askPath(Console& console, const std::string& question, const std::string& defaultPath,
                    const std::string& filter) {
    if (console.isInteractive())
        return console.askPath(question, defaultPath, filter);
    Logger& logger = console.getLogger();
    logger.print(INFO, "%s\n", question.c_str());
    logger.print(INFO, "default path is '%s'\n", defaultPath.c_str());
    return defaultPath;
}

std::string askPath(const std::string& question, const std::string& defaultPath, const std::string& filter) {
    return askPath(getConsole(), question, defaultPath, filter);
}

std::string askString(Console& console, const std::string& question, const std::string& defaultAnswer) {
    if (console.isInteractive())
        return console.askString(question, defaultAnswer);
    Logger& logger = console.getLogger();
    logger.print(INFO, "%s\n", question.c_str());
    logger.print(INFO, "default entry is '%s'\n", defaultAnswer.c_str());
    return defaultAnswer;
}

std::string askString(const std::string& question, const std::string& defaultAnswer) {
    return askString(getConsole(), question, defaultAnswer);
}

InteractiveModeSuspender::InteractiveModeSuspender(Console& console)
    : console_(console), wasInteractive_(console.isInteractive()) {
    if (wasInteractive_)
        console_.setInteractive(false);
}

InteractiveModeSuspender::~InteractiveModeSuspender() {
    if (wasInteractive_)
        console_.setInteractive(true);
}

} // namespace Ormel::Core
