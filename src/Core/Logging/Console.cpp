#include "Core/Logging/Console.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"

namespace Ormel::Core {

namespace {

constexpr int PROGRESS_CELLS = 50;
// Wide enough to blank out a whole bar line ("[" 50 cells "]" "100 %").
constexpr std::size_t PROGRESS_LINE_WIDTH = 57;

void eraseLine(std::ostream& output) {
    output << std::string(PROGRESS_LINE_WIDTH, ' ') << '\r';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

// Leading blanks and "0" characters are skipped, the rest must be one whole
// signed integer in [0, choiceCount). A rest left empty by skipping zeros is
// the choice 0. Answers -1 for anything else.
int parseIndexAnswer(const std::string& line, int choiceCount) {
    std::size_t start = line.find_first_not_of(" 0");
    if (start == std::string::npos)
        return line.find('0') != std::string::npos && choiceCount > 0 ? 0 : -1;
    const char* first = line.data() + start;
    const char* last = line.data() + line.size();
    if (*first == '+' && last - first > 1 && first[1] >= '0' && first[1] <= '9')
        ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < 0 || value >= choiceCount)
        return -1;
    return value;
}

} // namespace

Console::Console(bool interactive, Logger& logger)
    : logger_(logger), input_(&std::cin), output_(&std::cout), interactive_(interactive) {}

Console::~Console() = default;

void Console::setInput(std::istream& input) {
    ThreadLock lock(mutex_);
    input_ = &input;
}

void Console::setOutput(std::ostream& output) {
    ThreadLock lock(mutex_);
    output_ = &output;
}

void Console::write(const std::string& text, int /*level*/) {
    ThreadLock lock(mutex_);
    if (progressShown_) {
        eraseLine(*output_);
        progressShown_ = false;
    }
    output_->write(text.data(), static_cast<std::streamsize>(text.size()));
    output_->flush();
    nothingWritten_.store(false, std::memory_order_relaxed);
}

void Console::setProgress(int percentage) {
    ThreadLock lock(mutex_);
    if ((logger_.getConsoleVerbose() & (1u << INFO)) == 0 || percentage == lastProgress_)
        return;
    lastProgress_ = percentage;
    if (percentage < 0) {
        eraseLine(*output_);
        output_->flush();
        return;
    }
    // Above 100 % the bar stays full rather than growing past its cells.
    const int filled = std::min(static_cast<int>(percentage / 100.0 * PROGRESS_CELLS), PROGRESS_CELLS);
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(PROGRESS_CELLS - filled), '_');
    char number[16];
    std::snprintf(number, sizeof number, "]%3d %%\r", percentage);
    bar += number;
    output_->write(bar.data(), static_cast<std::streamsize>(bar.size()));
    output_->flush();
    progressShown_ = true;
}

void Console::setProgressTitle(const std::string& /*title*/) {}

bool Console::readLine(std::string& line) {
    line.clear();
    // A console switched to non-interactive while a question waits reads
    // nothing: the question then takes its default like at the end of input.
    if (!isInteractive())
        return false;
    std::istream* input;
    {
        ThreadLock lock(mutex_);
        input = input_;
    }
    return static_cast<bool>(std::getline(*input, line));
}

bool Console::askYesNo(const std::string& question, bool defaultAnswer) {
    write(question, INFO);
    for (;;) {
        write(question + "(Y/N) ", INFO);
        std::string line;
        if (!readLine(line))
            return defaultAnswer;
        const char first = line.empty() ? '\0' : upper(line[0]);
        if (first == 'Y')
            return true;
        if (first == 'N')
            return false;
        write("invalid input", ERR);
    }
}

int Console::askChoice(const std::string& question, const std::vector<std::string>& answers,
                       int defaultAnswer) {
    write(question, INFO);
    std::string prompt = question + "(";
    for (std::size_t i = 0; i < answers.size() && i < 3; ++i)
        prompt += answers[i];
    prompt += ")";
    for (;;) {
        write(prompt, INFO);
        std::string line;
        if (!readLine(line))
            return defaultAnswer;
        const std::string answer = upperCased(line);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (upperCased(answers[i]) == answer)
                return static_cast<int>(i);
        }
        write("invalid input", ERR);
    }
}

int Console::askIndex(const std::string& question, const std::vector<std::string>& choices,
                      int defaultChoice) {
    write(question, INFO);
    for (std::size_t i = 0; i < choices.size(); ++i)
        logger_.print(INFO, " %d - %s\n", static_cast<int>(i), choices[i].c_str());
    std::string line;
    if (!readLine(line) || line.empty())
        return defaultChoice;
    const int index = parseIndexAnswer(line, static_cast<int>(choices.size()));
    return index >= 0 ? index : defaultChoice;
}

std::string Console::askString(const std::string& question, const std::string& defaultAnswer) {
    if (!question.empty())
        write(question, INFO);
    std::string line;
    if (!readLine(line))
        return defaultAnswer;
    return line;
}

std::string Console::askPathWithFilter(const std::string& question, const std::string& defaultPath,
                                       const std::string& /*filter*/) {
    return askString(question, defaultPath);
}

std::string Console::askPath(const std::string& question, const std::string& defaultPath,
                             const std::string& /*filter*/) {
    return askPathWithFilter(question, defaultPath, "");
}

void Console::printText(const std::string& text) {
    write(text, INFO);
}

} // namespace Ormel::Core
