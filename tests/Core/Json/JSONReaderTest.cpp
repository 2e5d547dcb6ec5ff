#include "Core/Json/JSONReader.h"
#include "Core/Exception.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Ormel::Core {
namespace {

using Kind = JSONReader::Kind;

TEST(JSONReaderTest, RefusesTextThatIsNotExactlyOneValue) {
    const char* const cases[] = {
        "",
        " \t\r\n",
        "nul",
        "tru",
        "nullx",
        "[1,]",
        "[,1]",
        "[1 2]",
        "[1,",
        "[",
        "{\"a\":1,}",
        "{\"a\":1,",
        "{\"a\" 1}",
        "{\"a\":}",
        "{a:1}",
        "{'a':1}",
        "01",
        "[01]",
        "-",
        "-a",
        "1.",
        "1.e5",
        ".5",
        "+1",
        "1e",
        "1e+",
        "\"unterminated",
        "\"raw\nline feed\"",
        "\"raw \x01 control\"",
        "\"bad \\x escape\"",
        "\"short \\u12\"",
        "\"not hex \\u12G4\"",
        "\"ends in \\",
        "\f1",
        "1\f",
        "\v[]",
        "1 2",
        "[] []",
        "undefined",
        "NaN",
    };
    for (const char* text : cases)
        EXPECT_FALSE(JSONReader::parse(text)) << '"' << text << '"';
    EXPECT_FALSE(JSONReader::parse(nullptr));
    EXPECT_FALSE(JSONReader::parseWide(nullptr));
}

TEST(JSONReaderTest, ReadsScalarsAndLiteralsInAnyCase) {
    struct Case {
        const char* text;
        Kind kind;
        double number;
        bool flag;
    };
    const Case cases[] = {
        {"true", JSONReader::KIND_BOOLEAN, 0, true},        {" TRUE ", JSONReader::KIND_BOOLEAN, 0, true},
        {"fAlSe", JSONReader::KIND_BOOLEAN, 0, false},      {"NuLl", JSONReader::KIND_NULL, 0, false},
        {"0", JSONReader::KIND_NUMBER, 0, false},           {"-12", JSONReader::KIND_NUMBER, -12, false},
        {"2.5E-1", JSONReader::KIND_NUMBER, 0.25, false},   {"1e3", JSONReader::KIND_NUMBER, 1000, false},
        {"1E+3", JSONReader::KIND_NUMBER, 1000, false},     {"0.5e0", JSONReader::KIND_NUMBER, 0.5, false},
        {"-0.125", JSONReader::KIND_NUMBER, -0.125, false}, {"1e-7", JSONReader::KIND_NUMBER, 1e-7, false},
        {"1e007", JSONReader::KIND_NUMBER, 1e7, false},
    };
    for (const auto& c : cases) {
        const auto value = JSONReader::parse(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->getKind(), c.kind) << c.text;
        if (c.kind == JSONReader::KIND_NUMBER) {
            EXPECT_EQ(value->getNumber(), c.number) << c.text;
        }
        if (c.kind == JSONReader::KIND_BOOLEAN) {
            EXPECT_EQ(value->getBoolean(), c.flag) << c.text;
        }
    }
}

// Decimal texts must give the nearest double, as any correct reader gives it;
// summing digit weights would not.
TEST(JSONReaderTest, NumbersAreTheNearestDouble) {
    const std::pair<const char*, double> cases[] = {
        {"0.1", 0.1},
        {"0.3", 0.3},
        {"0.7", 0.7},
        {"123456789.123456789", 123456789.123456789},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"2.2250738585072014E-308", 2.2250738585072014e-308},
        {"5e-324", 5e-324},
        {"9007199254740993", 9007199254740992.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.000000000000000000000000000001", 1e-30},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = JSONReader::parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->getNumber(), expected) << text;
    }
}

// Texts longer than 64 characters take another path through the reader; every
// character still counts. The last case lies just above the midpoint between
// 2^53 and 2^53 + 2, which only its final digit tells.
TEST(JSONReaderTest, LongNumberTextsAreReadWhole) {
    const std::string zeros(70, '0');
    const std::pair<std::string, double> cases[] = {
        {"1" + zeros, 1e70},
        {"-1" + zeros, -1e70},
        {"0." + zeros + "1", 1e-71},
        {"1." + zeros + "e5", 1e5},
        {"1." + zeros + "E-5", 1e-5},
        {"9007199254740993." + zeros + "1", 9007199254740994.0},
        {"9007199254740993." + zeros, 9007199254740992.0},
        {"2" + zeros + "e-70", 2.0},
    };
    for (const auto& [text, expected] : cases) {
        ASSERT_GT(text.size(), 64u);
        const auto value = JSONReader::parse(text.c_str());
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->getNumber(), expected) << text;
    }
}

