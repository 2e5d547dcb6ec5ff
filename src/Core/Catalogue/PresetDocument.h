#pragma once
// Loading a preset file for import. Nothing of a file that is not well formed
// may reach the catalogue, and its reader must learn what is wrong and where.

#include <memory>
#include <string>

namespace Ormel::Core {

class XmlDocument;

// The parsed file; null when the file holds no root element (the caller warns
// and imports nothing). A path naming no regular file throws the XML layer's
// ExceptionXml. A file whose root element is
// followed by an error throws ExceptionXml "Error while parsing presets from
// %s, line %llu: %s" with the parser's message; one refused for another
// reason (an outside entity, too much entity expansion) throws
// "Error while parsing presets from %s: %s". A path that is not UTF-8 throws
// the XML layer's ExceptionXml. The caller holds a use of the XML library.
std::unique_ptr<XmlDocument> loadPresetDocument(const std::string& path);

} // namespace Ormel::Core
