// Preset files a hostile user may hand over or plant: imports that cannot be
// read fail instead of passing for empty ones, and a presets folder others can
// write to is not read at all.

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/Presets.h"
#include "Core/Exception.h"
#include "Core/Xml/Xml.h"

#include "Core/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace Ormel::Core {
namespace {

using Testing::ScratchFolder;
using Testing::writeText;

class PresetHostileTest : public ::testing::Test {
protected:
    PresetHostileTest() {
        acquireXml();
        ModuleDesc& geom = catalogue.addModule(std::make_unique<ModuleDesc>("Geom", false));
        hull = geom.getOrCreateGroup("").addFunction(std::make_unique<FunctionDesc>("hull"));
    }
    ~PresetHostileTest() override { releaseXml(); }

    static std::string preset(const std::string& name) {
        return "<Preset name=\"" + name + "\" module=\"Geom\" function=\"hull\"/>";
    }

    ScratchFolder scratch;
    ModuleDescList catalogue;
    FunctionDesc* hull = nullptr;
};

TEST_F(PresetHostileTest, ImportsThatCannotBeReadFailWithTheirReason) {
    std::string expansion = "<!DOCTYPE Presets [<!ENTITY a 'aaaaaaaa'>]><Presets><Preset name='";
    for (int i = 0; i < 50000; ++i)
        expansion += "&a;";
    expansion += "' module='Geom' function='hull'/></Presets>";
    const struct {
        const char* what;
        std::string content;
        const char* reason;
    } rows[] = {
        // Once ~21 GB of memory, now refused at the declaration.
        {"entity in an attribute", expansion, "entity declarations are not accepted"},
        {"invalid UTF-8 before the root", "<Presets\xff>" + preset("A") + "</Presets>", "not valid UTF-8"},
        {"external parameter entity",
         "<!DOCTYPE Presets [<!ENTITY % p SYSTEM 'file:///etc/hostname'> %p;]><Presets/>",
         "entity declarations are not accepted"},
        {"external DTD declaring entities", "<!DOCTYPE Presets SYSTEM 'missing.dtd' [<!ENTITY x 'y'>]><Presets/>",
         "entity declarations are not accepted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = scratch / "bad.preset";
        writeText(path, row.content);
        try {
            importPresets(catalogue, path, false, "");
            ADD_FAILURE() << "imported";
        } catch (const ExceptionXml& error) {
            EXPECT_EQ(error.getMessage().rfind("Error while parsing presets from " + path, 0), 0u)
                << error.getMessage();
            EXPECT_NE(error.getMessage().find(row.reason), std::string::npos) << error.getMessage();
        }
        EXPECT_TRUE(hull->getPresets().empty());
    }
}

TEST_F(PresetHostileTest, APresetFolderOthersCanWriteToIsNotRead) {
    const std::string folder = scratch / "presets";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    writeText(folder + "/Geom_hull.preset", "<Presets>" + preset("Planted") + "</Presets>");
    ::chmod((folder + "/Geom_hull.preset").c_str(), 0666);
    writeText(folder + "/Geom_hull2.preset", "<Presets>" + preset("Own") + "</Presets>");
    ::chmod((folder + "/Geom_hull2.preset").c_str(), 0644);
    // A file open to all is skipped, its neighbours are read.
    loadPresetFolder(catalogue, folder);
    ASSERT_EQ(hull->getPresets().size(), 1u);
    EXPECT_EQ(hull->getPresets()[0]->name, "Own");

    // A folder open to all, or a link to one, is not read at all.
    removeAllPresets(catalogue);
    ::chmod(folder.c_str(), 0777);
    loadPresetFolder(catalogue, folder);
    EXPECT_TRUE(hull->getPresets().empty());
    ::chmod(folder.c_str(), 0700);
    std::filesystem::create_directory_symlink(folder, scratch / "linked");
    loadPresetFolder(catalogue, scratch / "linked");
    EXPECT_TRUE(hull->getPresets().empty());
}

} // namespace
} // namespace Ormel::Core
