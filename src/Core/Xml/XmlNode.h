#pragma once
// Handle on one element of a parsed XML document. It owns nothing, copies point
// at the same element, and it is valid only while its XmlDocument lives. Names,
// values and texts are UTF-8. An empty handle (isValid false) stands for "no
// such element"; every other operation on it throws ExceptionXml.

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace Ormel::Core {

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(xercesc::DOMNode* node) : node_(node) {}

    bool isValid() const { return node_ != nullptr; }
    xercesc::DOMNode* getDomNode() const { return node_; }

    std::string getName() const;
    // The value of the first child, whatever its kind (the text of
    // "<a>text</a>", the line break of "<a>\n<b/></a>"); empty when there is no
    // child or the child has no value (an element).
    std::string getText() const;
    // Replaces the element's whole content by one text.
    void setText(const std::string& text);

    // The first child element whose tag equals name exactly (case-sensitive);
    // with an empty name the first child element. Empty when there is none.
    XmlNode getChild(const std::string& name) const;
    // The child elements whose tag equals name (all with an empty name), in
    // document order.
    std::vector<XmlNode> getChildren(const std::string& name) const;

    bool hasAttribute(const std::string& name) const;
    // The attribute's value; empty when absent. Throws "Unknown attribute".
    std::string getAttribute(const std::string& name) const;
    std::string getAttributeOr(const std::string& name, const std::string& defaultValue) const;
    // True for "true" in any case and for "1"; false otherwise, absent included.
    bool getBoolAttribute(const std::string& name) const;
    // Read as atof reads in the "C" locale; 0 when absent or not a number.
    double getDoubleAttribute(const std::string& name) const;
    double getDoubleAttributeOr(const std::string& name, double defaultValue) const;
    // Leading blanks and zeros skipped, then strtoll in automatic base; 0 when
    // empty, out of range or followed by anything.
    int64_t getInt64Attribute(const std::string& name) const;
    // A 32-bit decimal value; throws "Invalid attribute" when absent or not one.
    int32_t getIntAttribute(const std::string& name) const;
    // Names in the order of the parser's attribute map.
    std::vector<std::string> getAttributeNames() const;
    // Answers the names as getAttributeNames does and appends their values, in
    // the same order, to values.
    std::vector<std::string> getAttributes(std::vector<std::string>& values) const;

    // The element serialised by the library's pretty printer, lines ending in
    // "\n", without an XML declaration.
    std::string toString() const;

private:
    xercesc::DOMNode* node_ = nullptr;
};

} // namespace Ormel::Core
