#include "Core/Xml/XmlWriter.h"

#include "Core/Exception.h"
#include "Core/Persistence/IWriter.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Text/StringUtils.h"

#include <cstring>

namespace Ormel::Core {

namespace {

std::string indentation(int32_t depth) {
    return std::string(depth > 0 ? size_t(depth) * 2 : 0, ' ');
}

} // namespace

XmlWriter::XmlWriter(const std::string& path, const std::string& encoding, const std::string& version)
    : ownedOut_(std::make_unique<RegularFile>(path)), out_(ownedOut_.get()) {
    ownedOut_->open(FILE_MODE_WRITE);
    emit("<?xml version=\"" + version + "\" encoding=\"" + encoding + "\" ?>\n");
}

XmlWriter::XmlWriter(IWriter& out, const std::string& encoding, const std::string& version) : out_(&out) {
    emit("<?xml version=\"" + version + "\" encoding=\"" + encoding + "\" ?>\n");
}

XmlWriter::~XmlWriter() {
    // Open elements are neither written nor closed; deleting the innermost
    // unlinks it from its parent, so the chain goes from the inside out.
    while (current_ != nullptr) {
        Element* parent = current_->getParent();
        delete current_;
        current_ = parent;
    }
    if (ownedOut_ != nullptr && ownedOut_->close() != 0)
        printError("Unable to write the XML file %s\n", ownedOut_->getPath().c_str());
}

void XmlWriter::openElement(const std::string& name) {
    auto element = std::make_unique<Element>(name);
    if (current_ != nullptr)
        element->setParent(current_);
    current_ = element.release();
    ++depth_;
}

void XmlWriter::addAttribute(const std::string& name, const std::string& value) {
    requireCurrent().attributes.emplace_back(name, value);
}

void XmlWriter::addAttribute(const std::string& name, const char* value) {
    addAttribute(name, std::string(value != nullptr ? value : ""));
}

void XmlWriter::addAttribute(const std::string& name, bool flag) {
    addAttribute(name, std::string(flag ? "true" : "false"));
}

void XmlWriter::setText(const std::string& text) {
    requireCurrent().text = text;
}

void XmlWriter::closeElement() {
    Element& element = requireCurrent();

    // Ancestors whose start tag is still due, innermost first.
    std::vector<Element*> pending;
    for (Element* ancestor = element.getParent(); ancestor != nullptr && !ancestor->started;
         ancestor = ancestor->getParent())
        pending.push_back(ancestor);
    int32_t depth = depth_ - int32_t(pending.size());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        writeStartTag(**it, depth++);

    if (!element.started)
        writeStartTag(element, depth_);
    if (!element.closed) {
        if (element.inlineClose)
            emit("</" + element.name + ">\n");
        else
            emit(indentation(depth_) + "</" + element.name + ">\n");
        element.closed = true;
    }

    current_ = element.getParent();
    if (current_ != nullptr)
        current_->removeChild(&element);
    --depth_;
    delete &element;
}

XmlWriter::Element& XmlWriter::requireCurrent() const {
    if (current_ == nullptr)
        throw ExceptionXml("no current node", "", "", 0);
    return *current_;
}

void XmlWriter::writeStartTag(Element& element, int32_t depth) {
    std::string tag = indentation(depth) + "<" + element.name;
    for (const auto& [name, value] : element.attributes)
        tag += " " + name + "=\"" + xmlEscape(value) + "\"";
    const bool childless = element.getChildCount() == 0;
    element.inlineClose = childless;
    if (childless && element.text.empty()) {
        emit(tag + "/>\n");
        element.closed = true;
    } else if (childless) {
        emit(tag + ">" + xmlEscape(element.text));
    } else {
        emit(tag + ">" + xmlEscape(element.text) + "\n");
    }
    element.started = true;
}

void XmlWriter::emit(const std::string& text) {
    const int written = out_->printf("%s", text.c_str());
    if (written < 0 || size_t(written) != std::strlen(text.c_str()))
        throw ExceptionXml("unable to write the XML output", "", "", 0);
}

} // namespace Ormel::Core
