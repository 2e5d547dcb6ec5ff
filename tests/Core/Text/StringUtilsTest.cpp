#include "Core/Text/StringUtils.h"
#include "Core/Text/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += "<" + piece + ">";
    return text;
}

TEST(StringUtils, SplitCutsAtAnySeparator) {
    struct Case {
        std::string text;
        std::string separators;
        bool keepEmpty;
        std::string expected;
    };
    const Case cases[] = {
        {"a;;b", ";", true, "<a><><b>"},
        {"a;;b", ";", false, "<a><b>"},
        {"", ";", true, "<>"},
        {"", ";", false, ""},
        {"a;b,c", ";,", true, "<a><b><c>"},
        {";a;", ";", true, "<><a><>"},
        {";a;", ";", false, "<a>"},
        {"abc", ";", false, "<abc>"},
        {"a/b\\c", "/\\", true, "<a><b><c>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces{"stale"};
        split(c.text, c.separators, pieces, c.keepEmpty);
        EXPECT_EQ(joined(pieces), c.expected);
    }
}

TEST(StringUtils, TrimRemovesOnlyTheEnds) {
    EXPECT_EQ(trim(" \tx \t", " \t"), "x");
    EXPECT_EQ(trim("   ", " "), "");
    EXPECT_EQ(trim("", " "), "");
    EXPECT_EQ(trim(" a b ", " "), "a b");
    EXPECT_EQ(trim("xxaxx", "x"), "a");
    EXPECT_EQ(trim("abc", ""), "abc");
}

TEST(StringUtils, CaseAndIdentifiers) {
    const std::pair<std::string, std::string> words[] = {
        {"AutoTessellateMaxSag", "Auto Tessellate Max Sag"},
        {"ThreadCount", "Thread Count"},
        {"UVChannel", "UV Channel"},
        {"enableUndo", "Enable Undo"},
        {"Vector3D", "Vector 3D"},
        {"Max2Faces", "Max 2 Faces"},
        {"XML", "XML"},
        {"parseXMLFile", "Parse XML File"},
        {"a", "A"},
    };
    for (const auto& [name, expected] : words)
        EXPECT_EQ(separateWords(name, ' '), expected) << name;
    EXPECT_EQ(separateWords("UVChannel", '_'), "UV_Channel");

    EXPECT_EQ(toSentenceCase("hello. world? yes! no.  two"), "Hello. World? Yes! No.  two");
    EXPECT_EQ(toSentenceCase("a.b"), "A.b");
    EXPECT_EQ(toSentenceCase("x.yz e.g. ok"), "X.yz e.g. Ok");
    EXPECT_EQ(toSentenceCase(""), "");
    EXPECT_EQ(toUpper("abc-Def_9\xC3\xA9"), "ABC-DEF_9\xC3\xA9");

    const std::pair<std::string, std::string> identifiers[] = {
        {"3D model", "_3D_model"}, {"abc", "abc"},     {"", "_"},
        {"_x-y", "_x_y"},          {"a.b c", "a_b_c"}, {"\xC3\xA9t\xC3\xA9", "___t__"},
    };
    for (const auto& [text, expected] : identifiers) {
        std::string identifier = text;
        toIdentifier(identifier);
        EXPECT_EQ(identifier, expected) << text;
    }

    EXPECT_EQ(replaceNonAscii("caf\xC3\xA9!"), "caf__!");
    EXPECT_TRUE(isAscii(""));
    EXPECT_TRUE(isAscii("plain text\x7F"));
    EXPECT_FALSE(isAscii("caf\xC3\xA9"));
}

TEST(StringUtils, XmlEscapes) {
    const std::pair<std::string, std::string> escapes[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"it's > 1", "it's &gt; 1"},
        {"\xC3\xA9", "&#x00e9;"},           // two-byte sequence
        {"\xE2\x82\xAC", "&#x20ac;"},       // three-byte sequence
        {"\xF0\x9F\x98\x80", "&#x1f600;"},  // beyond U+FFFF: as many digits as needed
        {"x\xA9y", "x&#xfffd;y"},           // stray continuation byte
        {"\xC3", "&#xfffd;"},               // cut by the end of the text
        {"\xE2\x82z", "&#xfffd;&#xfffd;z"}, // cut by a plain byte, which stays
        {"\xFFok", "&#xfffd;ok"},           // not a lead byte
    };
    for (const auto& [text, expected] : escapes)
        EXPECT_EQ(xmlEscape(text), expected) << expected;

    EXPECT_EQ(xmlUnescape("&amp;lt;"), "&lt;");
    EXPECT_EQ(xmlUnescape("&lt;a&gt; &quot;b&quot; &amp; c"), "<a> \"b\" & c");
    const std::string ascii = "<tag attr=\"v&amp;\">it's &lt;text&gt;</tag>";
    EXPECT_EQ(xmlUnescape(xmlEscape(ascii)), ascii);

    EXPECT_EQ(escapeBackslashes("C:\\dir\\"), "C:\\\\dir\\\\");
}

