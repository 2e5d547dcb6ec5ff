// The documentation entries of the core module: the main-thread rule and
// error conversion of generateHTMLDocumentation, and the rebuilt per-user
// folder with its version stamp, with and without a GUI callback.

#include "DocumentationTestSupport.h"

#include "Core/Catalogue/TypeDesc.h"
#include "Core/CoreI/DocumentationApi.h"
#include "Core/CoreI/Exception.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "ErrorMessages.h"

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace Ormel::Core::Testing {
namespace {

// Takes documentation requests, or refuses them.
class RequestGUI : public OrmelCore::CoreGUICallBack {
public:
    RequestGUI(std::vector<std::int32_t>& requests, bool refuse) : requests_(requests), refuse_(refuse) {}
    void exportFunctionIcon(const std::string&, const std::string&, const std::string&) override { refuse(); }
    void exportFunctionDialogScreen(const std::string&, const std::string&, const std::string&) override { refuse(); }
    void exportTypeWidget(const TypeDesc&, const std::string&) override { refuse(); }
    void exportTypeIcon(const TypeDesc&, const std::string&) override { refuse(); }
    void updateDocumentation(std::int32_t flag) override {
        requests_.push_back(flag);
        if (refuse_)
            throw ExceptionCore("front end busy", "", "", 0);
    }

private:
    [[noreturn]] static void refuse() { throw ExceptionCore("no pictures", "", "", 0); }
    std::vector<std::int32_t>& requests_;
    bool refuse_;
};

class DocumentationApiTest : public DocumentationTest {
protected:
    void SetUp() override {
        DocumentationTest::SetUp();
        appData.set(home.path());
        docFolder = home.path() + "/" + OrmelCore::instance()->getProductName() + "/doc";
    }
    void TearDown() override {
        OrmelCore::instance()->setGUICallBack(nullptr);
        DocumentationTest::TearDown();
    }

    ScratchFolder home;
    ScopedEnvironment appData{"APPDATA"};
    std::string docFolder;
};

TEST_F(DocumentationApiTest, GenerateRunsOnlyOnTheMainThread) {
    const std::string target = out / "doc";
    std::string message;
    std::thread worker([&] { message = Tests::messageOf<CoreI::Exception>([&] { CoreI::generateHTMLDocumentation(CoreI::String(target)); }); });
    worker.join();
    EXPECT_EQ(message, "The function \"core.generateHTMLDocumentation\" needs to be launch synchronously");
    EXPECT_FALSE(std::filesystem::exists(target));

    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([&] { CoreI::generateHTMLDocumentation(CoreI::String(target)); }), Tests::NO_EXCEPTION);
    for (const char* name : {"index.html", "style.css", "OlmAction.png", "OrmelLogoBig.png"})
        EXPECT_TRUE(std::filesystem::exists(target + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(target + "/documentation.xml"));
    EXPECT_NE(takeOutput().find("executing command core.generateHTMLDocumentation\n"), std::string::npos);
}

TEST_F(DocumentationApiTest, GenerateFailuresReachTheScriptWithTheirMessage) {
    std::ofstream(out / "plain") << "a file";
    const std::string target = out / "plain/doc";
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([&] { CoreI::generateHTMLDocumentation(CoreI::String(target)); }),
              "error while creating directory " + target);
}

TEST_F(DocumentationApiTest, UpdateRebuildsTheUserFolderAndSkipsTheRequestWithoutAGUI) {
    std::filesystem::create_directories(docFolder + "/old/deeper");
    std::ofstream(docFolder + "/old/deeper/page.html") << "stale";
    std::ofstream(docFolder + "/stale.html") << "stale";

    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] { CoreI::updateDocumentation(); }), Tests::NO_EXCEPTION);

    const auto files = folderContents(docFolder);
    EXPECT_EQ(files.count("stale.html"), 0u);
    EXPECT_FALSE(std::filesystem::exists(docFolder + "/old"));
    for (const char* name : {"index.html", "style.css", "OlmAction.png", "OrmelLogoBig.png", "documentation.xml"})
        EXPECT_EQ(files.count(name), 1u) << name;

    OrmelCore& core = *OrmelCore::instance();
    EXPECT_EQ(files.at("documentation.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<documentation product=\"" + core.getDisplayProductName() +
                  "\" version=\"" + core.getVersion() + "\" date=\"" + OrmelCore::buildDate() + "\" time=\"" +
                  OrmelCore::buildTime() + "\"/>\n");
    const std::string printed = takeOutput();
    EXPECT_NE(printed.find("No CoreGUI callback defined: documentation request not sent\n"), std::string::npos);
    EXPECT_EQ(printed.find("unable to generate documentation"), std::string::npos) << printed;
}

TEST_F(DocumentationApiTest, UpdatePassesTheRequestToTheGUI) {
    std::vector<std::int32_t> requests;
    OrmelCore::instance()->setGUICallBack(new RequestGUI(requests, false));
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] { CoreI::updateDocumentation(); }), Tests::NO_EXCEPTION);
    // Once when the folder is rebuilt, once more after it.
    EXPECT_EQ(requests, (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(std::filesystem::exists(docFolder + "/documentation.xml"));
}

TEST_F(DocumentationApiTest, ARefusedRequestIsAWarningFirstAndThenTheCallsError) {
    std::vector<std::int32_t> requests;
    OrmelCore::instance()->setGUICallBack(new RequestGUI(requests, true));
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] { CoreI::updateDocumentation(); }), "front end busy");
    EXPECT_NE(takeOutput().find("unable to generate documentation: front end busy\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(docFolder + "/index.html"));
}

TEST_F(DocumentationApiTest, AFolderThatCannotBeRebuiltIsOnlyAWarning) {
    std::filesystem::create_directories(std::filesystem::path(docFolder).parent_path());
    std::ofstream(docFolder) << "a file where the folder should be";
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] { CoreI::updateDocumentation(); }), Tests::NO_EXCEPTION);
    EXPECT_NE(takeOutput().find("unable to generate documentation: error while creating directory " + docFolder),
              std::string::npos);
}

} // namespace
} // namespace Ormel::Core::Testing
