#include "Core/Exception.h"
#include "Core/Persistence/IWriter.h"
#include "Core/Xml/Xml.h"
#include "Core/Xml/XmlWriter.h"

#include "Core/SystemTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include "SourcePaths.h"
#include "Core/Xml/XmlTestSupport.h"

namespace Ormel::Core {
namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

// Collects everything written; after `limit` bytes it accepts nothing more.
class TextWriter : public IWriter {
public:
    size_t write(const void* data, size_t size) override {
        const size_t accepted = std::min(size, limit - std::min(limit, text.size()));
        text.append(static_cast<const char*>(data), accepted);
        return accepted;
    }

    std::string text;
    size_t limit = SIZE_MAX;
};

using Testing::expectXmlError;

TEST(XmlWriteTest, LayoutAndEscaping) {
    const struct {
        const char* what;
        std::function<void(XmlWriter&)> build;
        const char* body;
    } cases[] = {
        {"lone empty element",
         [](XmlWriter& w) {
             w.openElement("a");
             w.closeElement();
         },
         "<a/>\n"},
        {"text without child on one line, escaped",
         [](XmlWriter& w) {
             w.openElement("a");
             w.setText("x & y <z> \"q\" 'p'");
             w.closeElement();
         },
         "<a>x &amp; y &lt;z&gt; &quot;q&quot; 'p'</a>\n"},
        {"attributes and children",
         [](XmlWriter& w) {
             w.openElement("a");
             w.addAttribute("x", "1");
             w.openElement("b");
             w.setText("t");
             w.closeElement();
             w.openElement("c");
             w.closeElement();
             w.closeElement();
         },
         "<a x=\"1\">\n  <b>t</b>\n  <c/>\n</a>\n"},
        {"text before the first child",
         [](XmlWriter& w) {
             w.openElement("a");
             w.setText("lead");
             w.openElement("b");
             w.closeElement();
             w.closeElement();
         },
         "<a>lead\n  <b/>\n</a>\n"},
        {"deep nesting",
         [](XmlWriter& w) {
             w.openElement("a");
             w.openElement("b");
             w.openElement("c");
             w.addAttribute("k", "v");
             w.closeElement();
             w.openElement("d");
             w.setText("e");
             w.closeElement();
             w.closeElement();
             w.openElement("f");
             w.closeElement();
             w.closeElement();
         },
         "<a>\n  <b>\n    <c k=\"v\"/>\n    <d>e</d>\n  </b>\n  <f/>\n</a>\n"},
        {"quoted attribute value, name as given",
         [](XmlWriter& w) {
             w.openElement("a");
             w.addAttribute("n&m", "say \"hi\" & <bye>");
             w.closeElement();
         },
         "<a n&m=\"say &quot;hi&quot; &amp; &lt;bye&gt;\"/>\n"},
        {"boolean, literal and duplicate attributes in order",
         [](XmlWriter& w) {
             w.openElement("a");
             w.addAttribute("on", true);
             w.addAttribute("off", false);
             w.addAttribute("lit", "0");
             w.addAttribute("on", std::string("again"));
             w.closeElement();
         },
         "<a on=\"true\" off=\"false\" lit=\"0\" on=\"again\"/>\n"},
        {"attribute and text given after a child closed are lost",
         [](XmlWriter& w) {
             w.openElement("a");
             w.addAttribute("early", "1");
             w.openElement("b");
             w.closeElement();
             w.addAttribute("late", "2");
             w.setText("late text");
             w.closeElement();
         },
         "<a early=\"1\">\n  <b/>\n</a>\n"},
        {"second top-level element",
         [](XmlWriter& w) {
             w.openElement("a");
             w.closeElement();
             w.openElement("b");
             w.setText("t");
             w.closeElement();
         },
         "<a/>\n<b>t</b>\n"},
        {"non-ASCII as character references",
         [](XmlWriter& w) {
             w.openElement("a");
             w.addAttribute("v", "caf\xC3\xA9");
             w.setText("\xE2\x82\xAC \xF0\x9F\x98\x80");
             w.closeElement();
         },
         "<a v=\"caf&#x00e9;\">&#x20ac; &#x1f600;</a>\n"},
    };
    for (const auto& c : cases) {
        TextWriter out;
        {
            XmlWriter writer(out, "utf-8", "1.0");
            c.build(writer);
        }
        EXPECT_EQ(out.text, kDeclaration + c.body) << c.what;
    }
}

TEST(XmlWriteTest, DeclarationTakesVersionThenEncodingUnchanged) {
    TextWriter out;
    XmlWriter writer(out, "ISO-8859-1", "1.1");
    EXPECT_EQ(out.text, "<?xml version=\"1.1\" encoding=\"ISO-8859-1\" ?>\n");
}

TEST(XmlWriteTest, NothingOpenIsAnErrorThatChangesNothing) {
    TextWriter out;
    XmlWriter writer(out, "utf-8", "1.0");
    expectXmlError([&] { writer.closeElement(); }, "no current node");
    expectXmlError([&] { writer.addAttribute("a", "b"); }, "no current node");
    expectXmlError([&] { writer.addAttribute("a", true); }, "no current node");
    expectXmlError([&] { writer.setText("t"); }, "no current node");

    writer.openElement("a");
    writer.closeElement();
    expectXmlError([&] { writer.closeElement(); }, "no current node");
    writer.openElement("b");
    writer.closeElement();
    EXPECT_EQ(out.text, kDeclaration + "<a/>\n<b/>\n");
}

TEST(XmlWriteTest, ElementsLeftOpenAreNotWritten) {
    TextWriter out;
    {
        XmlWriter writer(out, "utf-8", "1.0");
        writer.openElement("a");
        writer.openElement("b");
        writer.openElement("c");
        writer.closeElement();
        writer.openElement("d");
        writer.setText("never");
    }
    EXPECT_EQ(out.text, kDeclaration + "<a>\n  <b>\n    <c/>\n");
}

TEST(XmlWriteTest, ShortWriteRaisesRatherThanCutTheDocument) {
    TextWriter out;
    XmlWriter writer(out, "utf-8", "1.0");
    out.limit = out.text.size() + 4;
    writer.openElement("element");
    writer.setText("some text");
    expectXmlError([&] { writer.closeElement(); }, "unable to write the XML output");
}

TEST(XmlWriteTest, FileFormCreatesTheFolderAndTruncates) {
    Testing::ScratchFolder folder;
    const std::string path = folder / "nested/deeper/out.xml";
    for (const char* name : {"first", "second"}) {
        XmlWriter writer(path, "utf-8", "1.0");
        writer.openElement(name);
        writer.closeElement();
    }
    EXPECT_EQ(Testing::readText(path), kDeclaration + "<second/>\n");

    // A folder cannot be opened as the file.
    try {
        XmlWriter writer(folder.path(), "utf-8", "1.0");
        ADD_FAILURE() << "a folder was opened for writing";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "Invalid file path '" + folder.path() + "'");
    }
}

