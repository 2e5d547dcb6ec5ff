// The JSON reader on any bytes: it answers a tree or nothing, and every string
// of a tree it answers converts to UTF-8 (a lone surrogate once ended the
// process in a later conversion).

#include "Core/Json/JSONReader.h"
#include "Core/Text/StringUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Ormel::Core::JSONReader;

void convertStrings(const JSONReader::Value& value) {
    // Depth is bounded by the reader: walked with an explicit stack anyway.
    std::vector<const JSONReader::Value*> pending{&value};
    while (!pending.empty()) {
        const JSONReader::Value* current = pending.back();
        pending.pop_back();
        if (current->isString()) {
            (void)Ormel::Core::wideToUtf8(current->getString());
        } else if (current->isArray()) {
            for (const auto& element : current->getArray())
                pending.push_back(element.get());
        } else if (current->isObject()) {
            for (const auto& [key, member] : current->getObject()) {
                (void)Ormel::Core::wideToUtf8(key);
                pending.push_back(member.get());
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto value = JSONReader::parse(text.c_str()))
        convertStrings(*value);
    // The same bytes as UTF-16 code units, when there is an even number.
    std::u16string wide(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        wide[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (const auto value = JSONReader::parseWide(wide.c_str()))
        convertStrings(*value);
    return 0;
}
