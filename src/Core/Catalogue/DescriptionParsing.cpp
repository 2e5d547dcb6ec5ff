#include "Core/Catalogue/DescriptionParsing.h"

#include "Core/Exception.h"
#include "Core/Xml/XmlText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace Ormel::Core {

using namespace xercesc;

namespace {

struct ParseComplaint {
    uint64_t line = 0;
    uint64_t column = 0;
    std::string message;
    // Whether the document element had begun: a document broken before it
    // has no element to read at all.
    bool afterRoot = false;
};

// Ends the diagnostic pass early.
struct StopDiagnosis {};

// Records the first error and stops there. A document type declaration stops
// the pass before its internal subset is read: such a document may have been
// refused for its entities, which this pass must never expand.
class FirstComplaint : public DefaultHandler {
public:
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { throw StopDiagnosis(); }
    // Nothing external is ever read.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override { throw StopDiagnosis(); }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes&) override {
        rootSeen_ = true;
    }
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& exception) override { record(exception); }
    void fatalError(const SAXParseException& exception) override { record(exception); }

    std::optional<ParseComplaint> complaint;

private:
    void record(const SAXParseException& exception) {
        complaint = ParseComplaint{uint64_t(exception.getLineNumber()), uint64_t(exception.getColumnNumber()),
                                   xmlToUtf8(exception.getMessage()), rootSeen_};
        throw StopDiagnosis();
    }

    bool rootSeen_ = false;
};

// Runs a second, stream-only pass over a document that the XML layer refused,
// with the same parser options (no namespaces, no validation, nothing
// external), to learn what it found wrong and where. Answers nothing when the
// pass finds no complaint (the refusal had another cause, such as the layer's
// entity budget).
std::optional<ParseComplaint> locateComplaint(const std::string& bytes) {
    FirstComplaint handler;
    try {
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
        reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
        reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setContentHandler(&handler);
        reader->setErrorHandler(&handler);
        reader->setLexicalHandler(&handler);
        reader->setEntityResolver(&handler);
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                       "Description");
        reader->parse(source);
    } catch (...) {
        // Stopped on purpose, or the pass itself failed: either way what was
        // recorded is all there is.
    }
    return handler.complaint;
}

bool isBlank(const std::string& bytes) {
    return bytes.find_first_not_of(" \t\r\n") == std::string::npos;
}

[[noreturn]] void throwEmpty() {
    throw Exception("Empty description file !", "", "", 0);
}

// The complaint of a refused document, or nothing when it cannot be located.
// A document broken before its document element is an empty description.
std::optional<ParseComplaint> diagnose(const std::string& bytes) {
    if (isBlank(bytes))
        throwEmpty();
    std::optional<ParseComplaint> complaint = locateComplaint(bytes);
    if (complaint && !complaint->afterRoot)
        throwEmpty();
    return complaint;
}

} // namespace

std::unique_ptr<XmlDocument> parseDescriptionText(const std::string& text, const std::string& origin) {
    if (isBlank(text))
        throwEmpty();
    try {
        return XmlDocument::parseString(text);
    } catch (const ExceptionXml&) {
        const std::optional<ParseComplaint> complaint = diagnose(text);
        if (!complaint)
            throw;
        throw ExceptionXml("XML API Exception%s at line %llu, column %llu: %s", "", "", 0, origin.c_str(),
                           static_cast<unsigned long long>(complaint->line),
                           static_cast<unsigned long long>(complaint->column), complaint->message.c_str());
    }
}

std::unique_ptr<XmlDocument> parseDescriptionFile(const std::string& path) {
    try {
        return XmlDocument::load(path);
    } catch (const ExceptionXml&) {
        // Read again only on failure, to tell a blank file and to place the
        // complaint.
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            throw;
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const std::optional<ParseComplaint> complaint = diagnose(bytes);
        if (!complaint)
            throw;
        throw ExceptionXml("XML API Exception parsing file %s at line %llu, column %llu: %s", "", "", 0,
                           path.c_str(), static_cast<unsigned long long>(complaint->line),
                           static_cast<unsigned long long>(complaint->column), complaint->message.c_str());
    }
}

} // namespace Ormel::Core
