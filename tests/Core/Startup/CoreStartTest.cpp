// The Core's start and exit, each in a fresh process (see
// CoreProcessTestSupport.h), its session reset, and the small services it
// offers the other modules (GUI callback, output paths).

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Events/Receiver.h"
#include "Core/Startup/SessionTemporaryDirectory.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"
#include "Core/Threads/ThreadIndex.h"

#include "Core/SystemTestSupport.h"
#include "Core/CoreProcessTestSupport.h"
#include "Core/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

mode_t permissionsOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Writes, when called, whether the session folder still existed and whether
// it ran on the thread that ended the process.
class ExitRecorder : public AtExitCallback {
public:
    ExitRecorder(std::string markerPath, int exitingThread)
        : markerPath_(std::move(markerPath)), exitingThread_(exitingThread) {}
    void invoke(void*) override {
        const std::string folder = OrmelCore::instance()->getTempDirectory();
        writeWholeFile(markerPath_, std::string(isDirectory(folder) ? "folder present" : "folder gone") +
                                        (getThreadIndex() == exitingThread_ ? ", exiting thread" : ", other thread"));
    }

private:
    std::string markerPath_;
    int exitingThread_;
};

void setCoreSetting(const std::string& name, const std::string& text) {
    OrmelCore::instance()->getProperty(name).setValueAsString(text, true, false);
}

struct StartCase {
    const char* product;
    const char* tag;
    bool withOlmTmpDir;
    bool quickExit;
    const char* sessionLogName;
    const char* banner;
};

