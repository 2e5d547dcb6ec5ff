#include "Core/Json/JSONReader.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"

namespace Ormel::Core {

namespace {

using Value = JSONReader::Value;
using ValuePtr = std::unique_ptr<Value>;

const char* kindName(JSONReader::Kind kind) {
    static const char* const names[] = {"null", "string", "boolean", "number", "array", "object"};
    return names[kind];
}

[[noreturn]] void wrongKind(JSONReader::Kind actual, JSONReader::Kind wanted) {
    throw ExceptionCore("JSON value is a %s, not a %s", "", "", 0, kindName(actual), kindName(wanted));
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The number text [first, last) has already been checked against the JSON
// grammar; from_chars gives the double nearest to it. A text beyond the double
// range reads as an infinity or a zero of its sign.
double numberValue(const char16_t* first, const char16_t* last) {
    const size_t length = static_cast<size_t>(last - first);
    char small[64];
    std::string large;
    char* text = small;
    if (length > sizeof(small)) {
        large.resize(length);
        text = large.data();
    }
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(first[i]);

    double value = 0.0;
    const std::from_chars_result result = std::from_chars(text, text + length, value);
    if (result.ec == std::errc())
        return value;

    // Out of range: the decimal exponent of the leading digit tells overflow
    // from underflow (the significand is not zero, or there was no range error).
    const bool negative = text[0] == '-';
    const char* p = text + (negative ? 1 : 0);
    const char* end = text + length;
    int64_t magnitude = -1;
    while (p < end && *p == '0')
        ++p;
    while (p < end && *p >= '0' && *p <= '9') {
        ++magnitude;
        ++p;
    }
    if (magnitude < 0 && p < end && *p == '.') {
        ++p;
        while (p < end && *p == '0') {
            --magnitude;
            ++p;
        }
    }
    while (p < end && *p != 'e' && *p != 'E')
        ++p;
    int64_t exponent = 0;
    if (p < end) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p < end; ++p) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    const double limit = magnitude + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -limit : limit;
}

// A surrogate stands for a character only as the high half followed by the
// low half; a lone one is no text at all and cannot be turned into UTF-8.
bool hasOnlyPairedSurrogates(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF)
            continue;
        if (unit > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
            return false;
        ++i;
    }
    return true;
}

class Parser {
public:
    explicit Parser(const char16_t* text) : cursor_(text) {}

    ValuePtr parseDocument() {
        skipWhiteSpace();
        if (*cursor_ == 0)
            return nullptr;
        ValuePtr value = parseValue();
        if (!value)
            return nullptr;
        skipWhiteSpace();
        if (*cursor_ != 0)
            return nullptr;
        return value;
    }

private:
    void skipWhiteSpace() {
        while (*cursor_ == u' ' || *cursor_ == u'\t' || *cursor_ == u'\n' || *cursor_ == u'\r')
            ++cursor_;
    }

    // True when the text at the cursor starts with the lower-case word in any
    // case; the end of the text never matches a letter.
    bool startsWithWord(const char* word) const {
        for (size_t i = 0; word[i] != 0; ++i) {
            char16_t c = cursor_[i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != static_cast<char16_t>(word[i]))
                return false;
        }
        return true;
    }

    ValuePtr parseValue() {
        const char16_t c = *cursor_;
        if (c == u'"') {
            ++cursor_;
            std::u16string text;
            if (!parseString(text))
                return nullptr;
            return std::make_unique<Value>(
                Value::Payload(std::in_place_index<JSONReader::KIND_STRING>, std::move(text)));
        }
        if (startsWithWord("true")) {
            cursor_ += 4;
            return std::make_unique<Value>(
                Value::Payload(std::in_place_index<JSONReader::KIND_BOOLEAN>, true));
        }
        if (startsWithWord("false")) {
            cursor_ += 5;
            return std::make_unique<Value>(
                Value::Payload(std::in_place_index<JSONReader::KIND_BOOLEAN>, false));
        }
        if (startsWithWord("null")) {
            cursor_ += 4;
            return std::make_unique<Value>();
        }
        if (c == u'-' || isDigit(c))
            return parseNumber();
        if (c == u'[' || c == u'{') {
            // Each level costs a few stack frames: deep text must not exhaust the stack.
            if (depth_ == JSONReader::MAX_NESTING)
                return nullptr;
            ++depth_;
            ValuePtr container = c == u'[' ? parseArray() : parseObject();
            --depth_;
            return container;
        }
        return nullptr;
    }

    // The cursor is just after the opening quotation mark.
    bool parseString(std::u16string& text) {
        for (;;) {
            const char16_t* run = cursor_;
            while ((*cursor_ >= 0x20 && *cursor_ != u'"' && *cursor_ != u'\\') || *cursor_ == u'\t')
                ++cursor_;
            text.append(run, cursor_);
            const char16_t c = *cursor_;
            if (c == u'"') {
                ++cursor_;
                text.shrink_to_fit();
                return hasOnlyPairedSurrogates(text);
            }
            if (c != u'\\')
                return false; // the end of the text or a raw control character
            ++cursor_;
            switch (*cursor_++) {
            case u'"':
                text += u'"';
                break;
            case u'\\':
                text += u'\\';
                break;
            case u'/':
                text += u'/';
                break;
            case u'b':
                text += u'\b';
                break;
            case u'f':
                text += u'\f';
                break;
            case u'n':
                text += u'\n';
                break;
            case u'r':
                text += u'\r';
                break;
            case u't':
                text += u'\t';
                break;
            case u'u': {
                // Four hexadecimal digits make one code unit; a surrogate pair
                // stays the two units it is in UTF-16 (a lone half refuses the
                // whole string). The terminator is no digit.
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexValue(*cursor_);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + static_cast<unsigned>(digit);
                    ++cursor_;
                }
                text += static_cast<char16_t>(unit);
                break;
            }
            default:
                return false; // also a backslash at the very end
            }
        }
    }

