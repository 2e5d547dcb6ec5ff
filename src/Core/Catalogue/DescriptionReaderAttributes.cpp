#include "Core/Catalogue/DescriptionReaderAttributes.h"

#include "Core/Catalogue/AttributeDesc.h"
#include "Core/Catalogue/DescriptionReaderElement.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Logging/Log.h"
#include "Core/Text/StringUtils.h"
#include "Core/Xml/XmlNode.h"

namespace Ormel::Core {

int32_t readStateAttribute(const DescriptionElement& element) {
    return element.has("state") ? parseStability(element.text("state")) : Stability::Stable;
}

void readNamedAttributes(const std::string& text, AttributeDesc& target) {
    std::vector<std::string> pieces;
    split(text, ";", pieces, false);
    std::vector<std::string> parts;
    for (const std::string& piece : pieces) {
        split(piece, ":", parts, false);
        if (parts.size() == 2)
            target.setAttribute(parts[0], parts[1]);
        else
            printError("Malformed attribute %s\n", piece.c_str());
    }
}

std::vector<std::pair<std::string, std::string>> readNamedValues(const XmlNode& element) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const XmlNode& valueNode : element.getChildren("value")) {
        const DescriptionElement value(valueNode);
        values.emplace_back(value.text("name"), value.text("value"));
    }
    return values;
}

} // namespace Ormel::Core
