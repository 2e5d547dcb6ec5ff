#include "Core/Xml/XmlNode.h"

#include "Core/Exception.h"
#include "Core/Xml/XmlText.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace Ormel::Core {

using namespace xercesc;

namespace {

// Runs body, turning whatever the library or the conversions throw into
// ExceptionXml with the given message.
template <class Body> auto guarded(const char* message, Body body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        throw ExceptionXml(message, "", "", 0);
    }
}

const char* const kApiException = "XML API Exception";

// Operations need an element; the empty handle and other kinds refuse.
DOMElement* asElement(DOMNode* node) {
    if (node == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE)
        throw ExceptionXml(kApiException, "", "", 0);
    return static_cast<DOMElement*>(node);
}

bool tagMatches(const DOMNode* child, const XMLCh* name) {
    return child->getNodeType() == DOMNode::ELEMENT_NODE &&
           (name == nullptr || XMLString::compareString(child->getNodeName(), name) == 0);
}

// atof's reading in the "C" locale, whatever locale the process runs in.
double readDouble(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Releases a serializer on every path.
struct SerializerHolder {
    DOMLSSerializer* serializer;
    ~SerializerHolder() { serializer->release(); }
};

// Frees a string the serializer allocated.
struct SerializedText {
    XMLCh* text;
    ~SerializedText() { XMLString::release(&text, XMLPlatformUtils::fgMemoryManager); }
};

} // namespace

std::string XmlNode::getName() const {
    return guarded(kApiException, [&] { return xmlToUtf8(asElement(node_)->getTagName()); });
}

std::string XmlNode::getText() const {
    return guarded(kApiException, [&] {
        const DOMNode* child = asElement(node_)->getFirstChild();
        return child == nullptr ? std::string() : xmlToUtf8(child->getNodeValue());
    });
}

void XmlNode::setText(const std::string& text) {
    guarded(kApiException, [&] {
        DOMElement* element = asElement(node_);
        const Utf8ToXml value(text);
        element->setTextContent(value.get());
    });
}

XmlNode XmlNode::getChild(const std::string& name) const {
    return guarded(kApiException, [&] {
        const Utf8ToXml tag(name);
        for (DOMNode* child = asElement(node_)->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
            if (tagMatches(child, tag.get()))
                return XmlNode(child);
        return XmlNode();
    });
}

std::vector<XmlNode> XmlNode::getChildren(const std::string& name) const {
    return guarded(kApiException, [&] {
        const Utf8ToXml tag(name);
        std::vector<XmlNode> children;
        for (DOMNode* child = asElement(node_)->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
            if (tagMatches(child, tag.get()))
                children.emplace_back(child);
        return children;
    });
}

bool XmlNode::hasAttribute(const std::string& name) const {
    return guarded(kApiException, [&] {
        const Utf8ToXml attribute(name);
        return asElement(node_)->hasAttribute(attribute.get());
    });
}

std::string XmlNode::getAttribute(const std::string& name) const {
    return guarded("Unknown attribute", [&] {
        const Utf8ToXml attribute(name);
        return xmlToUtf8(asElement(node_)->getAttribute(attribute.get()));
    });
}

std::string XmlNode::getAttributeOr(const std::string& name, const std::string& defaultValue) const {
    return hasAttribute(name) ? getAttribute(name) : defaultValue;
}

bool XmlNode::getBoolAttribute(const std::string& name) const {
    const std::string value = getAttribute(name);
    if (value == "1")
        return true;
    std::string lowered = value;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered == "true";
}

double XmlNode::getDoubleAttribute(const std::string& name) const {
    return readDouble(getAttribute(name));
}

double XmlNode::getDoubleAttributeOr(const std::string& name, double defaultValue) const {
    return hasAttribute(name) ? readDouble(getAttribute(name)) : defaultValue;
}

int64_t XmlNode::getInt64Attribute(const std::string& name) const {
    const std::string value = getAttribute(name);
    size_t start = 0;
    while (start < value.size() && (value[start] == ' ' || value[start] == '0'))
        ++start;
    const char* const digits = value.c_str() + start;
    char* end = nullptr;
    errno = 0;
    const long long result = std::strtoll(digits, &end, 0);
    if (errno == ERANGE || *end != '\0')
        return 0;
    return result;
}

int32_t XmlNode::getIntAttribute(const std::string& name) const {
    // Read as the parser library's parseInt reads (blanks around, a sign,
    // decimal digits only), but with the range checked against 32 bits: the
    // library's own reading silently wraps larger values where long is 64-bit.
    const std::string value = guarded("Invalid attribute", [&] {
        const Utf8ToXml attribute(name);
        return xmlToUtf8(asElement(node_)->getAttribute(attribute.get()));
    });
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0;
    size_t last = value.size();
    while (first < last && isBlank(value[first]))
        ++first;
    while (last > first && isBlank(value[last - 1]))
        --last;
    const std::string digits = value.substr(first, last - first);
    char* end = nullptr;
    errno = 0;
    const long long result = digits.empty() ? 0 : std::strtoll(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || errno == ERANGE || result < INT32_MIN || result > INT32_MAX)
        throw ExceptionXml("Invalid attribute", "", "", 0);
    return static_cast<int32_t>(result);
}

std::vector<std::string> XmlNode::getAttributeNames() const {
    return guarded(kApiException, [&] {
        std::vector<std::string> names;
        const DOMNamedNodeMap* attributes = asElement(node_)->getAttributes();
        const XMLSize_t count = attributes == nullptr ? 0 : attributes->getLength();
        for (XMLSize_t i = 0; i < count; ++i)
            names.push_back(xmlToUtf8(attributes->item(i)->getNodeName()));
        return names;
    });
}

std::vector<std::string> XmlNode::getAttributes(std::vector<std::string>& values) const {
    std::vector<std::string> names = getAttributeNames();
    for (const std::string& name : names)
        values.push_back(getAttribute(name));
    return names;
}

std::string XmlNode::toString() const {
    return guarded(kApiException, [&] {
        const DOMElement* element = asElement(node_);
        static const XMLCh kFeatures[] = u"XML 1.0 Traversal 2.0";
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kFeatures);
        if (implementation == nullptr)
            throw ExceptionXml(kApiException, "", "", 0);
        SerializerHolder holder{implementation->createLSSerializer(XMLPlatformUtils::fgMemoryManager)};
        holder.serializer->setNewLine(u"\n");
        holder.serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        SerializedText written{holder.serializer->writeToString(element)};
        return xmlToUtf8(written.text);
    });
}

} // namespace Ormel::Core
