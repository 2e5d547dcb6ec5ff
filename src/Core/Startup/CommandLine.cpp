// Option parsing and the usage layout.

#include "Core/Startup/CommandLine.h"

#include "Core/Logging/Log.h"

#include <algorithm>
#include <cstring>

namespace Ormel::Core {

namespace {

constexpr std::size_t USAGE_WIDTH = 80;

bool isEnd(const OptionDescriptor& row) {
    return row.shortNames == nullptr && row.longName == nullptr;
}

bool isTextRow(const OptionDescriptor& row) {
    return row.shortNames != nullptr && row.longName != nullptr && row.shortNames[0] == '\0' &&
           row.longName[0] == '\0';
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Breaks the text into lines of at most `width` characters, at blanks where
// it can; a word longer than the width is cut.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    width = std::max<std::size_t>(width, 1);
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) {
            lines.push_back(rest.substr(0, width));
            rest.erase(0, width);
        } else {
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut + 1);
        }
    }
    lines.push_back(rest);
    return lines;
}

} // namespace

CommandLine::CommandLine(int argc, const char* const* argv, const OptionDescriptor* table) : table_(table) {
    for (const OptionDescriptor* row = table_; !isEnd(*row); ++row) {
        if (isTextRow(*row)) {
            unknownIndex_ = row->index;
            break;
        }
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    parse(args);
}

const OptionDescriptor* CommandLine::findLong(const std::string& name) const {
    for (const OptionDescriptor* row = table_; !isEnd(*row); ++row)
        if (row->longName != nullptr && row->longName[0] != '\0' && name == row->longName)
            return row;
    return nullptr;
}

const OptionDescriptor* CommandLine::findShort(char name) const {
    for (const OptionDescriptor* row = table_; !isEnd(*row); ++row)
        if (row->shortNames != nullptr && std::strchr(row->shortNames, name) != nullptr && name != '\0')
            return row;
    return nullptr;
}

void CommandLine::addUnknown(const std::string& /*text*/) {
    occurrences_.push_back(Occurrence{unknownIndex_, false, {}});
}

void CommandLine::parse(const std::vector<std::string>& args) {
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
            const std::size_t equal = arg.find('=');
            const std::string name = arg.substr(2, equal == std::string::npos ? std::string::npos : equal - 2);
            const OptionDescriptor* row = findLong(name);
            if (row == nullptr) {
                addUnknown(arg);
                continue;
            }
            Occurrence occurrence{row->index, false, {}};
            if (equal != std::string::npos) {
                if (row->argument == OptionArgument::None) {
                    printError("Option '--%s' does not take an argument\n", name.c_str());
                    error_ = true;
                    return;
                }
                occurrence.hasArgument = true;
                occurrence.argument = arg.substr(equal + 1);
            } else if (row->argument == OptionArgument::Required) {
                if (i + 1 >= args.size()) {
                    printError("Option '--%s' requires an argument\n", name.c_str());
                    error_ = true;
                    return;
                }
                occurrence.hasArgument = true;
                occurrence.argument = args[++i];
            }
            occurrences_.push_back(occurrence);
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            for (std::size_t c = 1; c < arg.size(); ++c) {
                const OptionDescriptor* row = findShort(arg[c]);
                if (row == nullptr) {
                    addUnknown(std::string("-") + arg[c]);
                    continue;
                }
                Occurrence occurrence{row->index, false, {}};
                if (row->argument != OptionArgument::None) {
                    if (c + 1 < arg.size()) {
                        occurrence.hasArgument = true;
                        occurrence.argument = arg.substr(c + 1);
                    } else if (row->argument == OptionArgument::Required) {
                        if (i + 1 >= args.size()) {
                            printError("Option '-%c' requires an argument\n", arg[c]);
                            error_ = true;
                            return;
                        }
                        occurrence.hasArgument = true;
                        occurrence.argument = args[++i];
                    }
                    occurrences_.push_back(occurrence);
                    break;
                }
                occurrences_.push_back(occurrence);
            }
            continue;
        }
        break;
    }
    nonOptions_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
}

bool CommandLine::hasOption(int index) const {
    return std::any_of(occurrences_.begin(), occurrences_.end(),
                       [index](const Occurrence& occurrence) { return occurrence.index == index; });
}

std::string CommandLine::getOptionArgument(int index, const std::string& defaultValue) const {
    for (const Occurrence& occurrence : occurrences_)
        if (occurrence.index == index)
            return occurrence.hasArgument ? occurrence.argument : defaultValue;
    return defaultValue;
}

std::string CommandLine::getNonOption(std::size_t i) const {
    return i < nonOptions_.size() ? nonOptions_[i] : std::string();
}

std::string CommandLine::formatUsage(const OptionDescriptor* table, std::size_t width) {
    // Every help text broken into lines, and each line into its columns at "\t".
    std::vector<std::vector<std::string>> lines;
    for (const OptionDescriptor* row = table; !isEnd(*row); ++row) {
        if (row->help == nullptr)
            continue;
        std::string help = row->help;
        if (!help.empty() && help.back() == '\n')
            help.pop_back();
        for (const std::string& line : split(help, '\n'))
            lines.push_back(split(line, '\t'));
    }

    std::string out;
    for (std::size_t first = 0; first < lines.size();) {
        if (lines[first].size() == 1) {
            out += lines[first][0] + "\n";
            ++first;
            continue;
        }
        // A run of lines with columns shares the column widths.
        std::size_t last = first;
        std::vector<std::size_t> widths;
        while (last < lines.size() && lines[last].size() > 1) {
            const std::vector<std::string>& cells = lines[last];
            if (widths.size() < cells.size() - 1)
                widths.resize(cells.size() - 1, 0);
            for (std::size_t c = 0; c + 1 < cells.size(); ++c)
                widths[c] = std::max(widths[c], cells[c].size());
            ++last;
        }
        std::size_t lead = 0;
        for (std::size_t w : widths)
            lead += w;
        // The last column keeps at least half of the width: when the other
        // columns leave less, it moves below them, starting at mid-width.
        const bool ownLine = lead > width / 2;
        const std::size_t indent = ownLine ? width / 2 : lead;
        for (std::size_t l = first; l < last; ++l) {
            const std::vector<std::string>& cells = lines[l];
            std::string head;
            for (std::size_t c = 0; c + 1 < cells.size(); ++c)
                head += cells[c] + std::string(widths[c] - cells[c].size(), ' ');
            std::vector<std::string> text = wrap(cells.back(), width - indent);
            if (ownLine) {
                out += head + "\n";
                for (const std::string& piece : text)
                    out += std::string(indent, ' ') + piece + "\n";
            } else {
                head.resize(indent, ' ');
                out += head + text[0] + "\n";
                for (std::size_t t = 1; t < text.size(); ++t)
                    out += std::string(indent, ' ') + text[t] + "\n";
            }
        }
        first = last;
    }
    return out;
}

void CommandLine::printUsage() const {
    const std::string usage = formatUsage(table_, USAGE_WIDTH);
    std::size_t start = 0;
    while (start < usage.size()) {
        std::size_t end = usage.find('\n', start);
        end = end == std::string::npos ? usage.size() : end + 1;
        printUsageText(usage.data() + start, static_cast<int>(end - start));
        start = end;
    }
}

void CommandLine::printUsageText(const char* text, int length) {
    printInfo("%.*s", length, text);
}

} // namespace Ormel::Core
