#include "Core/Catalogue/DescriptionReaderElement.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Core/Xml/XmlText.h"

#include <xercesc/dom/DOM.hpp>

#include <stdexcept>

namespace Ormel::Core {

namespace {

// The library's text as UTF-8 without creating a transcoder per call; a text
// the direct conversion refuses goes through the XML layer's.
std::string toUtf8(const XMLCh* text) {
    if (text == nullptr)
        return std::string();
    try {
        return wideToUtf8(std::u16string_view(text));
    } catch (const std::range_error&) {
        return xmlToUtf8(text);
    }
}

const xercesc::DOMElement& asElement(const XmlNode& node) {
    const xercesc::DOMNode* dom = node.getDomNode();
    if (dom == nullptr || dom->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        throw ExceptionXml("XML API Exception", "", "", 0);
    return static_cast<const xercesc::DOMElement&>(*dom);
}

} // namespace

DescriptionElement::DescriptionElement(const XmlNode& node) : node_(node) {
    const xercesc::DOMElement& element = asElement(node);
    tag_ = toUtf8(element.getTagName());
    const xercesc::DOMNamedNodeMap* attributes = element.getAttributes();
    const XMLSize_t count = attributes == nullptr ? 0 : attributes->getLength();
    attributes_.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) {
        const xercesc::DOMNode* attribute = attributes->item(i);
        attributes_.emplace_back(toUtf8(attribute->getNodeName()), toUtf8(attribute->getNodeValue()));
    }
}

const std::string* DescriptionElement::find(std::string_view name) const {
    for (const auto& [attributeName, value] : attributes_)
        if (attributeName == name)
            return &value;
    return nullptr;
}

std::string DescriptionElement::text(std::string_view name) const {
    const std::string* value = find(name);
    return value != nullptr ? *value : std::string();
}

std::string DescriptionElement::textOr(std::string_view name, const std::string& absent) const {
    const std::string* value = find(name);
    return value != nullptr ? *value : absent;
}

bool DescriptionElement::boolean(std::string_view name, bool absent) const {
    const std::string* value = find(name);
    if (value == nullptr)
        return absent;
    return *value == "1" || lowerName(*value) == "true";
}

std::string elementTag(const XmlNode& node) {
    return toUtf8(asElement(node).getTagName());
}

} // namespace Ormel::Core
