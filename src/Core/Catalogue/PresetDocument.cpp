#include "Core/Catalogue/PresetDocument.h"

#include "Core/Exception.h"
#include "Core/Xml/XmlDocument.h"
#include "Core/Xml/XmlText.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

#include <filesystem>
#include <system_error>

namespace Ormel::Core {

using namespace xercesc;

namespace {

// Thrown from the handlers to end the scan at the first problem.
struct StopScan {};

// What a scan of a refused document found: whether its root element began
// and the first error, with its line.
struct Diagnosis {
    bool rootSeen = false;
    bool failed = false;
    unsigned long long line = 0;
    std::string message;
};

// Scans without building anything: the document is only read to explain why
// the real load refused it. Outside entities are never read.
class DiagnosingHandler : public HandlerBase, public XMLEntityResolver {
public:
    Diagnosis diagnosis;

    void setDocumentLocator(const Locator* const locator) override { locator_ = locator; }
    void startElement(const XMLCh* const, AttributeList&) override { diagnosis.rootSeen = true; }
    void error(const SAXParseException& problem) override { fail(problem); }
    void fatalError(const SAXParseException& problem) override { fail(problem); }

    InputSource* resolveEntity(XMLResourceIdentifier*) override {
        record(locator_ != nullptr ? locator_->getLineNumber() : 0, "outside entities are not read");
        throw StopScan();
    }

    void record(unsigned long long line, const std::string& message) {
        if (diagnosis.failed)
            return;
        diagnosis.failed = true;
        diagnosis.line = line;
        diagnosis.message = message;
    }

private:
    void fail(const SAXParseException& problem) {
        record(problem.getLineNumber(), xmlToUtf8(problem.getMessage()));
        throw StopScan();
    }

    const Locator* locator_ = nullptr;
};

Diagnosis diagnose(const std::string& path, const Utf8ToXml& fileName) {
    DiagnosingHandler handler;
    SecurityManager security;
    SAXParser parser;
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.setXMLEntityResolver(&handler);
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSecurityManager(&security);
    try {
        const LocalFileInputSource source(fileName.get());
        parser.parse(source);
    } catch (const StopScan&) {
    } catch (const XMLException& problem) {
        handler.record(0, xmlToUtf8(problem.getMessage()));
    } catch (const SAXException& problem) {
        handler.record(0, xmlToUtf8(problem.getMessage()));
    }
    return handler.diagnosis;
}

} // namespace

std::unique_ptr<XmlDocument> loadPresetDocument(const std::string& path) {
    try {
        return XmlDocument::load(path);
    } catch (const ExceptionXml& refused) {
        // No file to read (missing, a folder...): the load's own failure, not
        // an empty document; a wrong path must not pass for a successful import.
        std::error_code error;
        if (path.empty() || !std::filesystem::is_regular_file(path, error))
            throw;
        Diagnosis diagnosis;
        try {
            const Utf8ToXml fileName(path);
            diagnosis = diagnose(path, fileName);
        } catch (const XMLException&) {
            // A path the library cannot take: the load's own failure stands.
            throw refused;
        }
        if (!diagnosis.rootSeen)
            return nullptr;
        if (diagnosis.failed && diagnosis.line != 0)
            throw ExceptionXml("Error while parsing presets from %s, line %llu: %s", "", "", 0, path.c_str(),
                               diagnosis.line, diagnosis.message.c_str());
        const std::string reason = diagnosis.failed ? diagnosis.message : refused.getMessage();
        throw ExceptionXml("Error while parsing presets from %s: %s", "", "", 0, path.c_str(), reason.c_str());
    }
}

} // namespace Ormel::Core