// The whole life of a started Core in a grandchild: start, checks while it
// runs, then the process ends through the exit routine; the child checks what
// is left.
void startAndExit(const StartCase& row) {
    ChildChecks checks;
    StartFolder folder;
    if (!row.withOlmTmpDir)
        setEnv("OLM_TMP_DIR", "");
    const std::string consolePath = folder.root + "/console.txt";
    const std::string tempDirRecord = folder.root + "/tempdir.txt";
    const std::string marker = folder.root + "/atexit.txt";
    const std::string expectedRoot =
        row.withOlmTmpDir ? folder.tmp + "/" : folder.systemTmp + "/OrmelTMP-" + std::to_string(::geteuid()) + "/";

    const int code = runInChild([&] {
        ChildChecks inside;
        const int console = ::open(consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(console, STDOUT_FILENO);
        OrmelCore::installExitRoutine();
        OrmelCore* core = OrmelCore::instance();
        ExitRecorder recorder(marker, getThreadIndex());
        CoreEventManager::instance()->addAtExitCallback(&recorder, nullptr);
        // Asynchronous firing would hand the at-exit call to the callback
        // thread, too late for a process that is ending.
        setCoreSetting("EnableEventManagerAsync", "True");
        try {
            core->start(row.product, "2020.2.2.18", row.tag);
        } catch (const Ormel::Exception& e) {
            inside.fail("start: " + e.getMessage());
            std::_Exit(inside.report());
        }
        inside.expect(core->isStarted(), "started flag");
        inside.expect(core->getMainThreadIndex() == getThreadIndex(), "main thread index");
        const std::string temp = core->getTempDirectory();
        writeWholeFile(tempDirRecord, temp);
        const std::string id = core->getSessionId();
        inside.expect(SessionTemporaryDirectory::isSessionIdName(id), "session id form: " + id);
        inside.expectEqual(temp, expectedRoot + id, "session folder");
        inside.expect(isDirectory(temp), "session folder exists");
        inside.expect(permissionsOf(temp) == 0700, "session folder private");
        inside.expect(fileExists(temp + "/session.lock"), "session lock file");
        inside.expectEqual(core->getUserDataDirectory(), folder.appData + "/" + row.product, "user folder");
        inside.expect(isDirectory(core->getUserDataDirectory()), "user folder exists");
        inside.expect(permissionsOf(core->getUserDataDirectory()) == 0700, "user folder private");
        inside.expect(isDirectory(folder.allUsers + "/" + row.product), "all-users folder exists");
        try {
            core->start(row.product, "2020.2.2.18", row.tag);
            inside.fail("a second start was accepted");
        } catch (const Ormel::ExceptionCore&) {
        }
        const int result = inside.report();
        if (row.quickExit)
            std::quick_exit(result);
        std::exit(result);
    });

    checks.expect(code == 0, "the started process exits with 0, got " + std::to_string(code));
    const std::string temp = readWholeFile(tempDirRecord);
    checks.expect(!temp.empty(), "session folder recorded");
    checks.expect(!isDirectory(temp), "session folder removed at exit: " + temp);
    checks.expectEqual(readWholeFile(marker), "folder present, exiting thread",
                       "at-exit callback ran before the removal, on the exiting thread");

    const std::string sessionLogPath = folder.appData + "/" + row.product + "/" + row.sessionLogName;
    checks.expect(fileExists(sessionLogPath), "session log " + sessionLogPath);
    const std::string log = readWholeFile(sessionLogPath);
    checks.expectContains(log, row.banner, "banner in the session log");
    checks.expectContains(log, std::to_string(getProcessorCount()) + " CPU Cores\n", "core count");
    checks.expectContains(log, "Session ID = " + getFileName(temp) + "\n", "session id");
    checks.expectContains(log, row.withOlmTmpDir ? "OLM_TMP_DIR = " + folder.tmp + "\n" : "OLM_TMP_DIR is empty\n",
                          "temporary root");
    checks.expectContains(log, "Creating temporary directory " + temp + "\n", "creation");
    checks.expectContains(log, "Temporary directory created\n", "created");
    checks.expectContains(log, "Installation directory = " + getDirectory(getProgramPath()) + "\n",
                          "installation directory");
    for (const char* step :
         {"Initializing XML API\n", "XML API initialized\n", "Initializing Network API\n", "Network API initialized\n"})
        checks.expectContains(log, step, "start step");
    checks.expectEqual(std::to_string(countOccurrences(log, "Session ID = ")), "1", "one attempt");

    // The console takes INFO and above only.
    const std::string console = readWholeFile(consolePath);
    checks.expectContains(console, row.banner, "banner on the console");
    checks.expectLacks(console, "CPU Cores", "console");
    checks.expectLacks(console, "Session ID", "console");
    checks.finish();
}

TEST(CoreStartDeathTest, StartLaysOutTheSessionAndTheExitRoutineTakesItAway) {
    const StartCase cases[] = {
        {"Ormel", "Batch", true, true, "[Batch]lastSession.log", "Ormel [Batch] v2020.2.2.18\n"},
        {"OrmelStudio", "", false, true, "lastSession.log", "Ormel Studio v2020.2.2.18\n"},
        {"Ormel", "Batch", true, false, "[Batch]lastSession.log", "Ormel [Batch] v2020.2.2.18\n"},
    };
    for (const StartCase& row : cases) {
        SCOPED_TRACE(std::string(row.product) + " [" + row.tag + "]" + (row.quickExit ? " quick_exit" : " exit"));
        ORMEL_EXPECT_IN_FRESH_PROCESS(startAndExit(row));
    }
}

struct FailureCase {
    const char* what;
    // Given the test folder and a regular file in it, breaks one of the
    // Core's folders.
    void (*breakFolder)(const StartFolder& folder, const std::string& file);
    // The expected message, with "%FILE%" standing for the regular file and
    // "%APPDATA%" for the per-user root.
    const char* message;
    int attempts;
};

std::string withMark(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), value);
    return text;
}

void failingStart(const FailureCase& row) {
    ChildChecks checks;
    StartFolder folder;
    const std::string file = folder.root + "/plainfile";
    writeWholeFile(file, "not a folder");
    row.breakFolder(folder, file);
    try {
        OrmelCore::instance()->start("Ormel", "2020.2.2.18", "Batch");
        checks.fail("start succeeded");
    } catch (const Ormel::Exception& e) {
        checks.expectEqual(e.getMessage(),
                           withMark(withMark(row.message, "%FILE%", file), "%APPDATA%", folder.appData), "message");
    }
    OrmelCore* core = OrmelCore::instance();
    checks.expect(!core->isStarted(), "not started");
    checks.expect(core->getTempDirectory().empty(), "no session folder");
    if (row.attempts > 0) {
        const std::string log = readWholeFile(folder.appData + "/Ormel/[Batch]lastSession.log");
        checks.expectEqual(std::to_string(countOccurrences(log, "Session ID = ")), std::to_string(row.attempts),
                           "attempts");
        checks.expectEqual(std::to_string(countOccurrences(log, "Creating temporary directory ")),
                           std::to_string(row.attempts), "creations tried");
        checks.expectEqual(std::to_string(countOccurrences(log, "error while creating directory")),
                           std::to_string(row.attempts), "each failure logged");
        checks.expectLacks(log, "Temporary directory created", "session log");
    }
    checks.finish();
}

