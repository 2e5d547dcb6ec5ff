// Types pages: one section per type kind, the link into the declaring
// module's page, a section cut by a type that does not resolve, the page of a
// module without types, and pictures from a GUI callback when one is there.

#include "DocumentationTestSupport.h"

#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace Ormel::Core::Testing {
namespace {

const std::string kIndent = "&nbsp;&nbsp;&nbsp;";

std::string link(const std::string& type) {
    return "<a href=\"CoreTypes.html#" + type + "\" style=\"vertical-align: middle;\">" + type + "</a>";
}

std::string section(const std::string& type, const std::string& definition, const std::string& description) {
    return "<p id='olmtype'>\n<h1 id=\"" + type + "\">" + type + "</h1><h2>Definition</h2>" + kIndent + "Type " +
           link(type) + definition +
           (description.empty() ? std::string() : "<h2>Description</h2>" + kIndent + description + "<br/>") +
           "</p>\n";
}

TEST_F(DocumentationTest, EveryKindOfTypeHasItsDefinition) {
    generate();
    const std::string page = file("CoreTypes.html");
    struct Case {
        const char* type;
        std::string definition;
        std::string description;
    };
    const Case cases[] = {
        {"Double", " is a base type", ""},
        {"Bool", " is a base type", "True or False"},
        {"Boolean", " is inherited from " + link("Bool") + "<br/>", "Boolean value"},
        {"Verbose",
         " is an enumeration type composed of these values :<br/><ul><li>ERR (0)</li>\n<li>WARNING (1)</li>\n"
         "<li>INFO (2)</li>\n<li>SCRIPT (5)</li>\n</ul>",
         "Level of a message"},
        {"DoubleList", " is a list of " + link("Double"), ""},
        {"Pair",
         " is a structured type composed of these fields :<br/><ul><li>first (" + link("Double") +
             ")<br/><i>the &#39;first&#39; one</i></li>\n<li>second (" + link("Int") + ")<br/><i>x &amp; y</i></li>\n"
             "</ul>",
         "Two &lt;b&gt;values&lt;/b&gt;"},
        {"Triple", " is an array of 3 " + link("Double"), ""},
        {"Choice",
         " is a select type composed of these choices :<br/><ul><li>number (" + link("Double") +
             ") <i>a number</i></li>\n<li>text (" + link("String") + ") <i>some &lt;text&gt;</i></li>\n</ul>",
         ""},
    };
    for (const Case& c : cases)
        EXPECT_NE(page.find(section(c.type, c.definition, c.description)), std::string::npos) << c.type << "\n"
                                                                                              << page;
    EXPECT_EQ(page.find("GUI"), std::string::npos);
    EXPECT_EQ(page.rfind("<html>\n <head>\n  <title>Core Types</title>", 0), 0u);
    EXPECT_NE(page.find("<a id='back' href=\"index.html\">Back to list</a><br/><br/>\n<h1>Core types</h1><br/>\n"
                        "<p id='olmtype'>\n<h1 id=\"Bool\">"),
              std::string::npos);
}

TEST_F(DocumentationTest, ATypeThatDoesNotResolveCutsItsSectionOnly) {
    generate();
    const std::string page = file("CoreTypes.html");
    const std::string cut = "<ul><li>ok (" + link("Int") + ")<br/><i>fine</i></li>\n<li>bad (" +
                            "<p id='olmtype'>\n<h1 id=\"Choice\">";
    EXPECT_NE(page.find(cut), std::string::npos) << page;
    EXPECT_EQ(page.find("never shown"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 17), " </body>\n</html>\n");
}

TEST_F(DocumentationTest, AModuleWithoutTypesGetsHeaderAndTailOnly) {
    generate();
    EXPECT_EQ(file("GeomTypes.html"),
              "<html>\n <head>\n  <title>Geom Types</title>  <link rel='STYLESHEET' href='style.css' type='text/css'>\n"
              " </head>\n <body>\n<a id='back' href=\"index.html\">Back to list</a><br/><br/>\n<h1>Geom types</h1><br/>\n"
              " </body>\n</html>\n");
}

// Draws every picture asked for as a small file, or refuses them all.
class PictureGUI : public OrmelCore::CoreGUICallBack {
public:
    PictureGUI(std::vector<std::string>& calls, bool refuse) : calls_(calls), refuse_(refuse) {}
    void exportFunctionIcon(const std::string& module, const std::string& function, const std::string& path) override {
        draw("icon " + module + "." + function, path);
    }
    void exportFunctionDialogScreen(const std::string& module, const std::string& function,
                                    const std::string& path) override {
        draw("dialog " + module + "." + function, path);
    }
    void exportTypeWidget(const TypeDesc& type, const std::string& path) override { draw("widget " + type.name, path); }
    void exportTypeIcon(const TypeDesc& type, const std::string& path) override { draw("typeIcon " + type.name, path); }
    void updateDocumentation(std::int32_t) override {}

private:
    void draw(const std::string& call, const std::string& path) {
        calls_.push_back(call);
        if (refuse_)
            throw ExceptionCore("cannot draw", "", "", 0);
        std::ofstream(path) << call;
    }
    std::vector<std::string>& calls_;
    bool refuse_;
};

class DocumentationGUITest : public DocumentationTest {
protected:
    void TearDown() override {
        OrmelCore::instance()->setGUICallBack(nullptr);
        DocumentationTest::TearDown();
    }
    std::vector<std::string> calls;
};

TEST_F(DocumentationGUITest, PicturesFromTheGUICallbackAppearOnThePages) {
    OrmelCore::instance()->setGUICallBack(new PictureGUI(calls, false));
    generate();
    const std::string index = file("index.html");
    EXPECT_NE(index.find("<img src=\"Core.reset_icon.png\" width=\"32\" height=\"32\""), std::string::npos);
    EXPECT_EQ(index.find("OlmAction.png\""), std::string::npos);
    EXPECT_NE(index.find(link("Double") + "<img href=\"CoreTypes.html#Double\" style=\"vertical-align: middle;\" "
                                          "width=\"32\" height=\"32\" src=\"Core.Double_type.png\"/><br/>\n"),
              std::string::npos);

    const std::string split = file("Core.split.html");
    EXPECT_NE(split.find("<h4>GUI Icon</h4>\n&nbsp;&nbsp;&nbsp;<img class=\"img_shadow\" src=\"Core.split_icon.png\">\n"
                         "<h4>GUI Dialog</h4>\n&nbsp;&nbsp;&nbsp;<img class=\"img_shadow\" "
                         "src=\"Core.split_dialog.png\">\n<h4>Script function</h4>"),
              std::string::npos)
        << split;
    // No parameters, no dialog.
    EXPECT_EQ(file("Core.getModulesName.html").find("GUI Dialog"), std::string::npos);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dialog Core.getModulesName"), 0);

    const std::string types = file("CoreTypes.html");
    EXPECT_NE(types.find("<h1 id=\"Pair\">Pair</h1><h2>GUI Icon</h2>&nbsp;&nbsp;&nbsp;<img class = \"img_shadow\" "
                         "src=\"Core.Pair_type.png\"><h2>Definition</h2>"),
              std::string::npos);
    EXPECT_NE(types.find("<h2>GUI Widget</h2><img class=\"img_shadow\" src=\"Core.Pair.png\"><br/>\n</p>\n"),
              std::string::npos);
    // Lists get no widget.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "widget DoubleList"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "widget Verbose"), 1);
    // An icon file already there is used as it is, not drawn again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "typeIcon Double"), 1);
}

TEST_F(DocumentationGUITest, RefusedPicturesAreLeftOutSilently) {
    OrmelCore::instance()->setGUICallBack(new PictureGUI(calls, true));
    generate();
    EXPECT_FALSE(calls.empty());
    for (const auto& [name, content] : folderContents(out.path()))
        EXPECT_EQ(content.find("GUI"), std::string::npos) << name;
    EXPECT_NE(file("index.html").find("<img src=\"OlmAction.png\" width=\"32\" height=\"32\""), std::string::npos);
    EXPECT_EQ(takeOutput(), "Unable to generate documentation for type 'Broken' in module 'Core':\n"
                            "Unknown type \"Missing\" !\n");
}

TEST_F(DocumentationTest, AnIconFileAlreadyInTheFolderIsShownWithoutAGUI) {
    std::ofstream(out / "Core.Int_type.png") << "icon";
    generate();
    EXPECT_NE(file("CoreTypes.html")
                  .find("<h1 id=\"Int\">Int</h1><h2>GUI Icon</h2>&nbsp;&nbsp;&nbsp;<img class = \"img_shadow\" "
                        "src=\"Core.Int_type.png\">"),
              std::string::npos);
    EXPECT_NE(file("Core.split.html").find(link("Int") + "<img href=\"CoreTypes.html#Int\""), std::string::npos);
}

} // namespace
} // namespace Ormel::Core::Testing
