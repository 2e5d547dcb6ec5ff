#pragma once
// One element of an interface description with its attributes read once.
// A description of a few thousand functions asks for tens of thousands of
// attributes, most of them absent: looking each one up through the XML layer
// converts its name every time, which costs more than the whole parse.

#include "Core/Xml/XmlNode.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ormel::Core {

class DescriptionElement {
public:
    explicit DescriptionElement(const XmlNode& node);

    const XmlNode& node() const { return node_; }
    const std::string& tag() const { return tag_; }

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The attribute's text; empty when absent.
    std::string text(std::string_view name) const;
    // The attribute's text, or `absent` when it is missing.
    std::string textOr(std::string_view name, const std::string& absent) const;
    // True exactly for "true" (any case) and "1"; `absent` when missing.
    bool boolean(std::string_view name, bool absent) const;

private:
    const std::string* find(std::string_view name) const;

    XmlNode node_;
    std::string tag_;
    // In the parser's order; an element carries a handful at most.
    std::vector<std::pair<std::string, std::string>> attributes_;
};

// The tag of an element, converted without the XML layer's per-call cost.
std::string elementTag(const XmlNode& node);

} // namespace Ormel::Core