TEST(CoreStartDeathTest, StartFailuresEndTheStartWithTheirMessage) {
    const FailureCase cases[] = {
        {"temporary folder under a file",
         [](const StartFolder&, const std::string& file) { setEnv("OLM_TMP_DIR", file + "/tmp"); },
         "Unable to create temporary directory", 4},
        {"all-users folder under a file",
         [](const StartFolder&, const std::string& file) { setEnv("ALLUSERSPROFILE", file); },
         "Unable to create %FILE%/Ormel, please run 'OrmelFinishInstall Ormel' as administrator", 0},
        {"a folder in the session log's place",
         [](const StartFolder& folder, const std::string&) {
             createDirectory(folder.appData + "/Ormel/[Batch]lastSession.log", false);
         },
         "Invalid file path '%APPDATA%/Ormel/[Batch]lastSession.log'", 0},
        {"per-user folder under a file",
         [](const StartFolder&, const std::string& file) { setEnv("APPDATA", file); },
         "Unable to use the user data folder: error while creating directory %FILE%/Ormel", 0},
        // A data folder that is not the user's own and private would let
        // someone else plant presets or plug-ins, or a link at the log.
        {"per-user folder that is a link to a folder open to all",
         [](const StartFolder& folder, const std::string&) {
             createDirectory(folder.root + "/shared", false);
             ::chmod((folder.root + "/shared").c_str(), 0777);
             createDirectory(folder.appData, false);
             ::symlink((folder.root + "/shared").c_str(), (folder.appData + "/Ormel").c_str());
         },
         "Unable to use the user data folder: directory %APPDATA%/Ormel is not a private directory of the current "
         "user",
         0},
        {"per-user folder open to all",
         [](const StartFolder& folder, const std::string&) {
             createDirectory(folder.appData + "/Ormel", false);
             ::chmod((folder.appData + "/Ormel").c_str(), 0777);
         },
         "Unable to use the user data folder: directory %APPDATA%/Ormel is not a private directory of the current "
         "user",
         0},
        {"per-user folder of another user",
         [](const StartFolder& folder, const std::string&) {
             createDirectory(folder.appData + "/Ormel", false);
             ::chmod((folder.appData + "/Ormel").c_str(), 0700);
             ::chown((folder.appData + "/Ormel").c_str(), ::geteuid() + 1, ::getegid());
         },
         "Unable to use the user data folder: directory %APPDATA%/Ormel is not a private directory of the current "
         "user",
         0},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.what);
        ORMEL_EXPECT_IN_FRESH_PROCESS(failingStart(row));
    }
}

// The exit routine runs once, whoever calls it: the crash path and the
// registered routine may both reach it.
void exitRoutineRunsOnce() {
    ChildChecks checks;
    StartFolder folder;
    OrmelCore* core = OrmelCore::instance();
    core->start("Ormel", "2020.2.2.18", "");
    struct Counter : AtExitCallback {
        int calls = 0;
        void invoke(void*) override { ++calls; }
    } counter;
    // A failing callback is logged; the folder is removed all the same.
    struct Failing : AtExitCallback {
        void invoke(void*) override { throw Ormel::ExceptionCore("at-exit failure", "", "", 0); }
    } failing;
    CoreEventManager::instance()->addAtExitCallback(&counter, nullptr);
    CoreEventManager::instance()->addAtExitCallback(&failing, nullptr);
    const std::string temp = core->getTempDirectory();
    core->runExitRoutine();
    core->runExitRoutine();
    checks.expectEqual(std::to_string(counter.calls), "1", "at-exit calls");
    checks.expect(!isDirectory(temp), "session folder removed");
    checks.expect(core->getTempDirectory().empty(), "no session folder any more");
    checks.expectContains(readWholeFile(folder.appData + "/Ormel/lastSession.log"), "at-exit failure\n",
                          "failure logged");
    checks.finish();
}

