#include "Core/Text/TextConversions.h"
#include "Core/Text/ListParsing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

// Every parser of the text forms, run on one text and its outcome rendered as
// text. Outputs start from a sentinel so that a failure which writes anything
// shows up in the rendering.
enum class Parser { Integer, Boolean, Double, Unquote, List, Call };

std::string renderDouble(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string renderItems(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += "<" + item + ">";
    return text;
}

std::pair<bool, std::string> runParser(Parser parser, const std::string& text) {
    switch (parser) {
    case Parser::Integer: {
        int out = 12345;
        const bool ok = parseInteger(text, out);
        return {ok, std::to_string(out)};
    }
    case Parser::Boolean: {
        // A bool has no spare value: run from both starting values.
        bool fromFalse = false;
        bool fromTrue = true;
        const bool ok = parseBoolean(text, fromFalse);
        EXPECT_EQ(parseBoolean(text, fromTrue), ok);
        if (fromFalse != fromTrue)
            return {ok, "untouched"};
        return {ok, fromFalse ? "true" : "false"};
    }
    case Parser::Double: {
        double out = -7.25;
        const bool ok = parseDouble(text, out);
        return {ok, renderDouble(out)};
    }
    case Parser::Unquote: {
        std::string out = "untouched";
        const bool ok = unquoteEscaped(text, out);
        EXPECT_EQ(unquoteEscapedCopy(text), ok ? out : "");
        return {ok, out};
    }
    case Parser::List: {
        std::vector<std::string> items{"pre"};
        const bool ok = parseListString(text, items);
        return {ok, renderItems(items)};
    }
    case Parser::Call: {
        std::vector<std::string> items{"pre"};
        std::string name = "?";
        const bool ok = parseCallString(text, items, &name);
        return {ok, name + ":" + renderItems(items)};
    }
    }
    return {false, ""};
}

struct ParserCase {
    Parser parser;
    std::string text;
    bool ok;
    std::string expected;
};

TEST(TextConversions, ParsersAcceptTheEngineFormsAndRefuseTheRest) {
    using P = Parser;
    const ParserCase cases[] = {
        // Integers: leading blanks and zeros skipped, then strtol in automatic base.
        {P::Integer, "42", true, "42"},
        {P::Integer, "  007", true, "7"},
        {P::Integer, "0", true, "0"},
        {P::Integer, "   ", true, "0"},
        {P::Integer, "000", true, "0"},
        {P::Integer, "-010", true, "-8"},
        {P::Integer, "09", true, "9"},
        {P::Integer, "-09", false, "12345"},
        {P::Integer, "-0x1F", true, "-31"},
        {P::Integer, "+5", true, "5"},
        {P::Integer, "0\t5", true, "5"},
        {P::Integer, "0x1F", false, "12345"},
        {P::Integer, "12abc", false, "12345"},
        {P::Integer, "5 ", false, "12345"},
        {P::Integer, "1 2", false, "12345"},
        {P::Integer, "", false, "12345"},
        {P::Integer, "-", false, "12345"},
        {P::Integer, "\t", false, "12345"},
        {P::Integer, "2147483647", true, "2147483647"},
        {P::Integer, "-2147483648", true, "-2147483648"},
        {P::Integer, "2147483648", false, "12345"},
        {P::Integer, "99999999999", false, "12345"},
        {P::Integer, "-99999999999999999999999999", false, "12345"},
        {P::Integer, "00000000000000000000000000001", true, "1"},
        // Booleans.
        {P::Boolean, "true", true, "true"},
        {P::Boolean, "TRUE", true, "true"},
        {P::Boolean, "True", true, "true"},
        {P::Boolean, "tRuE", true, "true"},
        {P::Boolean, "False", true, "false"},
        {P::Boolean, "1", true, "true"},
        {P::Boolean, "0", true, "false"},
        {P::Boolean, "yes", false, "untouched"},
        {P::Boolean, "01", false, "untouched"},
        {P::Boolean, " true", false, "untouched"},
        {P::Boolean, "", false, "untouched"},
        // Doubles, with the engine's infinity suffix.
        {P::Double, "2.5", true, "2.5"},
        {P::Double, "  -3.5", true, "-3.5"},
        {P::Double, "+.5", true, "0.5"},
        {P::Double, "1e3", true, "1000"},
        {P::Double, "1.", true, "1"},
        {P::Double, "0x10", true, "16"},
        {P::Double, "1.#INF00", true, "1e+12"},
        {P::Double, "-1.#INF00", true, "-1e+12"},
        {P::Double, "#INF00", true, "1e+12"},
        {P::Double, "-2#INF00", true, "-1e+12"},
        {P::Double, "inf", true, "inf"},
        {P::Double, "-Infinity", true, "-inf"},
        {P::Double, "1e308", true, "1e+308"},
        {P::Double, "2.5 ", false, "-7.25"},
        {P::Double, "1,5", false, "-7.25"},
        {P::Double, "12abc", false, "-7.25"},
        {P::Double, "1.#INF01", false, "-7.25"},
        {P::Double, "1.#INF00 ", false, "-7.25"},
        {P::Double, " #INF00", false, "-7.25"},
        {P::Double, "-#INF00", false, "-7.25"},
        {P::Double, "--1", false, "-7.25"},
        {P::Double, "+-1", false, "-7.25"},
        {P::Double, "0x-1", false, "-7.25"},
        {P::Double, "1e999", false, "-7.25"},
        {P::Double, "-1e999", false, "-7.25"},
        {P::Double, "1e999#INF00", false, "-7.25"},
        {P::Double, "1e-400", false, "-7.25"},
        {P::Double, "1e-310", false, "-7.25"},
        {P::Double, "", false, "-7.25"},
        {P::Double, " ", false, "-7.25"},
        // Quoted strings.
        {P::Unquote, "\"a\\\"b\\\\\"", true, "a\"b\\"},
        {P::Unquote, "\"\"", true, ""},
        {P::Unquote, "\"a\\\\b\"", true, "a\\b"},
        {P::Unquote, "\"", false, "untouched"},
        {P::Unquote, "abc", false, "untouched"},
        {P::Unquote, "\"abc", false, "untouched"},
        {P::Unquote, "abc\"", false, "untouched"},
        {P::Unquote, "", false, "untouched"},
        // Lists: items are appended after what the caller already holds.
        {P::List, "[a, \"b\", c]", true, "<pre><a><\"b\"><c>"},
        {P::List, "[]", true, "<pre>"},
        {P::List, "[ ]", true, "<pre><>"},
        {P::List, "[a,,b]", true, "<pre><a><b>"},
        {P::List, "[a, , b]", true, "<pre><a><><b>"},
        {P::List, "[a,]", true, "<pre><a>"},
        {P::List, "[,a]", true, "<pre><a>"},
        {P::List, "[a, (b, c)]", true, "<pre><a><(b, c)>"},
        {P::List, "[[1,2],[3,4]]", true, "<pre><[1,2]><[3,4]>"},
        {P::List, "[a, [b, (c, d)], e]", true, "<pre><a><[b, (c, d)]><e>"},
        {P::List, "[a, \"b, c\"]", true, "<pre><a><\"b, c\">"},
        {P::List, "[\"(\", b]", true, "<pre><\"(\"><b>"},
        {P::List, "[\"a\\\", b\"]", true, "<pre><\"a\\\", b\">"},
        {P::List, "[\"a\\\\\", b]", true, "<pre><\"a\\\\\"><b>"},
        {P::List, "x = [ 1 ,\t2\r\n] tail", true, "<pre><1><2>"},
        {P::List, "a, b", false, "<pre>"},
        {P::List, "[a, b", false, "<pre>"},
        {P::List, "a, b]", false, "<pre>"},
        {P::List, "]a[", false, "<pre>"},
        {P::List, "", false, "<pre>"},
        // Call-like texts.
        {P::Call, "DecimateParameters(1, 2)", true, "DecimateParameters:<pre><1><2>"},
        {P::Call, "f()", true, "f:<pre>"},
        {P::Call, "(1)", true, ":<pre><1>"},
        {P::Call, "Outer(Inner(1, 2), [3, 4], \"x)\")", true, "Outer:<pre><Inner(1, 2)><[3, 4]><\"x)\">"},
        {P::Call, "f(1", false, "?:<pre>"},
        {P::Call, ")f(", false, "?:<pre>"},
        {P::Call, "f", false, "?:<pre>"},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE("parser " + std::to_string(static_cast<int>(c.parser)) + " on '" + c.text + "'");
        const auto [ok, rendered] = runParser(c.parser, c.text);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(rendered, c.expected);
    }
}

// The parsers must agree with the C library read in the "C" locale (strtol
// limited to 32 bits, strtod) on arbitrary texts made of number-like pieces.
TEST(TextConversions, NumberParsersAgreeWithTheCLibraryInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const char* const pieces[] = {"0",  "1",  "7",  "9",   "8",   " ",   "-",   "+",    ".",      "e",
                                  "E",  "x",  "X",  "a",   "f",   "p",   "\t",  "inf",  "nan",    "#INF00",
                                  "00", "12", "0x", "1e5", "e-3", "999", "308", "1e-3", "4294967"};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pieceCount(0, 5);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = pieceCount(random); n > 0; --n)
            text += pieces[pick(random)];
        SCOPED_TRACE("'" + text + "'");

        // Integers.
        bool expectedOk = false;
        long expectedValue = 0;
        if (!text.empty()) {
            const std::size_t skipped = text.find_first_not_of(" 0");
            const char* rest = text.c_str() + (skipped == std::string::npos ? text.size() : skipped);
            char* end = nullptr;
            errno = 0;
            expectedValue = std::strtol(rest, &end, 0);
            expectedOk = errno != ERANGE && *end == '\0' &&
                         expectedValue >= std::numeric_limits<int>::min() &&
                         expectedValue <= std::numeric_limits<int>::max();
        }
        int value = -99;
        ASSERT_EQ(parseInteger(text, value), expectedOk);
        if (expectedOk) {
            ASSERT_EQ(value, expectedValue);
        }

        // Doubles.
        double expectedDouble = 0.0;
        expectedOk = false;
        if (!text.empty()) {
            char* end = nullptr;
            errno = 0;
            expectedDouble = std::strtod(text.c_str(), &end);
            expectedOk = errno != ERANGE;
            if (expectedOk && *end != '\0') {
                expectedOk = std::strcmp(end, "#INF00") == 0;
                expectedDouble = expectedDouble < 0 ? -1e12 : 1e12;
            }
        }
        double number = -99.0;
        ASSERT_EQ(parseDouble(text, number), expectedOk);
        if (expectedOk && std::isnan(expectedDouble)) {
            ASSERT_TRUE(std::isnan(number));
        } else if (expectedOk) {
            ASSERT_EQ(number, expectedDouble);
        }
    }
}

