#include "Core/Exception.h"
#include "Core/Xml/Xml.h"
#include "Core/Zip/ZipArchiveReader.h"

#include "Core/SystemTestSupport.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include "SourcePaths.h"
#include "Core/Xml/XmlTestSupport.h"

namespace Ormel::Core {
namespace {

std::string xmlFixture(const std::string& name) {
    return (Tests::sourcePath("tests/data/xml") / name).string();
}

using Testing::expectXmlError;

class XmlReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { acquireXml(); }
    static void TearDownTestSuite() { releaseXml(); }

    static std::unique_ptr<XmlDocument> parse(const std::string& text) {
        std::unique_ptr<XmlDocument> document = XmlDocument::parseString(text);
        EXPECT_NE(document, nullptr);
        return document;
    }
};

TEST_F(XmlReadTest, WalksChildElementsByName) {
    auto document =
        parse("<root>lead<!--note--><item n='1'/>\n<Item n='case'/><other/><item n='2'>t</item></root>");
    XmlNode root = document->getRoot();
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(root.getName(), "root");

    // The empty name takes the first element child, past the leading text and comment.
    EXPECT_EQ(root.getChild("").getName(), "item");
    EXPECT_EQ(root.getChild("other").getName(), "other");
    EXPECT_EQ(root.getChild("item").getAttribute("n"), "1");
    EXPECT_FALSE(root.getChild("missing").isValid());
    EXPECT_FALSE(root.getChild("other").getChild("").isValid());

    std::vector<XmlNode> items = root.getChildren("item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].getAttribute("n"), "1");
    EXPECT_EQ(items[1].getAttribute("n"), "2");

    std::vector<std::string> all;
    for (const XmlNode& child : root.getChildren(""))
        all.push_back(child.getName());
    EXPECT_EQ(all, (std::vector<std::string>{"item", "Item", "other", "item"}));
    EXPECT_TRUE(root.getChild("item").getChildren("").empty());
}

TEST_F(XmlReadTest, TextIsTheValueOfTheFirstChild) {
    const struct {
        const char* document;
        const char* text;
    } cases[] = {
        {"<a>plain</a>", "plain"},
        {"<a>\n  <b/></a>", "\n  "},
        {"<a><b>inner</b>after</a>", ""},
        {"<a/>", ""},
        {"<a></a>", ""},
        {"<a>x &amp; y &lt;z&gt; &#233;</a>", "x & y <z> \xC3\xA9"},
        {"<a><![CDATA[<raw>]]></a>", "<raw>"},
        {"<a><!--remark--><b/></a>", "remark"},
        {"<a>first<b/>second</a>", "first"},
    };
    for (const auto& c : cases) {
        auto document = parse(c.document);
        EXPECT_EQ(document->getRoot().getText(), c.text) << c.document;
    }
}

TEST_F(XmlReadTest, AttributesReadAsTextsWithDefaults) {
    auto document = parse("<a zeta='z' alpha=\"1 &amp; 2\" empty='' quote='say &quot;hi&quot;'/>");
    XmlNode a = document->getRoot();

    EXPECT_EQ(a.getAttribute("alpha"), "1 & 2");
    EXPECT_EQ(a.getAttribute("quote"), "say \"hi\"");
    EXPECT_TRUE(a.hasAttribute("empty"));
    EXPECT_EQ(a.getAttributeOr("empty", "default"), "");

    EXPECT_FALSE(a.hasAttribute("absent"));
    EXPECT_EQ(a.getAttribute("absent"), "");
    EXPECT_EQ(a.getAttributeOr("absent", "default"), "default");
    EXPECT_FALSE(a.hasAttribute("ALPHA"));
    EXPECT_FALSE(a.hasAttribute(""));
    EXPECT_EQ(a.getAttribute(""), "");

    std::vector<std::string> values{"kept"};
    std::vector<std::string> names = a.getAttributes(values);
    EXPECT_EQ(names, a.getAttributeNames());
    ASSERT_EQ(names.size(), 4u);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0], "kept");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(values[i + 1], a.getAttribute(names[i])) << names[i];
}

