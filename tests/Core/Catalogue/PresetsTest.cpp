#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/Presets.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"
#include "Core/Events/Receiver.h"
#include "Core/Xml/Xml.h"

#include "Core/Catalogue/CatalogueTestSupport.h"
#include "Core/SystemTestSupport.h"
#include "Core/LogTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

namespace Ormel::Core {
namespace {

using Testing::messageOf;
using Testing::readText;
using Testing::ScratchFolder;
using Testing::writeText;

// Counts the message-less notifications of the functions it watches.
class PresetNotifications : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, Emitter::IMessage*) override { ++count; }
    int count = 0;
};

using Testing::ConsoleText;

std::string presetFile(const std::string& presets) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Presets>\n" + presets + "</Presets>\n";
}

// Algo with tessellate (built-in presets High, Medium, Low; default Medium)
// and decimate in the unnamed group, other in group "zz"; Geom with hull.
class PresetsTest : public ::testing::Test {
protected:
    PresetsTest() {
        ModuleDesc& algo = catalogue.addModule(std::make_unique<ModuleDesc>("Algo", false));
        tessellate = algo.getOrCreateGroup("").addFunction(std::make_unique<FunctionDesc>("tessellate"));
        for (const auto& [name, maxSag] : {std::pair{"High", "0.1"}, {"Medium", "0.2"}, {"Low", "1"}}) {
            auto preset = std::make_unique<PresetDesc>();
            preset->name = name;
            preset->values["maxSag"] = maxSag;
            tessellate->addPreset(std::move(preset));
        }
        tessellate->setDefaultPreset(tessellate->getPresets()[1].get());
        decimate = algo.getOrCreateGroup("").addFunction(std::make_unique<FunctionDesc>("decimate"));
        other = algo.getOrCreateGroup("zz").addFunction(std::make_unique<FunctionDesc>("other"));
        ModuleDesc& geom = catalogue.addModule(std::make_unique<ModuleDesc>("Geom", false));
        hull = geom.getOrCreateGroup("").addFunction(std::make_unique<FunctionDesc>("hull"));
        for (FunctionDesc* function : {tessellate, decimate, other, hull})
            function->attach(&notifications);
    }
    ~PresetsTest() override {
        for (FunctionDesc* function : {tessellate, decimate, other, hull})
            function->detach(&notifications, false);
    }

    static PresetDesc* userPreset(FunctionDesc& function, const std::string& moduleName, const std::string& name,
                                  std::map<std::string, std::string> values) {
        auto preset = std::make_unique<PresetDesc>();
        preset->name = name;
        preset->user = true;
        preset->module = moduleName;
        preset->function = function.name;
        preset->values = std::move(values);
        return function.addPreset(std::move(preset));
    }

    static std::vector<std::string> describe(const FunctionDesc& function) {
        std::vector<std::string> lines;
        for (const auto& preset : function.getPresets()) {
            std::string line = preset->name + (preset->user ? " user " : " builtin ") + preset->module + "/" +
                               preset->function;
            for (const auto& [name, value] : preset->values)
                line += " " + name + "=" + value;
            lines.push_back(line);
        }
        return lines;
    }

    ScratchFolder scratch;
    ModuleDescList catalogue;
    FunctionDesc* tessellate = nullptr;
    FunctionDesc* decimate = nullptr;
    FunctionDesc* other = nullptr;
    FunctionDesc* hull = nullptr;
    PresetNotifications notifications;
};

TEST_F(PresetsTest, ExportedPresetsComeBackThroughAFile) {
    userPreset(*tessellate, "Algo", "Fine", {{"maxSag", "0.05"}, {"label", "\"a<b> & 'c'\""}});
    userPreset(*hull, "Geom", "Twice", {{"empty", ""}});
    userPreset(*hull, "Geom", "Twice", {{"b", "2"}, {"a", "1"}});

    const std::string path = scratch / "all.preset";
    exportPresets(catalogue, path);
    const std::string written = readText(path);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u) << written;
    EXPECT_EQ(written.find("High"), std::string::npos) << "built-in presets are never exported";
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    removeAllPresets(catalogue);
    ASSERT_EQ(tessellate->getPresets().size(), 3u);
    importPresets(catalogue, path, false, std::string());
    EXPECT_EQ(describe(*tessellate), (std::vector<std::string>{
                                         "High builtin / maxSag=0.1",
                                         "Medium builtin / maxSag=0.2",
                                         "Low builtin / maxSag=1",
                                         "Fine user Algo/tessellate label=\"a<b> & 'c'\" maxSag=0.05",
                                     }));
    EXPECT_EQ(describe(*hull), (std::vector<std::string>{
                                   "Twice user Geom/hull empty=",
                                   "Twice user Geom/hull a=1 b=2",
                               }));
    // Writing again what was read gives the same file.
    exportPresets(catalogue, scratch / "again.preset");
    EXPECT_EQ(readText(scratch / "again.preset"), written);
}

