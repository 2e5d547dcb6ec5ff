#include "Core/Json/JSONWriter.h"

#include <charconv>
#include <cmath>

#include "Core/Exception.h"

namespace Ormel::Core {

namespace {

// Appends value to out with what JSON requires escaped: the quote, the
// backslash and every control character. Runs of plain bytes go in one append.
void appendEscaped(std::string& out, std::string_view value) {
    static const char hexDigits[] = "0123456789abcdef";
    size_t runStart = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(value.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xF];
            break;
        }
    }
    out.append(value.data() + runStart, value.size() - runStart);
}

} // namespace

JSONWriter::JSONWriter(IWriter& output) : output_(output) {}

JSONWriter::~JSONWriter() {
    if (!ownedOutput_)
        return;
    try {
        ownedOutput_->close();
    } catch (const Exception& error) {
        // A destructor cannot pass the failure on; it must at least be seen.
        error.log();
    }
}

void JSONWriter::writeKey(std::string_view key) {
    std::string text;
    text.reserve(key.size() + static_cast<size_t>(depth_ > 0 ? depth_ : 0) + 8);
    if (!firstItem_)
        text += ",\n";
    firstItem_ = false;
    if (depth_ > 0)
        text.append(static_cast<size_t>(depth_), ' ');
    if (!key.empty()) {
        text += '"';
        appendEscaped(text, key);
        text += "\" : ";
    }
    if (!text.empty())
        output_.write(text.data(), text.size());
}

void JSONWriter::beginObject(std::string_view key) {
    writeKey(key);
    output_.write("{\n", 2);
    ++depth_;
    firstItem_ = true;
}

void JSONWriter::beginArray(std::string_view key) {
    writeKey(key);
    output_.write("[\n", 2);
    ++depth_;
    firstItem_ = true;
}

void JSONWriter::endObject() {
    output_.write("}", 1);
    --depth_;
    firstItem_ = false;
}

void JSONWriter::endArray() {
    output_.write("]", 1);
    --depth_;
    firstItem_ = false;
}

void JSONWriter::writeRaw(std::string_view text) {
    if (!text.empty())
        output_.write(text.data(), text.size());
}

void JSONWriter::writeString(std::string_view key, std::string_view value) {
    writeKey(key);
    writeRaw(quote(value));
}

std::string JSONWriter::quote(std::string_view value) {
    std::string text;
    text.reserve(value.size() + 2);
    text += '"';
    appendEscaped(text, value);
    text += '"';
    return text;
}

std::string JSONWriter::escape(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    appendEscaped(text, value);
    return text;
}

std::string JSONWriter::formatNumber(double value) {
    if (!std::isfinite(value)) {
        const char* name = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        throw ExceptionCore("Unable to write the number %s in JSON: only finite numbers have a JSON form", "",
                            "", 0, name);
    }
    // Shortest texts that read back to the same double; plain decimals where
    // they stay short, the exponent form for very small or large magnitudes.
    const double magnitude = std::fabs(value);
    const std::chars_format format = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21)
                                         ? std::chars_format::fixed
                                         : std::chars_format::scientific;
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, format);
    if (result.ec != std::errc())
        throw ExceptionShouldNotHappen("Unable to format a number for JSON", "", "", 0);
    return std::string(buffer, result.ptr);
}

} // namespace Ormel::Core