TEST_F(XmlReadTest, BooleanAttributes) {
    const struct {
        const char* value;
        bool expected;
    } cases[] = {
        {"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true},      {" true", false}, {"true ", false},
        {"yes", false}, {"01", false},  {"0", false},   {"false", false}, {"", false},
    };
    for (const auto& c : cases) {
        auto document = parse(std::string("<a v='") + c.value + "'/>");
        EXPECT_EQ(document->getRoot().getBoolAttribute("v"), c.expected) << "'" << c.value << "'";
    }
    EXPECT_FALSE(parse("<a/>")->getRoot().getBoolAttribute("v"));
}

TEST_F(XmlReadTest, Int64Attributes) {
    const struct {
        const char* value;
        int64_t expected;
    } cases[] = {
        {"-12", -12},
        {"0", 0},
        {"007", 7},
        {" 42", 42},
        {"42 ", 0},
        {"12abc", 0},
        {"99999999999999999999", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"0x1F", 0},
        {"-0x10", -16},
        {"-010", -8},
        {"", 0},
        {"abc", 0},
    };
    for (const auto& c : cases) {
        auto document = parse(std::string("<a v='") + c.value + "'/>");
        EXPECT_EQ(document->getRoot().getInt64Attribute("v"), c.expected) << "'" << c.value << "'";
    }
    EXPECT_EQ(parse("<a/>")->getRoot().getInt64Attribute("v"), 0);
}

TEST_F(XmlReadTest, DoubleAttributes) {
    const struct {
        const char* value;
        double expected;
    } cases[] = {
        {"1.5", 1.5},    {"  -2.25", -2.25}, {"+3", 3.0}, {"4.5mm", 4.5},
        {"1e3", 1000.0}, {"abc", 0.0},       {"", 0.0},   {"1,5", 1.0},
    };
    for (const auto& c : cases) {
        auto document = parse(std::string("<a v='") + c.value + "'/>");
        EXPECT_DOUBLE_EQ(document->getRoot().getDoubleAttribute("v"), c.expected) << "'" << c.value << "'";
    }
    auto document = parse("<a v='2.5' bad='x'/>");
    XmlNode a = document->getRoot();
    EXPECT_DOUBLE_EQ(a.getDoubleAttribute("absent"), 0.0);
    EXPECT_DOUBLE_EQ(a.getDoubleAttributeOr("v", 9.0), 2.5);
    EXPECT_DOUBLE_EQ(a.getDoubleAttributeOr("absent", 9.0), 9.0);
    EXPECT_DOUBLE_EQ(a.getDoubleAttributeOr("bad", 9.0), 0.0);
}

TEST_F(XmlReadTest, IntAttributesRefuseWhatIsNotA32BitNumber) {
    auto document =
        parse("<a v='12' n='-7' padded=' +5 ' max='2147483647' min='-2147483648' text='twelve' "
              "big='4294967296' over='2147483648' under='-2147483649' empty='' blank=' ' mixed='12x' "
              "hex='0x10' real='1.5'/>");
    XmlNode a = document->getRoot();
    EXPECT_EQ(a.getIntAttribute("v"), 12);
    EXPECT_EQ(a.getIntAttribute("n"), -7);
    EXPECT_EQ(a.getIntAttribute("padded"), 5);
    EXPECT_EQ(a.getIntAttribute("max"), INT32_MAX);
    EXPECT_EQ(a.getIntAttribute("min"), INT32_MIN);
    for (const char* name :
         {"absent", "text", "big", "over", "under", "empty", "blank", "mixed", "hex", "real"})
        expectXmlError([&] { a.getIntAttribute(name); }, "Invalid attribute");
}

TEST_F(XmlReadTest, TextsCrossAsUtf8) {
    auto document = XmlDocument::load(xmlFixture("non-ascii.xml"));
    XmlNode root = document->getRoot();
    EXPECT_EQ(root.getAttribute("titre"), "\xC3\x9C"
                                          "ber caf\xC3\xA9");
    EXPECT_EQ(root.getAttribute("\xE5\x90\x8D\xE5\x89\x8D"), "\xE5\x80\xA4");
    XmlNode item = root.getChild("item");
    EXPECT_EQ(item.getAttribute("name"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(item.getText(),
              "na\xC3\xAFve \xE2\x80\x94 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xF0\x9F\x98\x80");
    EXPECT_EQ(root.getChildren("item")[1].getText(), "a & b < c \xC3\xA9");

    // Looking up by a non-ASCII name and setting a non-ASCII text.
    item.setText("\xE2\x82\xAC");
    EXPECT_EQ(item.getText(), "\xE2\x82\xAC");
}

TEST_F(XmlReadTest, DocumentsThatAreNotWellFormedAreRefused) {
    const char* cases[] = {
        "<a><b></a>",
        "<a>",
        "",
        "   ",
        "plain text",
        "<a></a><b/>",
        "<a x='1' x='2'/>",
        "<a>&undeclared;</a>",
        "<a>\xFF\xFE</a>",
        "<?xml version='1.0' encoding='UTF-8'?><a>\xC3</a>",
        "<a><b/></a>trailing",
        "<a b=unquoted/>",
    };
    for (const char* text : cases)
        expectXmlError([&] { XmlDocument::parseString(text); }, "XML API Exception");
}

TEST_F(XmlReadTest, FilesThatAreMissingTruncatedOrBrokenAreRefused) {
    Testing::ScratchFolder folder;
    const std::string good = folder / "good.xml";
    const std::string truncated = folder / "truncated.xml";
    const std::string empty = folder / "empty.xml";
    Testing::writeText(good, "<?xml version=\"1.0\"?>\n<model><part id=\"1\"/><part id=\"2\"/></model>\n");
    Testing::writeText(truncated, "<?xml version=\"1.0\"?>\n<model><part id=\"1\"/><pa");
    Testing::writeText(empty, "");

    auto document = XmlDocument::load(good);
    EXPECT_EQ(document->getRoot().getChildren("part").size(), 2u);

    for (const std::string& path : {truncated, empty, folder / "missing.xml", folder.path(), std::string()})
        expectXmlError([&] { XmlDocument::load(path); }, "XML API Exception parsing file " + path);
}

TEST_F(XmlReadTest, PathsAreLocalFilesNeverUrls) {
    Testing::ScratchFolder folder;
    // A name that a URL reader would decode or cut.
    const std::string odd = folder / "a%20b#c.xml";
    Testing::writeText(odd, "<odd/>");
    EXPECT_EQ(XmlDocument::load(odd)->getRoot().getName(), "odd");
    expectXmlError([] { XmlDocument::load("http://127.0.0.1:9/doc.xml"); },
                   "XML API Exception parsing file http://127.0.0.1:9/doc.xml");
}

TEST_F(XmlReadTest, ExternalEntitiesAreNeverRead) {
    // Each would copy a neighbouring fixture into the document if it were read.
    for (const char* name : {"external-entity.xml", "external-parameter-entity.xml"})
        expectXmlError([&] { XmlDocument::load(xmlFixture(name)); },
                       "XML API Exception parsing file " + xmlFixture(name));

    const char* texts[] = {
        "<!DOCTYPE r [<!ENTITY s SYSTEM '/etc/hostname'>]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM 'file:///etc/hostname'>]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY s PUBLIC '-//x//y' 'http://127.0.0.1:9/x'>]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM '/etc/hostname'> %p;]><r/>",
    };
    for (const char* text : texts)
        expectXmlError([&] { XmlDocument::parseString(text); }, "XML API Exception");
}

TEST_F(XmlReadTest, SecurityFixturesWouldLeakWithTheLibraryDefaults) {
    // Guards the fixture itself: a parser left at the library's defaults does
    // read the neighbouring file, so the refusal above is not vacuous.
    using namespace xercesc;
    const std::string path = xmlFixture("external-entity.xml");
    XercesDOMParser parser;
    parser.setCreateEntityReferenceNodes(false);
    parser.parse(path.c_str());
    ASSERT_NE(parser.getDocument(), nullptr);
    XmlNode root(parser.getDocument()->getDocumentElement());
    EXPECT_NE(root.getText().find("LEAKED-FROM-LOCAL-FILE"), std::string::npos);
}

TEST_F(XmlReadTest, ExternalDtdIsIgnored) {
    // The document itself is fine; its external subset (which would add a
    // default attribute) is simply not read.
    auto document = XmlDocument::load(xmlFixture("external-dtd.xml"));
    XmlNode root = document->getRoot();
    EXPECT_EQ(root.getName(), "root");
    EXPECT_FALSE(root.hasAttribute("leaked"));
}

TEST_F(XmlReadTest, EntityDeclarationsAreRefused) {
    expectXmlError([] { XmlDocument::load(xmlFixture("billion-laughs.xml")); },
                   "XML API Exception parsing file " + xmlFixture("billion-laughs.xml"));

    // One small entity referenced 50,000 times in an attribute value once
    // cost gigabytes; nested ones, long ones, parameter entities and harmless
    // ones alike are refused now: no engine document declares any.
    std::string attribute = "<!DOCTYPE r [<!ENTITY a 'aaaaaaaa'>]><r v='";
    for (int i = 0; i < 50000; ++i)
        attribute += "&a;";
    attribute += "'/>";
    const std::string refused[] = {
        attribute,
        "<!DOCTYPE r [<!ENTITY who 'world'>]><r v='&who;'><t>&who;</t></r>",
        "<!DOCTYPE r [<!ENTITY who 'world'>]><r/>",
        "<!DOCTYPE r [<!ENTITY e0 'ha'><!ENTITY e1 '&e0;&e0;&e0;'>]><r>&e1;</r>",
        "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r>&big;&big;</r>",
        "<!DOCTYPE r [<!ENTITY % p 'x'>]><r/>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM 'secret.txt'>]><r/>",
    };
    for (const std::string& text : refused)
        expectXmlError([&] { XmlDocument::parseString(text); }, "XML API Exception");

    // A DTD without declarations, the predefined entities and character
    // references are fine.
    auto document = parse("<!DOCTYPE r [<!ELEMENT r ANY>]><r v='&lt;&amp;&#233;'>&gt;&#x41;</r>");
    EXPECT_EQ(document->getRoot().getAttribute("v"), "<&\xC3\xA9");
    EXPECT_EQ(document->getRoot().getText(), ">A");
}

TEST_F(XmlReadTest, DocumentsAndElementsHaveSizeLimits) {
    // Attribute lookups of the library grow with the square of their count.
    const auto element = [](int attributes) {
        std::string text = "<r";
        for (int i = 0; i < attributes; ++i)
            text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        return text + "/>";
    };
    EXPECT_EQ(parse(element(1024))->getRoot().getAttribute("a1023"), "1023");
    expectXmlError([&] { XmlDocument::parseString(element(1025)); }, "XML API Exception");
    expectXmlError([&] { XmlDocument::parseString(element(200000)); }, "XML API Exception");

    // Over 64 MB, refused before it is parsed, from memory or from a file.
    std::string large = "<r>" + std::string(size_t(64) << 20, 'x') + "</r>";
    expectXmlError([&] { XmlDocument::parseString(large); }, "XML API Exception");
    Testing::ScratchFolder folder;
    Testing::writeText(folder / "large.xml", large);
    expectXmlError([&] { XmlDocument::load(folder / "large.xml"); },
                   "XML API Exception parsing file " + (folder / "large.xml"));
}

TEST_F(XmlReadTest, ZipEntriesAreParsed) {
    ZipArchiveReader archive(xmlFixture("documents.zip"));
    archive.open();

    auto document = XmlDocument::loadFromZip(archive.openFile("model/part.xml"));
    XmlNode part = document->getRoot();
    EXPECT_EQ(part.getName(), "part");
    EXPECT_EQ(part.getIntAttribute("id"), 7);
    EXPECT_EQ(part.getAttribute("nom"), "pi\xC3\xA8"
                                        "ce");
    EXPECT_EQ(part.getChildren("face").size(), 2u);

    for (const char* name : {"broken.xml", "laughs.xml", "outside.xml", "not-in-archive.xml"})
        expectXmlError([&] { XmlDocument::loadFromZip(archive.openFile(name)); },
                       std::string("XML API Exception parsing compressed file ") + name);

    // A refused entry leaves the archive usable.
    EXPECT_EQ(XmlDocument::loadFromZip(archive.openFile("model/part.xml"))->getRoot().getName(), "part");
    archive.close();
}

TEST_F(XmlReadTest, ToStringPrettyPrintsTheElement) {
    auto document = parse("<?xml version=\"1.0\"?><a x=\"1\"><b>old</b><c/></a>");
    XmlNode b = document->getRoot().getChild("b");
    b.setText("new & <improved>");
    EXPECT_EQ(b.getText(), "new & <improved>");
    // The library's pretty printer lays the lines out; the element comes
    // without a declaration, indented, with "\n" line ends.
    const std::string text = document->toString();
    EXPECT_EQ(text.find("<?xml"), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_NE(text.find("<a x=\"1\">\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  <b>new &amp; &lt;improved&gt;</b>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  <c/>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("</a>"), std::string::npos) << text;
    EXPECT_EQ(document->toString(), document->getRoot().toString());
    EXPECT_NE(b.toString().find("<b>new &amp; &lt;improved&gt;</b>"), std::string::npos);

    // The text read back by a new parse is the one set.
    auto reread = parse(text);
    EXPECT_EQ(reread->getRoot().getChild("b").getText(), "new & <improved>");

    b.setText("");
    EXPECT_EQ(b.getText(), "");
    EXPECT_FALSE(b.getChild("").isValid());
}

TEST_F(XmlReadTest, EmptyNodesAndDocuments) {
    XmlDocument none;
    EXPECT_FALSE(none.getRoot().isValid());

    XmlNode empty;
    EXPECT_FALSE(empty.isValid());
    expectXmlError([&] { empty.getName(); }, "XML API Exception");
    expectXmlError([&] { empty.getText(); }, "XML API Exception");
    expectXmlError([&] { empty.getChild(""); }, "XML API Exception");
    expectXmlError([&] { empty.getChildren(""); }, "XML API Exception");
    expectXmlError([&] { empty.hasAttribute("a"); }, "XML API Exception");
    expectXmlError([&] { empty.getAttribute("a"); }, "Unknown attribute");
    expectXmlError([&] { empty.getIntAttribute("a"); }, "Invalid attribute");
    expectXmlError([&] { empty.setText("t"); }, "XML API Exception");
    expectXmlError([&] { empty.toString(); }, "XML API Exception");
}

TEST_F(XmlReadTest, DocumentBuiltWithoutParserIsReleased) {
    using namespace xercesc;
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
    ASSERT_NE(implementation, nullptr);
    DOMDocument* dom = implementation->createDocument(nullptr, u"built", nullptr);
    XmlDocument document(dom);
    EXPECT_EQ(document.getRoot().getName(), "built");
    // Leak checking under the sanitizer shows the release.
}

TEST_F(XmlReadTest, NodesAreCopiedHandles) {
    auto document = parse("<a><b>1</b></a>");
    XmlNode first = document->getRoot().getChild("b");
    XmlNode copy = first;
    copy.setText("2");
    EXPECT_EQ(first.getText(), "2");
    EXPECT_EQ(first.getDomNode(), copy.getDomNode());
}

// Not in the fixture: these start and stop the library themselves.
TEST(XmlLibraryTest, LastReleaseStopsTheLibrary) {
    ASSERT_EQ(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr)
        << "library left started by an earlier test";
    acquireXml();
    acquireXml();
    releaseXml();
    EXPECT_NE(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);
    EXPECT_EQ(XmlDocument::parseString("<still/>")->getRoot().getName(), "still");
    releaseXml();
    EXPECT_EQ(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);

    // Started again by the next first user.
    acquireXml();
    EXPECT_EQ(XmlDocument::parseString("<again/>")->getRoot().getName(), "again");
    releaseXml();
    EXPECT_EQ(xercesc::XMLPlatformUtils::fgMemoryManager, nullptr);
}

TEST(XmlLibraryTest, ThreadsAcquireParseAndReleaseTogether) {
    // Nobody else holds the library: it starts and stops as the threads come
    // and go, but never while one of them is parsing.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                acquireXml();
                try {
                    const std::string value = std::to_string(t * 1000 + i);
                    auto document = XmlDocument::parseString("<n v='" + value + "'><c/></n>");
                    if (document->getRoot().getAttribute("v") != value ||
                        !document->getRoot().getChild("c").isValid())
                        ++failures;
                } catch (...) {
                    ++failures;
                }
                releaseXml();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace Ormel::Core