// Copies element into writer, depth first.
void copyElement(const XmlNode& element, XmlWriter& writer) {
    writer.openElement(element.getName());
    std::vector<std::string> values;
    const std::vector<std::string> names = element.getAttributes(values);
    for (size_t i = 0; i < names.size(); ++i)
        writer.addAttribute(names[i], values[i]);
    const std::vector<XmlNode> children = element.getChildren("");
    if (children.empty())
        writer.setText(element.getText());
    for (const XmlNode& child : children)
        copyElement(child, writer);
    writer.closeElement();
}

// Same names, attributes and leaf texts, in the same order.
void expectSameElements(const XmlNode& a, const XmlNode& b) {
    ASSERT_EQ(a.getName(), b.getName());
    std::vector<std::string> valuesA, valuesB;
    EXPECT_EQ(a.getAttributes(valuesA), b.getAttributes(valuesB)) << a.getName();
    EXPECT_EQ(valuesA, valuesB) << a.getName();
    const std::vector<XmlNode> childrenA = a.getChildren("");
    const std::vector<XmlNode> childrenB = b.getChildren("");
    ASSERT_EQ(childrenA.size(), childrenB.size()) << a.getName();
    if (childrenA.empty()) {
        EXPECT_EQ(a.getText(), b.getText()) << a.getName();
    }
    for (size_t i = 0; i < childrenA.size(); ++i)
        expectSameElements(childrenA[i], childrenB[i]);
}

TEST(XmlWriteTest, NonAsciiSurvivesAReadWriteRoundTrip) {
    acquireXml();
    {
        const std::string source =
            Tests::sourcePath("tests/data/xml/non-ascii.xml").string();
        auto original = XmlDocument::load(source);

        TextWriter out;
        {
            XmlWriter writer(out, "utf-8", "1.0");
            copyElement(original->getRoot(), writer);
        }
        auto copy = XmlDocument::parseString(out.text);
        expectSameElements(original->getRoot(), copy->getRoot());
        EXPECT_EQ(copy->getRoot().getAttribute("titre"), "\xC3\x9C"
                                                         "ber caf\xC3\xA9");
        EXPECT_EQ(copy->getRoot().getChild("item").getText(),
                  "na\xC3\xAFve \xE2\x80\x94 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xF0\x9F\x98\x80");

        // And again through a file.
        Testing::ScratchFolder folder;
        {
            XmlWriter writer(folder / "copy.xml", "utf-8", "1.0");
            copyElement(copy->getRoot(), writer);
        }
        expectSameElements(original->getRoot(), XmlDocument::load(folder / "copy.xml")->getRoot());
    }
    releaseXml();
}

} // namespace
} // namespace Ormel::Core