    ValuePtr parseNumber() {
        const char16_t* first = cursor_;
        if (*cursor_ == u'-')
            ++cursor_;
        if (*cursor_ == u'0') {
            ++cursor_; // digits after a leading zero are left for the caller to refuse
        } else if (isDigit(*cursor_)) {
            while (isDigit(*cursor_))
                ++cursor_;
        } else {
            return nullptr;
        }
        if (*cursor_ == u'.') {
            ++cursor_;
            if (!isDigit(*cursor_))
                return nullptr;
            while (isDigit(*cursor_))
                ++cursor_;
        }
        if (*cursor_ == u'e' || *cursor_ == u'E') {
            ++cursor_;
            if (*cursor_ == u'+' || *cursor_ == u'-')
                ++cursor_;
            if (!isDigit(*cursor_))
                return nullptr;
            while (isDigit(*cursor_))
                ++cursor_;
        }
        return std::make_unique<Value>(
            Value::Payload(std::in_place_index<JSONReader::KIND_NUMBER>, numberValue(first, cursor_)));
    }

    // The cursor is on the opening bracket.
    ValuePtr parseArray() {
        ++cursor_;
        Value::Array elements;
        skipWhiteSpace();
        if (*cursor_ == u']') {
            ++cursor_;
            return std::make_unique<Value>(Value::Payload(std::in_place_index<JSONReader::KIND_ARRAY>));
        }
        for (;;) {
            skipWhiteSpace();
            if (*cursor_ == 0)
                return nullptr;
            ValuePtr element = parseValue();
            if (!element)
                return nullptr;
            elements.push_back(std::move(element));
            skipWhiteSpace();
            if (*cursor_ == u']') {
                ++cursor_;
                return std::make_unique<Value>(
                    Value::Payload(std::in_place_index<JSONReader::KIND_ARRAY>, std::move(elements)));
            }
            if (*cursor_ != u',')
                return nullptr;
            ++cursor_;
        }
    }

    // The cursor is on the opening brace.
    ValuePtr parseObject() {
        ++cursor_;
        Value::Object members;
        skipWhiteSpace();
        if (*cursor_ == u'}') {
            ++cursor_;
            return std::make_unique<Value>(Value::Payload(std::in_place_index<JSONReader::KIND_OBJECT>));
        }
        for (;;) {
            skipWhiteSpace();
            if (*cursor_ != u'"')
                return nullptr;
            ++cursor_;
            std::u16string key;
            if (!parseString(key))
                return nullptr;
            skipWhiteSpace();
            if (*cursor_ != u':')
                return nullptr;
            ++cursor_;
            skipWhiteSpace();
            ValuePtr member = parseValue();
            if (!member)
                return nullptr;
            // A repeated key keeps the value given last.
            members.insert_or_assign(std::move(key), std::move(member));
            skipWhiteSpace();
            if (*cursor_ == u'}') {
                ++cursor_;
                return std::make_unique<Value>(
                    Value::Payload(std::in_place_index<JSONReader::KIND_OBJECT>, std::move(members)));
            }
            if (*cursor_ != u',')
                return nullptr;
            ++cursor_;
        }
    }

    const char16_t* cursor_;
    int depth_ = 0;
};

} // namespace

const std::u16string& JSONReader::Value::getString() const {
    if (const auto* text = std::get_if<KIND_STRING>(&payload_))
        return *text;
    wrongKind(getKind(), KIND_STRING);
}

bool JSONReader::Value::getBoolean() const {
    if (const auto* flag = std::get_if<KIND_BOOLEAN>(&payload_))
        return *flag;
    wrongKind(getKind(), KIND_BOOLEAN);
}

double JSONReader::Value::getNumber() const {
    if (const auto* number = std::get_if<KIND_NUMBER>(&payload_))
        return *number;
    wrongKind(getKind(), KIND_NUMBER);
}

const JSONReader::Value::Array& JSONReader::Value::getArray() const {
    if (const auto* elements = std::get_if<KIND_ARRAY>(&payload_))
        return *elements;
    wrongKind(getKind(), KIND_ARRAY);
}

const JSONReader::Value::Object& JSONReader::Value::getObject() const {
    if (const auto* members = std::get_if<KIND_OBJECT>(&payload_))
        return *members;
    wrongKind(getKind(), KIND_OBJECT);
}

bool JSONReader::Value::hasChild(const std::u16string& name) const {
    return child(name) != nullptr;
}

const JSONReader::Value* JSONReader::Value::child(const std::u16string& name) const {
    const auto* members = std::get_if<KIND_OBJECT>(&payload_);
    if (!members)
        return nullptr;
    const auto found = members->find(name);
    return found == members->end() ? nullptr : found->second.get();
}

std::unique_ptr<JSONReader::Value> JSONReader::parse(const char* text) {
    if (!text)
        return nullptr;
    std::u16string wide;
    try {
        wide = utf8ToWide(std::string_view(text, std::strlen(text)));
    } catch (const std::range_error&) {
        return nullptr; // malformed UTF-8
    }
    return parseWide(wide.c_str());
}

std::unique_ptr<JSONReader::Value> JSONReader::parseWide(const char16_t* text) {
    if (!text)
        return nullptr;
    return Parser(text).parseDocument();
}

} // namespace Ormel::Core
