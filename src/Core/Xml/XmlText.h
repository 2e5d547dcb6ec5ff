#pragma once
// Texts between the engine (UTF-8 byte strings) and the XML parser library
// (UTF-16). Only XML code includes this; the parser's types stay out of the
// rest of the engine.

#include <string>

namespace Ormel::Core {

// The parser's UTF-16 text as UTF-8. A null or empty text, or one that does
// not convert, gives the empty string; never fails.
std::string xmlToUtf8(const char16_t* text);

// A UTF-8 text converted for the parser, alive as long as this object. An
// empty text gives a null pointer. Throws the library's exception when the
// bytes are not UTF-8.
class Utf8ToXml {
public:
    explicit Utf8ToXml(const std::string& text);
    Utf8ToXml(const Utf8ToXml&) = delete;
    Utf8ToXml& operator=(const Utf8ToXml&) = delete;
    ~Utf8ToXml();

    const char16_t* get() const { return text_; }

private:
    char16_t* text_ = nullptr;
};

} // namespace Ormel::Core