TEST(TextConversions, DoubleTextIsWhatPrintfWritesInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::vector<double> values = {
        0.0,      -0.0,       1.0,       -1.0,       0.5,       2.5,
        1e-7,     -1e-9,      0.0000005, 0.0000015,  0.0000025, 0.1234565,
        123.4565, 1e12,       -1e12,     1e15 + 0.3, 1e300,     -1.7976931348623157e308,
        4.9e-324, 3.14159265, 1.0 / 3.0, 2.0 / 3.0,  9.9999995, 999999.9999996};
    std::mt19937_64 random(77);
    for (int i = 0; i < 5000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
        values.push_back(
            std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -static_cast<int>(random() % 40)));
    }
    char expected[512];
    for (const double value : values) {
        std::snprintf(expected, sizeof expected, "%lf", value);
        ASSERT_EQ(doubleToString(value), expected) << renderDouble(value);
    }
    EXPECT_EQ(integerToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(integerToString(42), "42");
}

TEST(TextConversions, NonFiniteDoublesUseTheEngineFormsAndReadBack) {
    EXPECT_EQ(doubleToString(std::numeric_limits<double>::infinity()), "1.#INF00");
    EXPECT_EQ(doubleToString(-std::numeric_limits<double>::infinity()), "-1.#INF00");
    double value = 0;
    ASSERT_TRUE(parseDouble(doubleToString(-std::numeric_limits<double>::infinity()), value));
    EXPECT_EQ(value, -1e12);
    ASSERT_TRUE(parseDouble(doubleToString(std::numeric_limits<double>::quiet_NaN()), value));
    EXPECT_TRUE(std::isnan(value));
}