TEST(JSONReaderTest, NumbersBeyondTheDoubleRangeSaturate) {
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        {"1e400", infinity}, {"-1e400", -infinity}, {"123.5e99999999999999999999", infinity},
        {"1e-400", 0.0},     {"0.00001e-320", 0.0}, {"-1e-99999999999999999999", -0.0},
        {"0e99999", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = JSONReader::parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->getNumber(), expected) << text;
        EXPECT_EQ(std::signbit(value->getNumber()), std::signbit(expected)) << text;
    }
    const auto minusZero = JSONReader::parse("-0");
    ASSERT_TRUE(minusZero);
    EXPECT_TRUE(std::signbit(minusZero->getNumber()));
}

TEST(JSONReaderTest, ReadsStringsAndTheirEscapes) {
    const std::pair<const char*, std::u16string> cases[] = {
        {"\"\"", u""},
        {"\"plain\"", u"plain"},
        {"\"a\\\"b\"", u"a\"b"},
        {"\"\\\\ \\/ \\b\\f\\n\\r\\t\"", u"\\ / \b\f\n\r\t"},
        {"\"\\u00e9\\u00C9\"", u"\u00e9\u00c9"},
        {"\"\\u0000\"", std::u16string(1, u'\0')},
        {"\"raw\ttab\"", u"raw\ttab"},
        // A surrogate pair stays the two code units it is.
        {"\"\\ud83d\\ude00\"", u"\U0001F600"},
        // UTF-8 is decoded: one character per code point, not per byte.
        {"\"caf\xc3\xa9\"", u"caf\u00e9"},
        {"\"\xe2\x82\xac \xf0\x9f\x98\x80\"", u"\u20ac \U0001F600"},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = JSONReader::parse(text);
        ASSERT_TRUE(value) << text;
        ASSERT_TRUE(value->isString()) << text;
        EXPECT_EQ(value->getString(), expected) << text;
    }
}

TEST(JSONReaderTest, MalformedUtf8GivesNoValue) {
    const char* const cases[] = {"\"\xc3\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
                                 "\"\xf0\x9f\x98\""};
    for (const char* text : cases)
        EXPECT_FALSE(JSONReader::parse(text)) << text;
}

TEST(JSONReaderTest, LoneSurrogatesGiveNoValue) {
    // No UTF-8 text stands for half a surrogate pair: such a string is refused
    // rather than handed on to fail in a later conversion.
    const char* const escaped[] = {"\"\\ud800\"", "\"\\udfff\"", "\"a\\ud83d\"", "\"\\ude00\\ud83d\"",
                                   "\"\\ud83d\\u0041\"", "{\"\\udc00\":1}", "[\"ok\", \"\\ud800x\"]"};
    for (const char* text : escaped)
        EXPECT_FALSE(JSONReader::parse(text)) << text;
    const std::u16string raw[] = {u"\"\xD800\"", u"\"x\xDC00\"", u"[\"\xDBFF\xDBFF\"]"};
    for (const std::u16string& text : raw)
        EXPECT_FALSE(JSONReader::parseWide(text.c_str()));
    // A pair written as escapes or raw units is one character.
    EXPECT_EQ(JSONReader::parse("\"\\udbff\\udfff\"")->getString(), u"\U0010FFFF");
    EXPECT_EQ(JSONReader::parseWide(u"\"\xD83D\xDE00\"")->getString(), u"\U0001F600");
}

