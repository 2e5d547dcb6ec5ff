// The documentation writer on a small catalogue: the files it writes, the
// index columns, the function pages with their signatures, escaping of
// description texts, names that cannot make file names, extra hand-written
// pages, repeat runs and write failures.

#include "DocumentationTestSupport.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"

#include <filesystem>
#include <set>

namespace Ormel::Core::Testing {
namespace {

const std::string kPageStart = "<html>\n <head>\n  <title>";
const std::string kStyleLink = "</title>  <link rel='STYLESHEET' href='style.css' type='text/css'>\n </head>\n <body>\n";
const std::string kBack = "<a id='back' href=\"index.html\">Back to list</a><br/><br/>\n";
const std::string kTail = " </body>\n</html>\n";

std::string link(const std::string& module, const std::string& type) {
    return "<a href=\"" + module + "Types.html#" + type + "\" style=\"vertical-align: middle;\">" + type + "</a>";
}

std::set<std::string> fileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(DocumentationTest, WritesOnePagePerScriptableFunctionAndOneTypesPagePerModule) {
    generate();
    EXPECT_EQ(fileNames(out.path()),
              (std::set<std::string>{"index.html", "style.css", "OlmAction.png", "OrmelLogoBig.png", "CoreTypes.html",
                                     "GeomTypes.html", "Core.reset.html", "Core.getModulesName.html",
                                     "Core.getGroup.html", "Core.split.html", "Core.quote.html",
                                     "Geom.scale.html"}));
    // Only the type that does not resolve is reported; missing pictures are not.
    EXPECT_EQ(takeOutput(), "Unable to generate documentation for type 'Broken' in module 'Core':\n"
                            "Unknown type \"Missing\" !\n");
}

TEST_F(DocumentationTest, IndexListsTypesThenGroupsWithTheUngroupedFirst) {
    generate();
    const std::string index = file("index.html");
    EXPECT_EQ(index.rfind(kPageStart, 0), 0u);
    EXPECT_NE(index.find("<div id='product'>\n<img src='OrmelLogoBig.png' width='128px' height='128px'/><br/>\n"),
              std::string::npos);

    std::string coreTypes;
    for (const char* type : {"Bool", "Boolean", "Broken", "Choice", "Double", "DoubleList", "Int", "Pair", "String",
                             "Triple", "Verbose"})
        coreTypes += link("Core", type) + "<br/>\n";
    const auto line = [](const std::string& module, const std::string& function) {
        return "<img src=\"OlmAction.png\" width=\"32\" height=\"32\" style=\"vertical-align: middle;\"/><a href=" +
               module + "." + function + ".html>" + function + "</a><br/>\n";
    };
    const std::string coreColumn = "<div id='module'>\n<h1>Core</h1>\n<h2>Types</h2>\n" + coreTypes +
                                   "<h2>Ungrouped functions</h2>\n" + line("Core", "reset") +
                                   "<h2>Desc functions</h2>\n" + line("Core", "getGroup") +
                                   line("Core", "getModulesName") + line("Core", "quote") + line("Core", "split") +
                                   "</div>\n";
    const std::string geomColumn =
        "<div id='module'>\n<h1>Geom</h1>\n<h2>transform functions</h2>\n" + line("Geom", "scale") + "</div>\n";
    EXPECT_NE(index.find("<div id='modules'>\n" + coreColumn + geomColumn + "</div>\n" + kTail), std::string::npos)
        << index;
    // A group whose functions are all hidden from scripts gets no heading.
    EXPECT_EQ(index.find("internal"), std::string::npos);
    EXPECT_EQ(index.find("hidden"), std::string::npos);
}

TEST_F(DocumentationTest, FunctionPageHoldsSynopsisSignatureParametersAndReturns) {
    generate();
    const std::string expected =
        kPageStart + "Function Core.getGroup" + kStyleLink + kBack + "<h1>Core :: getGroup</h1>\n" +
        "<h4>Synopsis</h4>\n&nbsp;&nbsp;&nbsp;A group" + "<h4>Script function</h4>\n" +
        "&nbsp;&nbsp;&nbsp;<b class='function_name'>core.getGroup</b>(<a href='#getGroup.moduleName'>moduleName</a>, "
        "<a href='#getGroup.groupName'>groupName</a>) -> <a href='#getGroup.group'>group</a>" +
        "<h4>Parameters</h4>" + "&nbsp;&nbsp;&nbsp;<b class='variable' id='getGroup.moduleName'>moduleName</b>&nbsp;(" +
        link("Core", "String") + ")&nbsp;: Name of the module<br/>" +
        "&nbsp;&nbsp;&nbsp;<b class='variable' id='getGroup.groupName'>groupName</b>&nbsp;(" + link("Core", "String") +
        ")&nbsp;: Name of the group<br/>" + "<h4>Return value</h4>" +
        "&nbsp;&nbsp;&nbsp;<b class='variable' id='getGroup.group'>group</b> (" + link("Core", "Pair") +
        ") : The group<br/>" + kTail;
    EXPECT_EQ(file("Core.getGroup.html"), expected);
}

TEST_F(DocumentationTest, SignaturesNestOptionalParametersAndGroupSeveralReturns) {
    generate();
    struct Case {
        const char* page;
        std::string signature;
    };
    const Case cases[] = {
        {"Core.getModulesName.html",
         "<b class='function_name'>core.getModulesName</b>() -> <a href='#getModulesName.modulesName'>modulesName</a>"
         "<h4>Return value</h4>"},
        {"Core.split.html", "<b class='function_name'>core.split</b>(<a href='#split.a'>a</a>[, "
                            "<a href='#split.b'>b</a>[, <a href='#split.c'>c</a>]]) -> "
                            "(<a href='#split.x'>x</a>, <a href='#split.y'>y</a>)<h4>Parameters</h4>"},
        {"Core.reset.html", "<b class='function_name'>core.reset</b>()" + kTail},
        // A parameter typed by an included module links into that module's page.
        {"Geom.scale.html", "<b class='function_name'>geom.scale</b>(<a href='#scale.factor'>factor</a>)"
                            "<h4>Parameters</h4>&nbsp;&nbsp;&nbsp;<b class='variable' id='scale.factor'>factor</b>"
                            "&nbsp;(" +
                                link("Core", "Double") + ")"},
    };
    for (const Case& c : cases) {
        const std::string page = file(c.page);
        EXPECT_NE(page.find(c.signature), std::string::npos) << c.page << "\n" << page;
        EXPECT_EQ(page.find("GUI"), std::string::npos) << c.page;
    }
    const std::string split = file("Core.split.html");
    EXPECT_NE(split.find("id='split.b'>b</b>&nbsp;(" + link("Core", "Boolean") +
                         ")&nbsp;<i>[optional]</i>&nbsp;: Second<br/>"),
              std::string::npos);
    EXPECT_EQ(file("Core.getModulesName.html").find("<h4>Parameters</h4>"), std::string::npos);
}

TEST_F(DocumentationTest, DescriptionTextsAreEscaped) {
    generate();
    const std::string quote = file("Core.quote.html");
    EXPECT_NE(quote.find("&nbsp;&nbsp;&nbsp;Says &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more"),
              std::string::npos)
        << quote;
    EXPECT_NE(quote.find(": A &quot;quoted&quot; text<br/>"), std::string::npos) << quote;
    for (const auto& [name, content] : folderContents(out.path()))
        EXPECT_EQ(content.find("<script"), std::string::npos) << name;
}

TEST_F(DocumentationTest, NamesThatAreNoIdentifiersMakeNoFiles) {
    // The catalogue refuses such names; one changed afterwards must still not
    // lead a page out of the folder.
    catalogue.getModule("Core").findFunction("reset")->name = "../escaped";
    generate();
    EXPECT_NE(takeOutput().find("Unable to generate documentation for function '../escaped' in module 'Core':\n"
                                "Invalid function name '../escaped'"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "../escaped.html"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out.path()).parent_path() / "escaped.html"));
    EXPECT_EQ(file("index.html").find("escaped"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out / "Core.split.html"));
}

// Hands a plug-in folder to the writer, as the script host does.
class PluginFolderCallBack : public OrmelCore::ScriptCallBack {
public:
    explicit PluginFolderCallBack(std::string folder) : folder_(std::move(folder)) {}
    bool runScript(const std::string&, std::string&, std::int32_t) override { return false; }
    std::string evaluate(const std::string&) override { return ""; }
    bool interruptionRequested() override { return false; }
    std::string getPluginPath(const ModuleDesc*) override { return folder_; }
    void restart(bool) override {}
    bool isInteractive() override { return false; }

private:
    std::string folder_;
};

TEST_F(DocumentationTest, HandWrittenPageOfAPluginFunctionIsAppendedAsItIs) {
    const char* plugin = R"xml(<module name="Extra">
  <include module="Core"/>
  <function name="run" description="Runs"/>
  <function name="walk" description="Walks"/>
</module>)xml";
    addDescribedModule(catalogue, "Extra", true, plugin, texts);
    ScratchFolder pluginFolder;
    std::filesystem::create_directories(pluginFolder / "doc/reference");
    const std::string handWritten = "<p>See <b>also</b> the &amp; manual.</p>\n";
    std::ofstream(pluginFolder / "doc/reference/Extra.run.html", std::ios::binary) << handWritten;
    OrmelCore::instance()->setScriptCallBack(new PluginFolderCallBack(pluginFolder.path()));
    generate();
    OrmelCore::instance()->setScriptCallBack(nullptr);

