#include "Core/Startup/CommandLine.h"

#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

enum { TEXT = 0, HELP = 1, OUT = 2, LEVEL = 3, VERBOSE = 4 };

const OptionDescriptor table[] = {
    {TEXT, 0, "", "", OptionArgument::None, "USAGE: tool [options]\n\nOptions:"},
    {HELP, 0, "h", "help", OptionArgument::None, "  -h, --help  \tPrint usage and exit."},
    {OUT, 0, "o", "out", OptionArgument::Required, "  -o, --out=FILE  \tWhere the result goes."},
    {LEVEL, 0, "l", "level", OptionArgument::Optional, "  -l, --level[=N]  \tHow much to say."},
    {VERBOSE, 0, "v", "verbose", OptionArgument::None, "  -v  \tSay more."},
    {TEXT, 0, "", "", OptionArgument::None, "\nExamples:\n  tool -v file\n"},
    {},
};

CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tool");
    return CommandLine(static_cast<int>(args.size()), args.data(), table);
}

struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    bool error;
    std::vector<int> given;
    std::string out;   // argument of --out ("-" when absent)
    std::string level; // argument of --level ("-" when absent)
    std::vector<std::string> nonOptions;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, ReadsOptionsAndNonOptions) {
    const ParseCase& c = GetParam();
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.hasError(), c.error);
    if (c.error)
        return;
    for (int index : {TEXT, HELP, OUT, LEVEL, VERBOSE}) {
        const bool expected = std::find(c.given.begin(), c.given.end(), index) != c.given.end();
        EXPECT_EQ(line.hasOption(index), expected) << "option " << index;
    }
    EXPECT_EQ(line.getOptionArgument(OUT, "-"), c.out);
    EXPECT_EQ(line.getOptionArgument(LEVEL, "-"), c.level);
    EXPECT_EQ(line.getNonOptions(), c.nonOptions);
    EXPECT_EQ(line.getNonOptionCount(), c.nonOptions.size());
    for (std::size_t i = 0; i < c.nonOptions.size(); ++i)
        EXPECT_EQ(line.getNonOption(i), c.nonOptions[i]);
    EXPECT_EQ(line.getNonOption(c.nonOptions.size()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Nothing", {}, false, {}, "-", "-", {}},
        ParseCase{"LongHelp", {"--help"}, false, {HELP}, "-", "-", {}},
        ParseCase{"ShortCluster", {"-hv"}, false, {HELP, VERBOSE}, "-", "-", {}},
        // Option parsing stops at the first non-option.
        ParseCase{"StopsAtNonOption", {"s.py", "--help", "-v"}, false, {}, "-", "-", {"s.py", "--help", "-v"}},
        ParseCase{"DoubleMinusEnds", {"-v", "--", "--help"}, false, {VERBOSE}, "-", "-", {"--help"}},
        ParseCase{"SingleMinusIsNonOption", {"-", "x"}, false, {}, "-", "-", {"-", "x"}},
        // Unknown options are filed under the text row's index, not errors.
        ParseCase{"UnknownLong", {"--foo", "s.py"}, false, {TEXT}, "-", "-", {"s.py"}},
        ParseCase{"UnknownShort", {"-x", "s.py"}, false, {TEXT}, "-", "-", {"s.py"}},
        // No abbreviations, no single-minus long options.
        ParseCase{"NoAbbreviation", {"--hel", "s.py"}, false, {TEXT}, "-", "-", {"s.py"}},
        // "-help" is the short options h, e (unknown) and l with "p" attached.
        ParseCase{"NoSingleMinusLong", {"-help"}, false, {HELP, TEXT, LEVEL}, "-", "p", {}},
        ParseCase{"RequiredAttached", {"--out=a.txt"}, false, {OUT}, "a.txt", "-", {}},
        ParseCase{"RequiredNext", {"--out", "a.txt", "s.py"}, false, {OUT}, "a.txt", "-", {"s.py"}},
        ParseCase{"RequiredShortAttached", {"-oa.txt"}, false, {OUT}, "a.txt", "-", {}},
        ParseCase{"RequiredShortNext", {"-vo", "a.txt"}, false, {VERBOSE, OUT}, "a.txt", "-", {}},
        ParseCase{"RequiredEmptyAttached", {"--out="}, false, {OUT}, "", "-", {}},
        ParseCase{"FirstOccurrenceWins", {"--out=1", "--out=2"}, false, {OUT}, "1", "-", {}},
        // An optional argument is only taken attached.
        ParseCase{"OptionalWithout", {"--level", "3"}, false, {LEVEL}, "-", "-", {"3"}},
        ParseCase{"OptionalAttached", {"--level=3"}, false, {LEVEL}, "-", "3", {}},
        ParseCase{"RequiredMissing", {"--out"}, true, {}, "", "", {}},
        ParseCase{"RequiredShortMissing", {"-o"}, true, {}, "", "", {}},
        ParseCase{"ArgumentRefused", {"--help=yes"}, true, {}, "", "", {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CommandLineUsage, LaysOutColumnsWithinTheWidth) {
    const std::string usage = CommandLine::formatUsage(table, 80);
    EXPECT_EQ(usage, "USAGE: tool [options]\n"
                     "\n"
                     "Options:\n"
                     "  -h, --help       Print usage and exit.\n"
                     "  -o, --out=FILE   Where the result goes.\n"
                     "  -l, --level[=N]  How much to say.\n"
                     "  -v               Say more.\n"
                     "\n"
                     "Examples:\n"
                     "  tool -v file\n");
}

TEST(CommandLineUsage, WrapsAndMovesANarrowLastColumn) {
    const OptionDescriptor narrow[] = {
        {1, 0, "", "a", OptionArgument::None, "  --a  \tone two three four five six"},
        {2, 0, "", "long-option-name", OptionArgument::None, "  --long-option-name  \tseven eight"},
        {},
    };
    // Width 40: the first column (22 wide) leaves less than half, so the last
    // column moves to lines of its own at mid-width and wraps there.
    EXPECT_EQ(CommandLine::formatUsage(narrow, 40), "  --a                 \n"
                                                    "                    one two three four\n"
                                                    "                    five six\n"
                                                    "  --long-option-name  \n"
                                                    "                    seven eight\n");
    // Width 80: side by side.
    EXPECT_EQ(CommandLine::formatUsage(narrow, 80), "  --a                 one two three four five six\n"
                                                    "  --long-option-name  seven eight\n");
}

TEST(CommandLineUsage, GoesToTheConsoleAtInfo) {
    std::ostringstream output;
    Console& console = Logger::instance().getConsole();
    console.setOutput(output);
    parse({}).printUsage();
    console.setOutput(std::cout);
    EXPECT_NE(output.str().find("USAGE: tool [options]"), std::string::npos);
    EXPECT_NE(output.str().find("-v               Say more."), std::string::npos);
}

} // namespace
} // namespace Ormel::Core
