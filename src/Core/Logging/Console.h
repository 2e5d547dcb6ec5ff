#pragma once
// The text console: prints the log messages its mask accepts, draws a
// one-line progress bar and puts questions to the user when interactive.
// Input and output default to the process's standard streams.

#include <atomic>
#include <ios>
#include <string>
#include <vector>

#include "Core/Threads/Mutex.h"

namespace Ormel::Core {

class Logger;

class Console : public ThreadSafe {
public:
    // logger: the owner whose console mask gates the progress bar and through
    // which askIndex logs its choices.
    Console(bool interactive, Logger& logger);
    ~Console() override;

    // Blanks out a shown progress bar, then prints the text unchanged and
    // flushes. The level is not used.
    virtual void write(const std::string& text, int level);
    // Draws a 50-cell bar when the console mask accepts INFO and the value
    // changed; a negative percentage erases the line.
    virtual void setProgress(int percentage);
    virtual void setProgressTitle(const std::string& title);
    // The questions below read from the input only when interactive. At the
    // end of the input they take their default instead of asking again.
    virtual bool askYesNo(const std::string& question, bool defaultAnswer);
    virtual int askChoice(const std::string& question, const std::vector<std::string>& answers,
                          int defaultAnswer);
    virtual int askIndex(const std::string& question, const std::vector<std::string>& choices,
                         int defaultChoice);
    virtual std::string askString(const std::string& question, const std::string& defaultAnswer);
    virtual std::string askPathWithFilter(const std::string& question, const std::string& defaultPath,
                                          const std::string& filter);
    virtual std::string askPath(const std::string& question, const std::string& defaultPath,
                                const std::string& filter);
    virtual void printText(const std::string& text);
    virtual bool isInteractive() const { return interactive_.load(std::memory_order_relaxed); }
    // True until the first write; the logger prefixes that first text.
    virtual bool hasWrittenNothing() const { return nothingWritten_.load(std::memory_order_relaxed); }

    void setInteractive(bool interactive) { interactive_.store(interactive, std::memory_order_relaxed); }

    // Where the console reads answers and writes text (std::cin and std::cout
    // by default); the streams must outlive their use.
    void setInput(std::istream& input);
    void setOutput(std::ostream& output);

    Logger& getLogger() const { return logger_; }

private:
    // Reads one line without its "\n"; false when the input has ended.
    bool readLine(std::string& line);

    // The process-wide console may be made (and write) during static
    // initialisation: this makes sure the standard streams exist by then.
    std::ios_base::Init streamsReady_;
    Logger& logger_;
    std::istream* input_;
    std::ostream* output_;
    int lastProgress_ = 0;
    bool progressShown_ = false;
    std::atomic<bool> interactive_;
    std::atomic<bool> nothingWritten_{true};
};

} // namespace Ormel::Core
