#include "Core/Text/StringUtils.h"

#include <stdexcept>

namespace Ormel::Core {

namespace {

bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiAlpha(char c) {
    return isAsciiUpper(c) || isAsciiLower(c);
}
char asciiUpper(char c) {
    return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c) {
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexValue(char c) {
    if (isAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}


const char* const hexDigits = "0123456789abcdef";

void appendCharacterReference(std::string& out, std::uint32_t codePoint) {
    // At least four digits, more for characters beyond U+FFFF.
    char digits[8];
    int count = 0;
    do {
        digits[count++] = hexDigits[codePoint & 0xF];
        codePoint >>= 4;
    } while (codePoint != 0 || count < 4);
    out += "&#x";
    while (count > 0)
        out += digits[--count];
    out += ';';
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

[[noreturn]] void badConversion() {
    throw std::range_error("bad conversion");
}

} // namespace

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
}

std::string toUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = asciiUpper(c);
    return upper;
}

void split(std::string_view text, std::string_view separators, std::vector<std::string>& pieces,
           bool keepEmpty) {
    pieces.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find_first_of(separators, start);
        const std::size_t end = cut == std::string_view::npos ? text.size() : cut;
        if (keepEmpty || end > start)
            pieces.emplace_back(text.substr(start, end - start));
        if (cut == std::string_view::npos)
            break;
        start = cut + 1;
    }
}

std::string trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

std::string separateWords(std::string_view text, char separator) {
    std::string words;
    if (text.empty())
        return words;
    words.reserve(text.size() + text.size() / 2);
    auto isCapital = [](char c) { return isAsciiUpper(c) || isAsciiDigit(c); };
    words += asciiUpper(text[0]);
    bool previousCapital = isCapital(text[0]);
    bool previousStartedWord = true; // the first character starts the first word
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const bool capital = isCapital(c);
        bool startsWord = false;
        if (capital && !previousCapital) {
            words += separator;
            startsWord = true;
        } else if (!capital && previousCapital && !previousStartedWord) {
            // The last capital of an acronym starts the next word: UVChannel.
            words.insert(words.size() - 1, 1, separator);
        }
        words += c;
        previousCapital = capital;
        previousStartedWord = startsWord;
    }
    return words;
}

std::string toSentenceCase(std::string_view text) {
    std::string sentence(text);
    if (sentence.empty())
        return sentence;
    sentence[0] = asciiUpper(sentence[0]);
    for (std::size_t i = 2; i < sentence.size(); ++i) {
        const char end = text[i - 2];
        if (text[i - 1] == ' ' && (end == '.' || end == '?' || end == '!'))
            sentence[i] = asciiUpper(sentence[i]);
    }
    return sentence;
}

void toIdentifier(std::string& text) {
    if (text.empty() || !(isAsciiAlpha(text[0]) || text[0] == '_'))
        text.insert(text.begin(), '_');
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!(isAsciiAlpha(c) || isAsciiDigit(c) || c == '_'))
            text[i] = '_';
    }
}

std::string replaceNonAscii(std::string_view text) {
    std::string ascii(text);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 128)
            c = '_';
    return ascii;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    return true;
}

std::string escapeBackslashes(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string xmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            switch (lead) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += static_cast<char>(lead);
                break;
            }
            continue;
        }
        std::size_t continuations = 0;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC0 && lead < 0xE0) {
            continuations = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            continuations = 2;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            continuations = 3;
            codePoint = lead & 0x07;
        }
        // A stray continuation byte, an invalid lead byte or a sequence cut
        // short: the lead byte alone becomes the replacement character and the
        // next byte is read afresh.
        bool complete = continuations > 0 && i + continuations < text.size();
        for (std::size_t k = 1; complete && k <= continuations; ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte))
                complete = false;
            else
                codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        if (!complete) {
            appendCharacterReference(escaped, 0xFFFD);
            continue;
        }
        appendCharacterReference(escaped, codePoint);
        i += continuations;
    }
    return escaped;
}

std::string xmlUnescape(std::string_view text) {
    std::string unescaped(text);
    replaceAll(unescaped, "&lt;", "<");
    replaceAll(unescaped, "&gt;", ">");
    replaceAll(unescaped, "&quot;", "\"");
    replaceAll(unescaped, "&amp;", "&");
    return unescaped;
}

std::string bytesToHex(const void* bytes, std::size_t count, std::string_view separator) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string hex;
    hex.reserve(count * (2 + separator.size()));
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            hex.append(separator);
        hex += hexDigits[data[i] >> 4];
        hex += hexDigits[data[i] & 0xF];
    }
    return hex;
}

std::size_t hexToBytes(std::string_view text, std::uint8_t* bytes, std::size_t maxCount,
                       std::string_view separator) {
    const std::size_t stride = separator.size() + 2;
    std::size_t count = 0;
    while (count < maxCount) {
        const std::size_t position = count * stride;
        if (position + 2 > text.size())
            break;
        const int high = hexValue(asciiLower(text[position]));
        const int low = hexValue(asciiLower(text[position + 1]));
        if (high < 0 || low < 0)
            break;
        bytes[count++] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return count;
}

std::u16string utf8ToWide(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::uint32_t codePoint;
        std::size_t continuations;
        std::uint32_t minimum;
        if (lead < 0x80) {
            wide += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            codePoint = lead & 0x1F;
            continuations = 1;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            codePoint = lead & 0x0F;
            continuations = 2;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            codePoint = lead & 0x07;
            continuations = 3;
            minimum = 0x10000;
        } else {
            badConversion();
        }
        if (i + continuations >= text.size())
            badConversion(); // cut short by the end of the text
        for (std::size_t k = 1; k <= continuations; ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte))
                badConversion();
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
        if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            badConversion();
        if (codePoint < 0x10000) {
            wide += static_cast<char16_t>(codePoint);
        } else {
            codePoint -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            wide += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        i += continuations + 1;
    }
    return wide;
}

std::string wideToUtf8(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                badConversion();
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            badConversion();
        }
        if (codePoint < 0x80) {
            utf8 += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
            utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
            utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (codePoint >> 18));
            utf8 += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return utf8;
}

} // namespace Ormel::Core