TEST(CoreStartDeathTest, ExitRoutineRunsOnceAndSurvivesAFailingCallback) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(exitRoutineRunsOnce());
}

struct VersionCase {
    const char* version;
    const char* text;
    const char* textWithRevision;
    const char* firstTwoParts;
};

void versionTexts(const VersionCase& row) {
    ChildChecks checks;
    StartFolder folder;
    OrmelCore* core = OrmelCore::instance();
    core->start("OrmelStudio", row.version, "");
    for (std::int32_t n : {0, -1, 4, 7})
        checks.expectEqual(core->getVersion(n), row.version, "getVersion(" + std::to_string(n) + ")");
    checks.expectEqual(core->getVersion(2), row.firstTwoParts, "getVersion(2)");
    checks.expectEqual(core->getVersionText(false), row.text, "version text");
    checks.expectEqual(core->getVersionText(true), row.textWithRevision, "version text with revision");
    checks.expectEqual(core->getDisplayProductName(), "Ormel Studio", "display name");
    checks.expectEqual(core->getProductDocumentationURL(),
                       core->getWebsiteURL() + "/documentations/OrmelStudio/" + row.firstTwoParts,
                       "documentation address");
    checks.expectEqual(core->getPluginsDirectory(), folder.appData + "/OrmelStudio/plugins", "plug-ins folder");
    checks.expectEqual(core->getAllUsersDataDirectory(), folder.allUsers + "/OrmelStudio", "all-users folder");
    checks.finish();
}

TEST(CoreStartDeathTest, VersionAndProductTexts) {
    const VersionCase cases[] = {
        {"2020.2.2.18", "2020.2 Update 2", "2020.2 Update 2 r18", "2020.2"},
        {"2021.0.0.5", "2021", "2021 r5", "2021.0"},
        {"2020.0.3.1", "2020 Update 3", "2020 Update 3 r1", "2020.0"},
    };
    for (const VersionCase& row : cases) {
        SCOPED_TRACE(row.version);
        ORMEL_EXPECT_IN_FRESH_PROCESS(versionTexts(row));
    }
    EXPECT_EQ(OrmelCore::getCompiledVersion(), "2020.2.2.18");
}

// The catalogue is filled by the registered loader, plug-ins are refreshed,
// then the user's presets are read into it.
void interfacesLoad() {
    ChildChecks checks;
    StartFolder folder;
    OrmelCore* core = OrmelCore::instance();
    core->start("Ormel", "2020.2.2.18", "");
    const std::string presets = folder.appData + "/Ormel/presets";
    createDirectory(presets, false);
    writeWholeFile(presets + "/Algo_decimate.preset",
                   "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Presets>\n"
                   "<Preset name=\"Fine\" module=\"Algo\" function=\"decimate\">"
                   "<Parameter name=\"ratio\">0.5</Parameter></Preset>\n</Presets>\n");
    writeWholeFile(presets + "/broken.preset", "<Presets><Preset");

    std::vector<std::string> order;
    FunctionDesc* decimate = nullptr;
    core->setInterfacesLoader([&](ModuleDescList& catalogue) {
        order.push_back("loader");
        checks.expect(&catalogue == &core->getCatalogue(), "the Core's own catalogue");
        ModuleDesc& algo = catalogue.addModule(std::make_unique<ModuleDesc>("Algo", false));
        decimate = algo.getOrCreateGroup("").addFunction(std::make_unique<FunctionDesc>("decimate"));
    });
    core->setPluginsRefresher([&](OrmelCore& refreshed) {
        order.push_back("plugins");
        checks.expect(&refreshed == core, "the Core refreshes");
        checks.expect(decimate != nullptr && decimate->getPresets().empty(), "presets come after the plug-ins");
    });
    core->loadInterfaces();

    checks.expectEqual(order.size() == 2 ? order[0] + "," + order[1] : "", "loader,plugins", "order");
    checks.expect(decimate != nullptr && decimate->getPresets().size() == 1 &&
                      decimate->getPresets()[0]->name == "Fine" && decimate->getPresets()[0]->user,
                  "the user's preset is in the catalogue");
    // A second reload with the hooks gone reads the presets again.
    core->setInterfacesLoader(nullptr);
    core->setPluginsRefresher(nullptr);
    core->reloadPresets();
    checks.expectEqual(decimate != nullptr ? std::to_string(decimate->getPresets().size()) : "none", "2",
                       "presets after a reload");
    checks.finish();
}