    const std::string run = file("Extra.run.html");
    EXPECT_NE(run.find("<b class='function_name'>extra.run</b>()<h4>Documentation</h4>" + handWritten + kTail),
              std::string::npos)
        << run;
    EXPECT_EQ(file("Extra.walk.html").find("Documentation"), std::string::npos);
}

TEST_F(DocumentationTest, RepeatedRunsGiveTheSameFilesAndLeaveOtherFilesAlone) {
    const std::string folder = out / "a/b/doc";
    std::filesystem::create_directories(out / "a/b/doc");
    std::ofstream(folder + "/notes.txt") << "mine";
    std::ofstream(folder + "/index.html") << "old index";
    DocumentationWriter(catalogue, folder).generate();
    const auto first = folderContents(folder);
    DocumentationWriter(catalogue, folder).generate();
    EXPECT_EQ(folderContents(folder), first);
    EXPECT_EQ(first.at("notes.txt"), "mine");
    EXPECT_NE(first.at("index.html"), "old index");

    // A folder that does not exist is made with its parents.
    const std::string fresh = out / "x/y/z";
    DocumentationWriter(catalogue, fresh).generate();
    auto again = folderContents(fresh);
    again["notes.txt"] = "mine";
    EXPECT_EQ(again, first);
}

TEST_F(DocumentationTest, AFunctionPageThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    std::filesystem::create_directories(out / "Core.split.html/blocked");
    generate();
    EXPECT_NE(takeOutput().find("Unable to generate documentation for function 'split' in module 'Core':\n"
                                "unable to write file " +
                                (out / "Core.split.html")),
              std::string::npos);
    EXPECT_NE(file("index.html").find("<a href=Core.split.html>split</a>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out / "Geom.scale.html"));
    EXPECT_TRUE(std::filesystem::exists(out / "OrmelLogoBig.png"));
    // No temporary file is left beside the page.
    for (const auto& name : fileNames(out.path()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(DocumentationTest, OtherWriteFailuresEndTheRunKeepingWhatWasWritten) {
    std::filesystem::create_directories(out / "index.html/blocked");
    try {
        generate();
        ADD_FAILURE() << "no error";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "unable to write file " + (out / "index.html"));
    }
    EXPECT_TRUE(std::filesystem::exists(out / "Core.split.html"));
    EXPECT_TRUE(std::filesystem::exists(out / "GeomTypes.html"));
    EXPECT_FALSE(std::filesystem::exists(out / "style.css"));

    std::ofstream(out / "plain") << "a file";
    try {
        DocumentationWriter(catalogue, out / "plain/doc").generate();
        ADD_FAILURE() << "no error";
    } catch (const ExceptionSystem& error) {
        EXPECT_NE(error.getMessage().find("error while creating directory"), std::string::npos);
    }
}

} // namespace
} // namespace Ormel::Core::Testing
