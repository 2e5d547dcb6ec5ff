#pragma once
// A parsed XML document, owned by whoever loaded it; its nodes stay valid until
// it is destroyed. Parsing never loads an external DTD, and refuses a DTD that
// declares any entity, a document above 64 MB and an element with more than
// 1,024 attributes, like a document that is not well formed. Every failure is
// ExceptionXml.

#include "Core/Xml/XmlNode.h"

#include <memory>
#include <string>
#include <string_view>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class InputSource;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

namespace Ormel::Core {

class ZipFileRead;

class XmlDocument {
public:
    // No document: the root is an empty node.
    XmlDocument() = default;
    // Takes a document built without a parser; released with the object.
    explicit XmlDocument(xercesc::DOMDocument* document) : document_(document) {}
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    // Never throws: a failure while freeing is logged.
    ~XmlDocument();

    // Parses a local file (UTF-8 path). Throws "XML API Exception parsing file %s".
    static std::unique_ptr<XmlDocument> load(const std::string& path);
    // Reads and parses an entry just handed out by an open archive; on success
    // the entry is closed, which ends its life. Throws "XML API Exception
    // parsing compressed file %s" with the entry's name; an entry that failed
    // before its close stays with its archive, which closes it.
    static std::unique_ptr<XmlDocument> loadFromZip(ZipFileRead* entry);
    // Parses a text held in memory. Throws "XML API Exception".
    static std::unique_ptr<XmlDocument> parseString(const std::string& text);

    // True when the text declares an entity, which every parse refuses. A
    // second reading of a refused text (to place the error) asks this first:
    // a parser without the refusal would expand the entities.
    static bool declaresEntity(std::string_view text);

    // The document element; an empty node without a document.
    XmlNode getRoot() const;
    // The document element as XmlNode::toString writes it.
    std::string toString() const;

    xercesc::DOMDocument* getDomDocument() const { return document_; }

private:
    // Parses source with a parser of its own, which the new document keeps.
    static std::unique_ptr<XmlDocument> parseSource(const xercesc::InputSource& source);

    XmlDocument(xercesc::DOMDocument* document, xercesc::XercesDOMParser* parser)
        : document_(document), parser_(parser) {}

    xercesc::DOMDocument* document_ = nullptr;
    xercesc::XercesDOMParser* parser_ = nullptr;
};

} // namespace Ormel::Core
