#pragma once
// Indented JSON written item by item to any writer. Callers build their typed
// values (numbers, booleans, vectors) on these primitives: writeKey starts an
// item, writeRaw writes its value. Balance of braces and brackets is the
// caller's business; errors of the output pass through.
//
// Keys and string values are escaped for JSON (quotes, backslashes and control
// characters); numbers are written so that they read back to the same double.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Persistence/File.h"
#include "Core/Persistence/IWriter.h"

namespace Ormel::Core {

class JSONWriter {
public:
    // Depth 0, nothing written yet; the output is not owned.
    explicit JSONWriter(IWriter& output);
    JSONWriter(const JSONWriter&) = delete;
    JSONWriter& operator=(const JSONWriter&) = delete;
    // Closes and deletes an owned output, if any.
    virtual ~JSONWriter();

    // ",\n" unless this is the first item of its container, then one blank per
    // depth level, then the quoted key and " : " when the key is not empty.
    void writeKey(std::string_view key);
    // writeKey, then "{\n" or "[\n"; one level deeper.
    void beginObject(std::string_view key);
    void beginArray(std::string_view key);
    // "}" or "]" right after the last item; one level up.
    void endObject();
    void endArray();
    // The text unchanged.
    void writeRaw(std::string_view text);
    // writeKey, then the quoted value.
    void writeString(std::string_view key, std::string_view value);

    // The value in double quotes, escaped.
    static std::string quote(std::string_view value);
    // Backslash and double quote preceded by a backslash; control characters
    // (below U+0020) as \b \f \n \r \t or \u00XX. Other bytes, UTF-8 included,
    // pass unchanged.
    static std::string escape(std::string_view value);
    // Decimal text of a finite double that reads back to the same value:
    // plain decimals ("1.5", "2", "-0.0001", "0.000001") for magnitudes from
    // 1e-6 up to 1e21, the shortest exponent form ("1e-07", "1.5e+300")
    // otherwise. Infinities and not-a-number have no JSON form: ExceptionCore.
    static std::string formatNumber(double value);

    int32_t getDepth() const { return depth_; }

protected:
    IWriter& output_;
    // An output the writer closes and deletes when it goes; none by default.
    std::unique_ptr<File> ownedOutput_;
    int32_t depth_ = 0;
    // Set after an opening brace or bracket: the next item takes no comma.
    bool firstItem_ = true;
};

} // namespace Ormel::Core