// The embedded interpreter may switch to a locale with a decimal comma: the
// engine's texts must not follow it.
TEST(TextConversions, NumbersIgnoreTheCurrentLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                        "fr_FR.utf8",  "de_DE",      "fr_FR"};
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    if (!found) {
        std::setlocale(LC_ALL, previous.c_str());
        // tools/setup installs one: in CI a missing locale is a failure.
        if (std::getenv("CI"))
            FAIL() << "no locale with a decimal comma is installed (tools/setup makes de_DE.UTF-8)";
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    double value = 0;
    const bool parsed = parseDouble("2.5", value);
    const bool commaRefused = !parseDouble("2,5", value) || value == 2.5;
    const std::string text = doubleToString(2.5);
    const std::string formatted = formatDouble(3.14159, 3, false, ' ');
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(commaRefused);
    EXPECT_EQ(text, "2.500000");
    EXPECT_EQ(formatted, "3.14");
}

TEST(TextConversions, QuotedStringsSurviveQuotingAndListParsing) {
    const std::string samples[] = {"",     "plain",  "a\"b\\", "\\",       "\"",        "ends with \\",
                                   "\\\"", "\\\\\"", "a, b",   "[x, (y)]", "C:\\dir\\", "\"quoted\""};
    EXPECT_EQ(quoteEscaped("a\"b\\"), "\"a\\\"b\\\\\"");
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample);
        const std::string quoted = quoteEscaped(sample);
        EXPECT_EQ(unquoteEscapedCopy(quoted), sample);
        // A quoted value ending with a backslash must still end its item.
        std::vector<std::string> items;
        ASSERT_TRUE(parseListString("[" + quoted + ", next]", items));
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(unquoteEscapedCopy(items[0]), sample);
        EXPECT_EQ(items[1], "next");
    }
}