TEST(CoreStartDeathTest, LoadInterfacesRunsTheLoaderThenPluginsThenPresets) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(interfacesLoad());
}

// Records what reaches it, one line per call.
class RecordingGUI : public OrmelCore::CoreGUICallBack {
public:
    explicit RecordingGUI(std::vector<std::string>& calls) : calls_(calls) {}
    void exportFunctionIcon(const std::string& module, const std::string& function,
                            const std::string& path) override {
        calls_.push_back("functionIcon " + module + "." + function + " " + path);
    }
    void exportFunctionDialogScreen(const std::string& module, const std::string& function,
                                    const std::string& path) override {
        calls_.push_back("dialog " + module + "." + function + " " + path);
    }
    void exportTypeWidget(const TypeDesc& type, const std::string& path) override {
        calls_.push_back("typeWidget " + type.name + " " + path);
    }
    void exportTypeIcon(const TypeDesc& type, const std::string& path) override {
        calls_.push_back("typeIcon " + type.name + " " + path);
    }
    void updateDocumentation(std::int32_t flag) override { calls_.push_back("doc " + std::to_string(flag)); }

private:
    std::vector<std::string>& calls_;
};

TEST(CoreStartTest, GUIOperationsNeedAGUICallback) {
    OrmelCore* core = OrmelCore::instance();
    const BaseTypeDesc type("Point3");
    const std::vector<std::function<void()>> operations = {
        [&] { core->exportFunctionIcon("algo", "decimate", "icon.png"); },
        [&] { core->exportFunctionDialogScreen("algo", "decimate", "dialog.png"); },
        [&] { core->exportTypeWidget(type, "widget.png"); },
        [&] { core->exportTypeIcon(type, "type.png"); },
        [&] { core->updateDocumentation(1); },
    };
    ASSERT_EQ(core->getGUICallBack(), nullptr) << "the console program installs none";
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            operations[i]();
            ADD_FAILURE() << "accepted without a GUI callback";
        } catch (const Ormel::ExceptionCore& exception) {
            EXPECT_EQ(exception.getMessage(), "No CoreGUI callback defined");
        }
    }

    std::vector<std::string> calls;
    core->setGUICallBack(new RecordingGUI(calls));
    for (const auto& operation : operations)
        operation();
    core->setGUICallBack(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "functionIcon algo.decimate icon.png",
                         "dialog algo.decimate dialog.png",
                         "typeWidget Point3 widget.png",
                         "typeIcon Point3 type.png",
                         "doc 1",
                     }));
    EXPECT_THROW(core->updateDocumentation(0), Ormel::ExceptionCore);
}

TEST(CoreStartTest, OutputFilePathsGoToTheOutputFolderOnlyWhenTheirOwnIsMissing) {
    ScratchFolder folder;
    OrmelCore* core = OrmelCore::instance();
    const std::string existing = folder / "result.glb";
    const std::string missing = folder / "missing/result.glb";
    const std::string windows = folder.path() + "\\result.glb";
    const struct {
        std::string outputFolder;
        std::string fileName;
        std::string expected;
    } cases[] = {
        {"", "result.glb", "result.glb"},
        {"", existing, existing},
        {"", missing, missing},
        {"/out", "result.glb", "/out/result.glb"},
        {"/out", existing, existing},
        {"/out", windows, windows},
        {"/out", missing, "/out/" + missing},
        {"/out", "/result.glb", "/result.glb"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.outputFolder + " | " + row.fileName);
        core->setOutputDirectory(row.outputFolder);
        EXPECT_EQ(core->getOutputFilePath(row.fileName, "data of " + row.fileName), row.expected);
        EXPECT_EQ(core->getOutputFileData(row.fileName), "data of " + row.fileName);
    }
    core->setOutputDirectory("");
    core->getOutputFilePath("result.glb", "none");
    EXPECT_EQ(core->getOutputFileData("result.glb"), "none") << "a later value replaces the earlier one";
    EXPECT_EQ(core->getOutputFileData("never.glb"), "");
}

