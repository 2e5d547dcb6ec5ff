#include "Core/Xml/XmlText.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <type_traits>

namespace Ormel::Core {

static_assert(std::is_same_v<XMLCh, char16_t>, "the parser library's characters must be char16_t");

std::string xmlToUtf8(const char16_t* text) {
    if (text == nullptr || *text == 0)
        return std::string();
    try {
        xercesc::TranscodeToStr utf8(text, "UTF-8");
        if (utf8.str() == nullptr || utf8.length() == 0)
            return std::string();
        return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
    } catch (...) {
        return std::string();
    }
}

Utf8ToXml::Utf8ToXml(const std::string& text) {
    if (text.empty())
        return;
    xercesc::TranscodeFromStr utf16(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8");
    text_ = utf16.adopt();
}

Utf8ToXml::~Utf8ToXml() {
    if (text_ != nullptr)
        xercesc::XMLPlatformUtils::fgMemoryManager->deallocate(text_);
}

} // namespace Ormel::Core