TEST(JSONReaderTest, ReadsContainers) {
    const auto root = JSONReader::parse(" { \"list\" : [ 1 , \"two\" , [ ] , { } , null , true ] ,\n"
                                        "   \"empty\":[\t\r\n], \"nested\" : {\"x\":{\"y\":-1}} } ");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isObject());
    EXPECT_TRUE(root->hasChild(u"list"));
    EXPECT_FALSE(root->hasChild(u"lis"));
    EXPECT_EQ(root->child(u"missing"), nullptr);

    const auto& list = root->child(u"list")->getArray();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0]->getNumber(), 1.0);
    EXPECT_EQ(list[1]->getString(), u"two");
    EXPECT_TRUE(list[2]->isArray());
    EXPECT_TRUE(list[2]->getArray().empty());
    EXPECT_TRUE(list[3]->isObject());
    EXPECT_TRUE(list[3]->getObject().empty());
    EXPECT_TRUE(list[4]->isNull());
    EXPECT_TRUE(list[5]->getBoolean());
    EXPECT_TRUE(root->child(u"empty")->getArray().empty());
    EXPECT_EQ(root->child(u"nested")->child(u"x")->child(u"y")->getNumber(), -1.0);
    // Members of something that is no object do not exist.
    EXPECT_EQ(list[0]->child(u"x"), nullptr);
    EXPECT_FALSE(list[3]->hasChild(u""));
}

TEST(JSONReaderTest, MembersAreOrderedByCodeUnitsAndTheLastRepeatWins) {
    const auto root =
        JSONReader::parse("{\"b\":1, \"\xc3\xa9\":2, \"ab\":3, \"a\":4, \"Z\":5, \"b\":6, \"\":7}");
    ASSERT_TRUE(root);
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : root->getObject())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"", u"Z", u"a", u"ab", u"b", u"\u00e9"}));
    EXPECT_EQ(root->child(u"b")->getNumber(), 6.0);
}

TEST(JSONReaderTest, WideEntryReadsUtf16Text) {
    const auto root = JSONReader::parseWide(u"{\"\u00e9t\u00e9\": [\"\U0001F600\", 2]}");
    ASSERT_TRUE(root);
    const auto* summer = root->child(u"\u00e9t\u00e9");
    ASSERT_NE(summer, nullptr);
    EXPECT_EQ(summer->getArray()[0]->getString(), u"\U0001F600");
    EXPECT_FALSE(JSONReader::parseWide(u"[1] x"));
}

TEST(JSONReaderTest, AskingForAnotherKindThrows) {
    const auto root = JSONReader::parse("[1]");
    ASSERT_TRUE(root);
    try {
        root->getString();
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& error) {
        EXPECT_EQ(error.getMessage(), "JSON value is a array, not a string");
    }
    EXPECT_THROW(root->getObject(), ExceptionCore);
    EXPECT_THROW(root->getArray()[0]->getBoolean(), ExceptionCore);
    EXPECT_NO_THROW(root->getArray());
}

std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(JSONReaderTest, NestingIsBounded) {
    const int limit = JSONReader::MAX_NESTING;
    EXPECT_TRUE(JSONReader::parse(nested(limit, "[", "1", "]").c_str()));
    EXPECT_TRUE(JSONReader::parse(nested(limit, "{\"a\":", "1", "}").c_str()));
    EXPECT_TRUE(JSONReader::parse(nested(limit / 2, "[{\"a\":", "1", "}]").c_str()));
    EXPECT_FALSE(JSONReader::parse(nested(limit + 1, "[", "1", "]").c_str()));
    EXPECT_FALSE(JSONReader::parse(nested(limit + 1, "{\"a\":", "1", "}").c_str()));
    EXPECT_FALSE(JSONReader::parse(nested(limit / 2 + 1, "[{\"a\":", "1", "}]").c_str()));

    // Deep hostile text: no value, and no stack overflow.
    EXPECT_FALSE(JSONReader::parse(std::string(100000, '[').c_str()));
    EXPECT_FALSE(JSONReader::parse(nested(100000, "[", "", "]").c_str()));
    EXPECT_FALSE(JSONReader::parse(nested(100000, "{\"\":", "0", "}").c_str()));

    // Sibling containers do not add up to depth.
    std::string wide = "[";
    for (int i = 0; i < 2 * limit; ++i)
        wide += i ? ",[[]]" : "[[]]";
    wide += "]";
    const auto siblings = JSONReader::parse(wide.c_str());
    ASSERT_TRUE(siblings);
    EXPECT_EQ(siblings->getArray().size(), static_cast<size_t>(2 * limit));
}

} // namespace
} // namespace Ormel::Core
