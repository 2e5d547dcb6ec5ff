#include "Core/Xml/XmlDocument.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Xml/XmlText.h"
#include "Core/Zip/ZipArchiveReader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace Ormel::Core {

using namespace xercesc;

namespace {

// Every XML file the engine reads (descriptions, presets, plug-in
// descriptions, update replies) is small and plain: larger documents, or
// elements with more attributes, are refused before they cost time or memory.
constexpr uint64_t kDocumentByteLimit = uint64_t(64) << 20;
constexpr XMLSize_t kAttributesPerElement = 1024;

// Thrown from inside the parser to stop a parse at once; the load operations
// turn it into their own ExceptionXml.
struct ParseRefused {};

// Any error stops the parse: without this the library returns whatever part of
// a broken document it managed to build.
class RefuseOnError : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException&) override { throw ParseRefused(); }
    void fatalError(const SAXParseException&) override { throw ParseRefused(); }
    void resetErrors() override {}
};

// No external DTD, entity or schema is ever read: a document is parsed from
// its own bytes only.
class RefuseExternal : public XMLEntityResolver {
public:
    InputSource* resolveEntity(XMLResourceIdentifier*) override { throw ParseRefused(); }
};

// Held apart from the parser so that they outlive it.
struct ParserGuards {
    RefuseOnError errors;
    RefuseExternal resolver;
    // Counts entity expansions, in content and attribute values alike, up to
    // the library's default limit (50,000).
    SecurityManager security;
};

// The library's DOM parser with its defaults (no validation, namespaces or
// schemas) and the guards above.
class GuardedParser : private ParserGuards, public XercesDOMParser {
public:
    GuardedParser() : XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr) {
        setErrorHandler(&errors);
        setXMLEntityResolver(&resolver);
        setLoadExternalDTD(false);
        setDisableDefaultEntityResolution(true);
        setSecurityManager(&security);
    }

    // None of the engine's documents needs an entity of its own: refusing
    // every declaration leaves nothing to expand (no "billion laughs", no
    // outside file).
    void entityDecl(const DTDEntityDecl&, const bool, const bool) override { throw ParseRefused(); }

    void startElement(const XMLElementDecl& element, const unsigned int urlId, const XMLCh* const prefix,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t attributeCount, const bool isEmpty,
                      const bool isRoot) override {
        if (attributeCount > kAttributesPerElement)
            throw ParseRefused();
        XercesDOMParser::startElement(element, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
    }

    // Parses source; answers the document, which the parser keeps owning.
    DOMDocument* read(const InputSource& source) {
        parse(source);
        DOMDocument* document = getDocument();
        if (getErrorCount() != 0 || document == nullptr || document->getDocumentElement() == nullptr)
            throw ParseRefused();
        return document;
    }
};

} // namespace

std::unique_ptr<XmlDocument> XmlDocument::parseSource(const InputSource& source) {
    auto parser = std::make_unique<GuardedParser>();
    DOMDocument* document = parser->read(source);
    return std::unique_ptr<XmlDocument>(new XmlDocument(document, parser.release()));
}

XmlDocument::~XmlDocument() {
    try {
        if (parser_ != nullptr)
            delete parser_;
        else if (document_ != nullptr)
            document_->release();
    } catch (...) {
        printError("XML API Exception");
    }
}

std::unique_ptr<XmlDocument> XmlDocument::load(const std::string& path) {
    try {
        // Only a regular file: the library leaks on a folder and would wait
        // forever on a pipe.
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error))
            throw ParseRefused();
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size > kDocumentByteLimit)
            throw ParseRefused();
        const Utf8ToXml fileName(path);
        // A local file only: the path is never taken for a URL to fetch.
        const LocalFileInputSource source(fileName.get());
        return parseSource(source);
    } catch (...) {
        throw ExceptionXml("XML API Exception parsing file %s", "", "", 0, path.c_str());
    }
}

std::unique_ptr<XmlDocument> XmlDocument::loadFromZip(ZipFileRead* entry) {
    const std::string name = entry != nullptr ? entry->getName() : std::string();
    try {
        if (entry == nullptr)
            throw ParseRefused();
        const uint32_t size = entry->getSize();
        if (size > kDocumentByteLimit)
            throw ParseRefused();
        entry->open();
        // Left uninitialised: a size the archive merely claims costs no memory
        // until the data really arrives.
        std::unique_ptr<char[]> bytes(new char[size_t(size) + 1]);
        size_t filled = 0;
        while (filled < size) {
            const int count =
                entry->read(bytes.get() + filled, int(std::min<size_t>(size - filled, 1 << 30)));
            if (count <= 0)
                throw ParseRefused();
            filled += size_t(count);
        }
        bytes[size] = 0;
        entry->close();
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.get()), size, "FromZip");
        return parseSource(source);
    } catch (...) {
        throw ExceptionXml("XML API Exception parsing compressed file %s", "", "", 0, name.c_str());
    }
}

std::unique_ptr<XmlDocument> XmlDocument::parseString(const std::string& text) {
    try {
        if (text.size() > kDocumentByteLimit)
            throw ParseRefused();
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                       "FromString");
        return parseSource(source);
    } catch (...) {
        throw ExceptionXml("XML API Exception", "", "", 0);
    }
}

bool XmlDocument::declaresEntity(std::string_view text) {
    return text.find("<!ENTITY") != std::string_view::npos;
}

XmlNode XmlDocument::getRoot() const {
    if (document_ == nullptr)
        return XmlNode();
    try {
        return XmlNode(document_->getDocumentElement());
    } catch (...) {
        throw ExceptionXml("XML API Exception", "", "", 0);
    }
}

std::string XmlDocument::toString() const {
    return getRoot().toString();
}

} // namespace Ormel::Core
