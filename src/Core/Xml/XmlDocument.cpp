#include "Core/Xml/XmlDocument.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Xml/XmlText.h"
#include "Core/Zip/ZipArchiveReader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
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
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ormel::Core {

using namespace xercesc;

namespace {

// Most characters that entity references may add to a document's content,
// and most that one entity may stand for. The library's own limit counts
// expansions, not their size: a large entity repeated a few thousand times, or
// a few nested ones, would otherwise still flood memory.
constexpr XMLSize_t kExpandedCharacterBudget = XMLSize_t(1) << 24;

XMLSize_t addCapped(XMLSize_t a, XMLSize_t b) {
    return a + b > kExpandedCharacterBudget ? kExpandedCharacterBudget + 1 : a + b;
}

// The internal general entities of a document's DTD, measured for the length
// of their complete replacement, nested references included.
class EntityLengths {
public:
    void declare(const XMLCh* name, const XMLCh* value) {
        Entity entity;
        const std::u16string_view text(value);
        for (size_t i = 0; i < text.size(); ++i) {
            const size_t end = text[i] == u'&' ? text.find(u';', i) : std::u16string_view::npos;
            if (end == std::u16string_view::npos || end == i + 1) {
                ++entity.literal;
                continue;
            }
            entity.references.emplace_back(text.substr(i + 1, end - i - 1));
            i = end;
        }
        // The first declaration of a name is the one that counts.
        entities_.emplace(name, std::move(entity));
    }

    // The longest replacement of any entity, capped just above the budget.
    XMLSize_t longest() {
        XMLSize_t result = 0;
        for (auto& [name, entity] : entities_)
            result = std::max(result, measure(entity));
        return result;
    }

    void clear() { entities_.clear(); }

private:
    struct Entity {
        XMLSize_t literal = 0;
        std::vector<std::u16string> references;
        XMLSize_t total = 0;
        enum { NEW, MEASURING, DONE } state = NEW;
    };

    // Depth first without recursion: a DTD may chain any number of entities.
    // A reference back into the chain being measured (never expandable) and a
    // name not declared here (a predefined character, or an error the parser
    // reports) count as one character.
    XMLSize_t measure(Entity& root) {
        if (root.state == Entity::DONE)
            return root.total;
        std::vector<std::pair<Entity*, size_t>> stack{{&root, 0}};
        root.state = Entity::MEASURING;
        root.total = root.literal;
        while (!stack.empty()) {
            auto& [entity, next] = stack.back();
            if (next == entity->references.size()) {
                entity->state = Entity::DONE;
                const XMLSize_t total = entity->total;
                stack.pop_back();
                if (!stack.empty())
                    stack.back().first->total = addCapped(stack.back().first->total, total);
                continue;
            }
            const auto found = entities_.find(entity->references[next++]);
            if (found == entities_.end() || found->second.state == Entity::MEASURING) {
                entity->total = addCapped(entity->total, 1);
            } else if (found->second.state == Entity::DONE) {
                entity->total = addCapped(entity->total, found->second.total);
            } else {
                Entity& child = found->second;
                child.state = Entity::MEASURING;
                child.total = child.literal;
                stack.emplace_back(&child, 0);
            }
        }
        return root.total;
    }

    std::unordered_map<std::u16string, Entity> entities_;
};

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

    void entityDecl(const DTDEntityDecl& entity, const bool isParameter, const bool isIgnored) override {
        XercesDOMParser::entityDecl(entity, isParameter, isIgnored);
        if (!isParameter && !isIgnored && !entity.isExternal() && entity.getName() != nullptr)
            entityLengths_.declare(entity.getName(), entity.getValue() != nullptr ? entity.getValue() : u"");
    }

    // Refuses, before any expansion, a DTD with an entity that alone stands
    // for more than the budget (nested "billion laughs" entities).
    void endIntSubset() override {
        XercesDOMParser::endIntSubset();
        const XMLSize_t longest = entityLengths_.longest();
        entityLengths_.clear();
        if (longest > kExpandedCharacterBudget)
            throw ParseRefused();
    }

    void startEntityReference(const XMLEntityDecl& entity) override {
        expanded_ = addCapped(expanded_, entity.getValueLen());
        if (expanded_ > kExpandedCharacterBudget)
            throw ParseRefused();
        XercesDOMParser::startEntityReference(entity);
    }

    // Parses source; answers the document, which the parser keeps owning.
    DOMDocument* read(const InputSource& source) {
        expanded_ = 0;
        entityLengths_.clear();
        parse(source);
        DOMDocument* document = getDocument();
        if (getErrorCount() != 0 || document == nullptr || document->getDocumentElement() == nullptr)
            throw ParseRefused();
        return document;
    }

private:
    EntityLengths entityLengths_;
    XMLSize_t expanded_ = 0;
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
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                       "FromString");
        return parseSource(source);
    } catch (...) {
        throw ExceptionXml("XML API Exception", "", "", 0);
    }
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
