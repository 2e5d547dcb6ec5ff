#pragma once
// The console program's arguments read against its option table: which
// options were given, their arguments, the arguments that are not options,
// and the usage text printed from the table's help texts.
//
// Parsing stops at the first argument that is not an option (it and all that
// follow are non-options, even when they begin with "-"), long options need
// their full name after two minus signs, a single minus starts short options,
// and "--" alone ends the options. Options the table does not know are no
// error: they are filed under the index of the table's first text row.

#include <cstddef>
#include <string>
#include <vector>

namespace Ormel::Core {

// What an option accepts after it.
enum class OptionArgument {
    None,     // nothing; "--name=value" is an error
    Optional, // only attached: "--name=value" or "-xvalue"
    Required, // attached, or the next argument
};

// One row of an option table. A row whose short and long names are both ""
// is a text row that only adds its help text to the usage; the table ends
// with a row whose names are both null (OptionDescriptor{}).
struct OptionDescriptor {
    int index = 0;
    int type = 0;
    const char* shortNames = nullptr; // each character is one short option
    const char* longName = nullptr;
    OptionArgument argument = OptionArgument::None;
    const char* help = nullptr;
};

class CommandLine {
public:
    // argv[0], the program name, is skipped. The table must outlive the object.
    CommandLine(int argc, const char* const* argv, const OptionDescriptor* table);

    bool hasError() const { return error_; }
    bool hasOption(int index) const;
    // The argument of the option's first occurrence, or `defaultValue` when
    // the option was not given or came without one.
    std::string getOptionArgument(int index, const std::string& defaultValue) const;
    std::size_t getNonOptionCount() const { return nonOptions_.size(); }
    // The i-th non-option, counted from 0; empty beyond the last.
    std::string getNonOption(std::size_t i) const;
    const std::vector<std::string>& getNonOptions() const { return nonOptions_; }

    // The table's help texts laid out within 80 columns and sent to the log.
    void printUsage() const;
    // The usage as printUsage lays it out, for a given line width.
    static std::string formatUsage(const OptionDescriptor* table, std::size_t width);
    // Writes `length` characters of `text` to the log at INFO ("%.*s").
    static void printUsageText(const char* text, int length);

private:
    struct Occurrence {
        int index;
        bool hasArgument;
        std::string argument;
    };

    void parse(const std::vector<std::string>& args);
    const OptionDescriptor* findLong(const std::string& name) const;
    const OptionDescriptor* findShort(char name) const;
    void addUnknown(const std::string& text);

    const OptionDescriptor* table_;
    int unknownIndex_ = 0;
    std::vector<Occurrence> occurrences_;
    std::vector<std::string> nonOptions_;
    bool error_ = false;
};

} // namespace Ormel::Core
