#pragma once
// Attribute forms shared by the element readers of interface descriptions.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class AttributeDesc;
class DescriptionElement;
class XmlNode;

// The stability state of a `state` attribute (Stable when missing). Throws
// Exception "Unknown stability state : %s".
int32_t readStateAttribute(const DescriptionElement& element);

// "key:value;key:value" onto target. Empty pieces are dropped; a piece that
// is not exactly one key and one value is logged at ERR as "Malformed
// attribute %s" and skipped.
void readNamedAttributes(const std::string& text, AttributeDesc& target);

// The (name, value) pair of every `value` child, in document order.
std::vector<std::pair<std::string, std::string>> readNamedValues(const XmlNode& element);

} // namespace Ormel::Core
