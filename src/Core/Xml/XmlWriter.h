#pragma once
// Streams an XML document as text while the caller opens and closes elements
// depth first. Only the chain of open elements is kept: each start tag is
// written as late as possible (so that attributes and text given after
// openElement still land in it) and each element is finished and forgotten
// when closed. Two blanks of indentation per level; attribute values and texts
// are escaped, names are written as given. Errors are ExceptionXml.

#include "Core/Memory/LinkedTreeNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class IWriter;
class RegularFile;

class XmlWriter {
public:
    // Creates (truncates) the file, its folder first, and writes the
    // declaration. Throws ExceptionFile when the file cannot be opened.
    XmlWriter(const std::string& path, const std::string& encoding, const std::string& version);
    // Writes the declaration to out, which is not owned and must outlive this.
    XmlWriter(IWriter& out, const std::string& encoding, const std::string& version);
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;
    // Closes the file it created. Elements still open are lost: the output is
    // then not a complete document.
    virtual ~XmlWriter();

    void openElement(const std::string& name);
    // The attributes of the current element, in the order added (duplicates
    // kept). Added after a child of the element was closed, they never reach
    // the output: the start tag is already written.
    void addAttribute(const std::string& name, const std::string& value);
    void addAttribute(const std::string& name, const char* value);
    // "true" or "false".
    void addAttribute(const std::string& name, bool flag);
    // Replaces the current element's text.
    void setText(const std::string& text);
    // Writes what is due for the current element and makes its parent current.
    void closeElement();

private:
    class Element : public LinkedTreeNode<Element> {
    public:
        explicit Element(std::string name) : name(std::move(name)) {}

        std::string name;
        bool started = false;
        bool closed = false;
        // The start tag was written without a child: the end tag follows the
        // text on the same line.
        bool inlineClose = false;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
    };

    Element& requireCurrent() const;
    void writeStartTag(Element& element, int32_t depth);
    // Hands text to out; a short write throws rather than leave a cut document.
    void emit(const std::string& text);

    std::unique_ptr<RegularFile> ownedOut_;
    IWriter* out_ = nullptr;
    int32_t depth_ = -1;
    Element* current_ = nullptr;
};

} // namespace Ormel::Core