TEST(TextConversions, NumbersForDisplay) {
    EXPECT_EQ(formatUnsigned(1234567, true, ' '), "1 234 567");
    EXPECT_EQ(formatUnsigned(18446744073709551615ull, true, ','), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatUnsigned(18446744073709551615ull, false, ','), "18446744073709551615");
    EXPECT_EQ(formatUnsigned(0, true, ','), "0");
    EXPECT_EQ(formatInteger(1234567, true, ','), "1,234,567");
    EXPECT_EQ(formatInteger(123456, true, ','), "123,456");
    EXPECT_EQ(formatInteger(-42, false, ','), "-42");
    EXPECT_EQ(formatInteger(-1234, true, ','), "-1,234");
    EXPECT_EQ(formatInteger(-123456, true, ','), "-123,456");
    EXPECT_EQ(formatInteger(1234567, false, ','), "1234567");
    EXPECT_EQ(formatDouble(3.14159, 2, false, ' '), "3.1");
    EXPECT_EQ(formatDouble(3.14159, 1, false, ' '), "3.");
    EXPECT_EQ(formatDouble(3.14159, 7, false, ' '), "3.141590");
    EXPECT_EQ(formatDouble(3.14159, 40, false, ' '), "3.141590");
    EXPECT_EQ(formatDouble(-1234.5, 3, false, ' '), "-1234.50");
    EXPECT_EQ(formatDouble(-1234567.5, 2, true, ' '), "-1 234 567.5");
}

} // namespace
} // namespace Ormel::Core