TEST(StringUtils, Base64FollowsTheStandardVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encode(bytes.data(), bytes.size()), text);
        const std::vector<std::uint8_t> decoded = base64Decode(text);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes) << text;
    }
    const std::uint8_t high[] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(base64Encode(high, 3), "+/+/");

    // Decoding stops at padding or any character outside the alphabet; a final
    // group of 2 or 3 characters still gives its bytes, a lone one nothing.
    const std::pair<std::string, std::string> partial[] = {
        {"YWJj\nYWJj", "abc"}, {"YWI", "ab"}, {"YQ", "a"}, {"YWJjY", "abc"}, {"YQ==YWJj", "a"}, {"", ""},
    };
    for (const auto& [text, bytes] : partial) {
        const std::vector<std::uint8_t> decoded = base64Decode(text);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes) << text;
    }

    std::mt19937 random(5);
    for (std::size_t length = 0; length < 40; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        EXPECT_EQ(base64Decode(base64Encode(bytes.data(), bytes.size())), bytes) << length;
    }
}

TEST(StringUtils, HexadecimalBytes) {
    const std::uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(bytesToHex(bytes, 2, ":"), "0a:ff");
    EXPECT_EQ(bytesToHex(bytes, 2, ""), "0aff");
    EXPECT_EQ(bytesToHex(bytes, 0, ":"), "");
    EXPECT_EQ(bytesToHex(bytes, 1, ", "), "0a");

    struct Case {
        std::string text;
        std::size_t maxCount;
        std::string separator;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"0A:FF", 8, ":", {0x0A, 0xFF}},
        {"0a:ff:10", 2, ":", {0x0A, 0xFF}}, // maxCount bounds the output
        {"0aff10", 8, "", {0x0A, 0xFF, 0x10}},
        {"0a:f", 8, ":", {0x0A}},     // a half pair is not read
        {"0a:zz:10", 8, ":", {0x0A}}, // reading stops at a non-hexadecimal pair
        {"", 8, ":", {}},
        {"01, 02, 03", 8, ", ", {0x01, 0x02, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint8_t out[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        const std::size_t count = hexToBytes(c.text, out, c.maxCount, c.separator);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + count), c.expected);
        EXPECT_EQ(out[count], 0x55); // nothing written past the bytes read
    }
}

TEST(StringUtils, Utf8AndUtf16ConvertBothWays) {
    const std::pair<std::string, std::u16string> valid[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00e9"},
        {"\xE2\x82\xAC 5", u"\u20ac 5"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
    };
    for (const auto& [utf8, utf16] : valid) {
        EXPECT_EQ(utf8ToWide(utf8), utf16) << utf8;
        EXPECT_EQ(wideToUtf8(utf16), utf8) << utf8;
    }

    const std::string invalidUtf8[] = {
        "\x80",             // continuation byte first
        "a\xC3",            // cut by the end
        "\xC3(",            // missing continuation
        "\xC0\xAF",         // overlong
        "\xE0\x80\xAF",     // overlong
        "\xED\xA0\x80",     // a surrogate written as UTF-8
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xFF",
    };
    for (const std::string& text : invalidUtf8) {
        try {
            utf8ToWide(text);
            ADD_FAILURE() << "accepted invalid UTF-8 of " << text.size() << " bytes";
        } catch (const std::range_error& error) {
            EXPECT_STREQ(error.what(), "bad conversion");
        }
    }
    const std::u16string invalidUtf16[] = {std::u16string(1, char16_t(0xD800)),
                                           std::u16string(1, char16_t(0xDC00)),
                                           std::u16string{char16_t(0xD800), u'a'}};
    for (const std::u16string& text : invalidUtf16)
        EXPECT_THROW(wideToUtf8(text), std::range_error);

    // Every character of the basic plane and a sample beyond it go round trip.
    std::u16string all;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += static_cast<char16_t>(c);
    all += u"\U00010000\U0001F600\U0010FFFF";
    EXPECT_EQ(utf8ToWide(wideToUtf8(all)), all);
}

} // namespace
} // namespace Ormel::Core
