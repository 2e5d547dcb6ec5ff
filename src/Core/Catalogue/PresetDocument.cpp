#include "Core/Catalogue/PresetDocument.h"

#include "Core/Exception.h"
#include "Core/System/WholeFiles.h"
#include "Core/Text/StringUtils.h"
#include "Core/Xml/XmlDocument.h"
#include "Core/Xml/XmlText.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Ormel::Core {

using namespace xercesc;

namespace {

// The largest preset file diagnosed; the load itself refuses larger ones.
constexpr uint64_t kPresetFileLimit = uint64_t(64) << 20;

// Thrown from the handlers to end the scan at the first problem.
struct StopScan {};

// What a scan of a refused document found: whether its root element began
// and the first error, with its line.
struct Diagnosis {
    bool rootSeen = false;
    bool failed = false;
    // Refused for what the file holds, not for lacking a root: always an error.
    bool refused = false;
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
        diagnosis.refused = true;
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

// The scan reads the bytes the load refused, with the load's own limits in
// mind: a declared entity is named as the reason without being expanded (one
// in an attribute value could stand for gigabytes).
Diagnosis diagnose(const std::string& bytes) {
    DiagnosingHandler handler;
    if (XmlDocument::declaresEntity(bytes)) {
        handler.record(0, "entity declarations are not accepted");
        handler.diagnosis.refused = true;
        return handler.diagnosis;
    }
    // Preset files are UTF-8 unless they declare otherwise.
    if (bytes.find("encoding") == std::string::npos) {
        try {
            (void)utf8ToWide(bytes);
        } catch (const std::range_error&) {
            handler.record(0, "the file is not valid UTF-8");
            handler.diagnosis.refused = true;
            return handler.diagnosis;
        }
    }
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
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "presets");
        parser.parse(source);
    } catch (const StopScan&) {
    } catch (const XMLException& problem) {
        handler.record(0, xmlToUtf8(problem.getMessage()));
    } catch (const SAXException& problem) {
        handler.record(0, xmlToUtf8(problem.getMessage()));
    } catch (const OutOfMemoryException&) {
        handler.record(0, "the document needs too much memory");
        handler.diagnosis.refused = true;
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
            diagnosis = diagnose(readWholeFile(path, kPresetFileLimit));
        } catch (const Exception&) {
            // Too large, or gone meanwhile: the load's own failure stands.
            throw refused;
        }
        if (!diagnosis.rootSeen && !diagnosis.refused)
            return nullptr;
        if (diagnosis.failed && diagnosis.line != 0)
            throw ExceptionXml("Error while parsing presets from %s, line %llu: %s", "", "", 0, path.c_str(),
                               diagnosis.line, diagnosis.message.c_str());
        const std::string reason = diagnosis.failed ? diagnosis.message : refused.getMessage();
        throw ExceptionXml("Error while parsing presets from %s: %s", "", "", 0, path.c_str(), reason.c_str());
    }
}

} // namespace Ormel::Core