TEST_F(PresetsTest, ExportWithoutUserPresetsWritesAnEmptyRoot) {
    const std::string path = scratch / "none.preset";
    writeText(path, "old content");
    exportPresets(catalogue, path);
    acquireXml();
    {
        const auto document = XmlDocument::load(path);
        EXPECT_EQ(document->getRoot().getName(), "Presets");
        EXPECT_TRUE(document->getRoot().getChildren("").empty());
    }
    releaseXml();
    importPresets(catalogue, path, false, std::string());
    EXPECT_EQ(tessellate->getPresets().size(), 3u);
}

TEST_F(PresetsTest, ImportKeepsWhatTheFileSaysAndDropsWhatFitsNoFunction) {
    const std::string path = scratch / "mixed.preset";
    writeText(path, presetFile(R"(<Preset name="Fine" module="Algo" function="tessellate">
  <Parameter name="maxSag">0.05</Parameter>
  <Parameter>ignored</Parameter>
  <Parameter name="maxSag">0.01</Parameter>
  <Parameter name="root"></Parameter>
</Preset>
<Preset name="Fine" module="Algo" function="tessellate"><Parameter name="maxSag">0.5</Parameter></Preset>
<Preset name="NoFunction" module="Algo"/>
<Preset name="NoModule" module="Missing" function="tessellate"/>
<Preset name="NoSuchFunction" module="Geom" function="tessellate"/>
<Other name="Elsewhere" module="Geom" function="hull"/>
<Preset name="Hull" function="hull" module="Geom"/>
)"));
    importPresets(catalogue, path, false, std::string());
    EXPECT_EQ(describe(*tessellate), (std::vector<std::string>{
                                         "High builtin / maxSag=0.1",
                                         "Medium builtin / maxSag=0.2",
                                         "Low builtin / maxSag=1",
                                         "Fine user Algo/tessellate maxSag=0.01 root=",
                                         "Fine user Algo/tessellate maxSag=0.5",
                                     }));
    EXPECT_EQ(describe(*hull), (std::vector<std::string>{"Hull user Geom/hull"}));
    EXPECT_EQ(notifications.count, 3);

    // Every import appends, whatever the root's name.
    writeText(path, "<Anything><Preset name=\"Again\" module=\"Geom\" function=\"hull\"/></Anything>");
    importPresets(catalogue, path, false, std::string());
    importPresets(catalogue, path, false, std::string());
    EXPECT_EQ(hull->getPresets().size(), 3u);
}

TEST_F(PresetsTest, FileWithoutRootElementWarnsAndAddsNothing) {
    for (const char* content : {"", "<?xml version=\"1.0\"?>\n", "not a preset file"}) {
        const std::string path = scratch / "bad.preset";
        writeText(path, content);
        ConsoleText console;
        EXPECT_NO_THROW(importPresets(catalogue, path, true, scratch / "presets")) << content;
        EXPECT_NE(console.text().find("Error while parsing presets from " + path + "\n"), std::string::npos)
            << console.text();
    }
    EXPECT_EQ(notifications.count, 0);
    EXPECT_FALSE(std::filesystem::exists(scratch / "presets")) << "nothing is rewritten after a refused file";
}

TEST_F(PresetsTest, MalformedFileFailsWithItsLineAndAddsNothing) {
    const std::string path = scratch / "cut.preset";
    // The first preset is complete; the file breaks on line 4.
    writeText(path, "<Presets>\n<Preset name=\"A\" module=\"Geom\" function=\"hull\"/>\n"
                    "<Preset name=\"B\" module=\"Geom\" function=\"hull\">\n<Parameter name=\"x\">1</Preset>\n");
    const std::string message = messageOf<ExceptionXml>([&] { importPresets(catalogue, path, false, ""); });
    EXPECT_EQ(message.rfind("Error while parsing presets from " + path + ", line 4: ", 0), 0u) << message;
    EXPECT_TRUE(hull->getPresets().empty());
    EXPECT_EQ(notifications.count, 0);

    // A file that is not there is an error too, not an empty import.
    const std::string missing = scratch / "missing.preset";
    EXPECT_NE(messageOf<ExceptionXml>([&] { importPresets(catalogue, missing, false, ""); }).find(missing),
              std::string::npos);
    EXPECT_THROW(importPresets(catalogue, scratch.path(), false, ""), ExceptionXml);
}

TEST_F(PresetsTest, RewriteLeavesOneFilePerFunctionWithUserPresets) {
    const std::string folder = scratch / "data/presets";
    std::filesystem::create_directories(folder);
    const std::string stale = getPresetFilePath(folder, "Geom", "hull");
    writeText(stale, presetFile(""));
    writeText(folder + "/unrelated.txt", "kept");

    const std::string path = scratch / "import.preset";
    writeText(path, presetFile("<Preset name=\"Fine\" module=\"Algo\" function=\"tessellate\">"
                               "<Parameter name=\"maxSag\">0.05</Parameter></Preset>"));
    importPresets(catalogue, path, true, folder);

    EXPECT_EQ(getPresetFolder(scratch / "data"), folder);
    const std::string own = getPresetFilePath(folder, "Algo", "tessellate");
    EXPECT_EQ(own, folder + "/Algo_tessellate.preset");
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(getPresetFilePath(folder, "Algo", "decimate")));
    EXPECT_TRUE(std::filesystem::exists(folder + "/unrelated.txt"));
    EXPECT_EQ(readText(own).find("High"), std::string::npos);

    // The own file holds that function's user presets alone and reads back.
    ModuleDescList fresh;
    fresh.addModule(std::make_unique<ModuleDesc>("Algo", false))
        .getOrCreateGroup("")
        .addFunction(std::make_unique<FunctionDesc>("tessellate"));
    importPresets(fresh, own, false, "");
    EXPECT_EQ(describe(*fresh.getModule("Algo").findFunction("tessellate")),
              (std::vector<std::string>{"Fine user Algo/tessellate maxSag=0.05"}));

    // A new folder is made on demand.
    savePresets(catalogue, scratch / "new/presets", "Algo", "tessellate");
    EXPECT_TRUE(std::filesystem::exists(scratch / "new/presets/Algo_tessellate.preset"));
}