// A module that notes its session calls, and what it sees meanwhile, in a
// shared journal.
class JournalModule : public FakeModule {
public:
    JournalModule(std::string name, std::vector<std::string>& journal)
        : FakeModule(std::move(name)), journal_(journal) {}
    void clearSession() override {
        OrmelCore* core = OrmelCore::instance();
        journal_.push_back("clear " + getModuleName() + (core->isResetting() ? " resetting" : "") +
                           (core->getUndoRedoManager().isEnabled() ? " recording" : ""));
        if (onClear)
            onClear();
    }
    void initializeSession() override {
        journal_.push_back("init " + getModuleName() + " entities " +
                           std::to_string(OrmelCore::instance()->getDataBase().listEntities().size()) +
                           (OrmelCore::instance()->isResetting() ? " resetting" : ""));
    }
    std::function<void()> onClear;

private:
    std::vector<std::string>& journal_;
};

// Notes the Core's messages in the journal.
class MessageJournal : public SynchronousReceiver {
public:
    explicit MessageJournal(std::vector<std::string>& journal) : journal_(journal) {}
    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        journal_.push_back("message " + std::to_string(static_cast<OrmelCore::Message*>(message)->kind));
    }

private:
    std::vector<std::string>& journal_;
};

class CoreSessionResetTest : public EntitySession {
protected:
    void SetUp() override {
        EntitySession::SetUp();
        geom.dependencies = {core};
        scene.dependencies = {&geom};
        registerModule(scene);
        registerModule(geom);
        core->attach(&messages);
        // Undo recording on, so that the reset visibly turns it off and back.
        core->getProperty("EnableUndoRedo").setValueAsString("True", true, false);
    }
    void TearDown() override {
        core->detach(&messages, true);
        core->getProperty("EnableUndoRedo").setValueAsString("False", true, false);
        EntitySession::TearDown();
    }

    std::vector<std::string> journal;
    JournalModule geom{"Geom", journal};
    JournalModule scene{"Scene", journal};
    MessageJournal messages{journal};
};

TEST_F(CoreSessionResetTest, ModulesClearLastFirstThenEntitiesGoAndIdsStartAgain) {
    struct Case {
        bool reinitialize;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {false, {"clear Scene resetting", "clear Geom resetting", "message 0"}},
        {true,
         {"clear Scene resetting", "clear Geom resetting", "message 0", "init Geom entities 0",
          "init Scene entities 0", "message 1"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reinitialize ? "re-initialised" : "cleared");
        for (int i = 0; i < 3; ++i)
            new Thing();
        ASSERT_EQ(table().getCounter(), 3u);
        journal.clear();
        // An id released while the modules clear must not go to an entity
        // made meanwhile.
        std::uint32_t madeWhileClearing = 0;
        scene.onClear = [&] {
            delete table().getEntity(2);
            madeWhileClearing = (new Thing())->getId();
        };

        core->resetSession(row.reinitialize);

        EXPECT_EQ(journal, row.journal);
        EXPECT_EQ(madeWhileClearing, 4u);
        EXPECT_TRUE(table().listEntities().empty());
        EXPECT_FALSE(core->isResetting());
        EXPECT_TRUE(table().isIdReuseEnabled());
        EXPECT_TRUE(core->getUndoRedoManager().isEnabled()) << "back to the EnableUndoRedo setting";
        Thing* next = new Thing();
        EXPECT_EQ(next->getId(), 1u);
        delete next;
        scene.onClear = nullptr;
    }
}

TEST_F(CoreSessionResetTest, AFailingModuleLeavesTheSessionUsable) {
    new Thing();
    journal.clear();
    geom.onClear = [] { throw Ormel::ExceptionCore("cannot clear", "", "", 0); };
    EXPECT_THROW(core->resetSession(true), Ormel::ExceptionCore);
    EXPECT_FALSE(core->isResetting());
    EXPECT_TRUE(table().isIdReuseEnabled());
    EXPECT_TRUE(core->getUndoRedoManager().isEnabled());
    bool readable = false;
    std::thread([&] {
        OrmelCore::SessionTryReadGuard guard(*core);
        readable = guard.acquired;
    }).join();
    EXPECT_TRUE(readable) << "the session lock was given back";
    geom.onClear = nullptr;
    journal.clear();
    core->resetSession(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"clear Scene resetting", "clear Geom resetting", "message 0"}));
    EXPECT_TRUE(table().listEntities().empty());
}

} // namespace
