#include "Material/Values/ValueProperties.h"

#include "Core/Exception.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace Ormel::Mtl {

bool TextureDefProperty::fromString(const std::string& text, Value& value) {
    TextureDef parsed;
    if (!parsed.fromString(text))
        return false;
    value = parsed;
    return true;
}

std::string DynamicTextureProperty::toString(const Value& value) {
    return std::to_string(value != nullptr ? value->getHandle() : 0);
}

bool DynamicTextureProperty::fromString(const std::string& text, Value& value) {
    if (text.empty())
        return false;
    std::size_t start = text.find_first_not_of(" 0");
    if (start == std::string::npos) {
        value = nullptr;
        return true;
    }
    const std::string rest = text.substr(start);
    errno = 0;
    char* end = nullptr;
    const long long handle = std::strtoll(rest.c_str(), &end, 0);
    if (errno != 0 || end != rest.c_str() + rest.size())
        return false;
    if (handle == 0) {
        value = nullptr;
        return true;
    }
    // Only a provider that is alive: a stale or made-up number must never be
    // called as an object.
    DynamicTextureProvider* provider = DynamicTextureProvider::findLive(handle);
    if (provider == nullptr)
        return false;
    value = provider;
    return true;
}

void DynamicTextureProperty::refresh(const Value& value) {
    if (value == nullptr)
        throw Exception("dynamic texture has no provider", "", "", 0);
    value->refresh();
}

} // namespace Ormel::Mtl