TEST_F(PresetsTest, SavingUnknownFunctionsFails) {
    EXPECT_EQ(messageOf([&] { savePresets(catalogue, scratch.path(), "Scene", "move"); }), "Unknown module Scene");
    EXPECT_EQ(messageOf([&] { savePresets(catalogue, scratch.path(), "Algo", "move"); }),
              "Unknown function Algo.move");
    EXPECT_THROW(savePresets(catalogue, "", "Algo", "tessellate"), Exception);

    // Rewriting needs the folder; the import is refused before adding anything.
    const std::string path = scratch / "one.preset";
    writeText(path, presetFile("<Preset name=\"Hull\" module=\"Geom\" function=\"hull\"/>"));
    EXPECT_THROW(importPresets(catalogue, path, true, ""), Exception);
    EXPECT_TRUE(hull->getPresets().empty());
}

TEST_F(PresetsTest, RemovingUserPresetsKeepsBuiltInOnesAndFiles) {
    userPreset(*tessellate, "Algo", "Fine", {{"maxSag", "0.05"}});
    userPreset(*tessellate, "Algo", "Coarse", {{"maxSag", "5"}});
    userPreset(*other, "Algo", "Mine", {});
    const std::string folder = scratch / "presets";
    savePresets(catalogue, folder, "Algo", "tessellate");
    notifications.count = 0;

    removeAllPresets(catalogue);
    EXPECT_EQ(notifications.count, 3);
    EXPECT_EQ(describe(*tessellate), (std::vector<std::string>{
                                         "High builtin / maxSag=0.1",
                                         "Medium builtin / maxSag=0.2",
                                         "Low builtin / maxSag=1",
                                     }));
    EXPECT_EQ(tessellate->getDefaultPreset(), tessellate->getPresets()[1].get());
    EXPECT_TRUE(other->getPresets().empty());
    EXPECT_TRUE(std::filesystem::exists(getPresetFilePath(folder, "Algo", "tessellate")));
}

TEST_F(PresetsTest, StartUpLoadSkipsFilesItCannotRead) {
    const std::string folder = scratch / "presets";
    std::filesystem::create_directories(folder + "/sub");
    writeText(folder + "/Geom_hull.preset",
              presetFile("<Preset name=\"Hull\" module=\"Geom\" function=\"hull\"/>"));
    writeText(folder + "/broken.preset", "<Presets><Preset name=\"X\" module=\"Geom\" function=\"hull\">");
    writeText(folder + "/empty.preset", "");
    writeText(folder + "/notes.txt", "<notes/>");
    writeText(folder + "/sub/Algo_tessellate.preset",
              presetFile("<Preset name=\"Deep\" module=\"Algo\" function=\"tessellate\"/>"));

    ConsoleText console;
    EXPECT_NO_THROW(loadPresetFolder(catalogue, folder));
    EXPECT_EQ(describe(*hull), (std::vector<std::string>{"Hull user Geom/hull"}));
    EXPECT_EQ(tessellate->getPresets().size(), 3u) << "sub-directories are not read";
    EXPECT_NE(console.text().find("Error while parsing presets from " + folder + "/broken.preset, line"),
              std::string::npos)
        << console.text();
    EXPECT_NE(console.text().find("Error while parsing presets from " + folder + "/empty.preset\n"),
              std::string::npos);

    EXPECT_NO_THROW(loadPresetFolder(catalogue, scratch / "absent"));
    EXPECT_NO_THROW(loadPresetFolder(catalogue, folder + "/notes.txt"));
}

} // namespace
} // namespace Ormel::Core
