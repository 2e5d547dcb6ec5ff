// The documentation of the whole compiled-in scripting surface: a page for
// every scriptable function and a types page for every module, nothing
// reported, and the same bytes on every run.

#include "DocumentationTestSupport.h"

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/GroupDesc.h"

#include <set>

namespace Ormel::Core::Testing {
namespace {

class FullCatalogueDocumentationTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        setConsoleLevels({ERR, WARNING});
        DescriptionTexts texts;
        loadModuleDescriptions(catalogue, texts);
        output.str("");
    }
    ModuleDescList catalogue;
};

TEST_F(FullCatalogueDocumentationTest, EveryScriptableFunctionGetsItsPageAndRunsAgree) {
    ScratchFolder first;
    ScratchFolder second;
    DocumentationWriter(catalogue, first.path()).generate();
    EXPECT_EQ(takeOutput(), "");

    std::set<std::string> expected{"index.html", "style.css", "OlmAction.png", "OrmelLogoBig.png"};
    std::size_t hidden = 0;
    for (const auto& [moduleName, module] : catalogue.getModules()) {
        expected.insert(moduleName + "Types.html");
        for (const GroupDesc* group : module->getGroups())
            for (const FunctionDesc* function : group->getFunctions()) {
                if (function->scriptable)
                    expected.insert(moduleName + "." + function->name + ".html");
                else
                    ++hidden;
            }
    }
    EXPECT_EQ(catalogue.getModules().size(), 15u);
    EXPECT_GT(hidden, 0u);
    const auto files = folderContents(first.path());
    std::set<std::string> written;
    for (const auto& [name, content] : files)
        written.insert(name);
    EXPECT_EQ(written, expected);
    EXPECT_NE(files.at("CoreTypes.html").find("<ul><li>ERR (0)</li>\n<li>WARNING (1)</li>\n<li>INFO (2)</li>\n"
                                              "<li>SCRIPT (5)</li>\n</ul>"),
              std::string::npos);

    DocumentationWriter(catalogue, second.path()).generate();
    EXPECT_TRUE(folderContents(second.path()) == files);
}

} // namespace
} // namespace Ormel::Core::Testing
