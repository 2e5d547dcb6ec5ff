#include "Core/Text/TextConversions.h"

#include "Core/Text/StringUtils.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Ormel::Core {

namespace {

// The white space strtod and strtol skip in the "C" locale.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

bool isHexDigit(char c) {
    return digitValue(c) < 16;
}

// strtol in automatic base, range-checked against 32 bits. Returns the number of
// characters consumed (0 when nothing converts, as strtol leaves its end pointer
// at the start), or -1 on a range error.
long readAutoBaseInteger(std::string_view text, int& value) {
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos + 2 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
        isHexDigit(text[pos + 2])) {
        base = 16;
        pos += 2;
    } else if (pos < text.size() && text[pos] == '0') {
        base = 8;
    }
    const std::size_t digitsStart = pos;
    // Magnitude limit: 2^31 for a negative value, 2^31 - 1 otherwise.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    while (pos < text.size() && digitValue(text[pos]) < base) {
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(text[pos]));
        if (magnitude > limit) {
            overflow = true;
            magnitude = limit; // keeps the accumulator bounded on long inputs
        }
        ++pos;
    }
    if (pos == digitsStart)
        return 0;
    if (overflow)
        return -1;
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
    return static_cast<long>(pos);
}

// strtod without the locale: optional sign, then what from_chars reads in its
// general or hexadecimal form ("inf", "infinity" and "nan" included). Returns
// the number of characters consumed, 0 when nothing converts, -1 on overflow or
// underflow (a result that is not a normal number while the text is not zero).
long readCDouble(std::string_view text, double& value) {
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // from_chars takes a sign of its own: refuse a second one here.
    if (pos >= text.size() || text[pos] == '+' || text[pos] == '-')
        return 0;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    double magnitude = 0.0;
    std::from_chars_result result{begin, std::errc::invalid_argument};
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X') &&
        (isHexDigit(begin[2]) || (begin[2] == '.' && end - begin > 3 && isHexDigit(begin[3])))) {
        result = std::from_chars(begin + 2, end, magnitude, std::chars_format::hex);
    }
    if (result.ec == std::errc::invalid_argument)
        result = std::from_chars(begin, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range)
        return -1;
    if (magnitude != 0.0 && std::isfinite(magnitude) && magnitude < DBL_MIN)
        return -1; // subnormal: strtod reports the underflow
    value = negative ? -magnitude : magnitude;
    return static_cast<long>(result.ptr - text.data());
}

std::string groupDigits(std::string_view digits, char separator) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

// Groups the digits that follow an optional leading minus sign.
std::string groupSigned(std::string_view text, char separator) {
    if (!text.empty() && text[0] == '-')
        return "-" + groupDigits(text.substr(1), separator);
    return groupDigits(text, separator);
}


} // namespace

std::string integerToString(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool parseInteger(std::string_view text, int& out) {
    if (text.empty())
        return false;
    std::size_t skipped = 0;
    while (skipped < text.size() && (text[skipped] == ' ' || text[skipped] == '0'))
        ++skipped;
    const std::string_view rest = text.substr(skipped);
    int value = 0;
    const long consumed = readAutoBaseInteger(rest, value);
    if (consumed < 0)
        return false;
    if (static_cast<std::size_t>(consumed) != rest.size())
        return false; // trailing text, or nothing that converts (but an empty rest is 0)
    out = value;
    return true;
}

bool parseBoolean(std::string_view text, bool& out) {
    if (text == "0") {
        out = false;
        return true;
    }
    if (text == "1") {
        out = true;
        return true;
    }
    auto equalsUpper = [text](std::string_view upper) {
        if (text.size() != upper.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i])
                return false;
        }
        return true;
    };
    if (equalsUpper("TRUE")) {
        out = true;
        return true;
    }
    if (equalsUpper("FALSE")) {
        out = false;
        return true;
    }
    return false;
}

std::string doubleToString(double value) {
    if (std::isinf(value))
        return value < 0 ? "-1.#INF00" : "1.#INF00";
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    // Largest finite double: 309 integer digits, the point and six decimals.
    char buffer[DBL_MAX_10_EXP + 16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

bool parseDouble(std::string_view text, double& out) {
    if (text.empty())
        return false;
    double value = 0.0;
    const long consumed = readCDouble(text, value);
    if (consumed < 0)
        return false;
    const std::string_view rest = text.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        if (rest != "#INF00")
            return false;
        value = value < 0 ? -1e12 : 1e12;
    }
    out = value;
    return true;
}

std::string quoteEscaped(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool unquoteEscaped(std::string_view text, std::string& out) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    std::string inner(text.substr(1, text.size() - 2));
    replaceAll(inner, "\\\"", "\"");
    replaceAll(inner, "\\\\", "\\");
    out.swap(inner);
    return true;
}

std::string unquoteEscapedCopy(std::string_view text) {
    std::string result;
    unquoteEscaped(text, result);
    return result;
}

std::string formatInteger(int value, bool group, char separator) {
    const std::string text = integerToString(value);
    return group ? groupSigned(text, separator) : text;
}

std::string formatUnsigned(std::uint64_t value, bool group, char separator) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    return group ? groupDigits(text, separator) : std::string(text);
}

std::string formatDouble(double value, int width, bool group, char separator) {
    std::string text = doubleToString(value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        const std::size_t keep = point + static_cast<std::size_t>(width > 0 ? width : 0);
        if (keep < text.size())
            text.resize(keep);
    }
    if (!group)
        return text;
    const std::size_t integerEnd = text.find('.');
    std::string integerPart = groupSigned(std::string_view(text).substr(0, integerEnd), separator);
    if (integerEnd != std::string::npos)
        integerPart.append(text, integerEnd, std::string::npos);
    return integerPart;
}

} // namespace Ormel::Core
