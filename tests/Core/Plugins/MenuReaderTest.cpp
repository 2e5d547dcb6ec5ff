// Menu files of plug-ins.

#include "Core/Catalogue/MenuDesc.h"
#include "Core/Catalogue/MenuReader.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Exception.h"
#include "Core/Plugins/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace Ormel::Core {
namespace {

class MenuReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ormel-menu-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& text) {
        const std::string path = (folder_ / "test.menu").string();
        Testing::writeText(path, text);
        return path;
    }

    std::filesystem::path folder_;
};

const ActionMenuEntryDesc& action(const MenuEntryDesc& entry) {
    return dynamic_cast<const ActionMenuEntryDesc&>(entry);
}
const SubMenuEntryDesc& subMenu(const MenuEntryDesc& entry) {
    return dynamic_cast<const SubMenuEntryDesc&>(entry);
}

TEST_F(MenuReaderTest, ReadsEntriesInDocumentOrderWithNestedSubMenus) {
    MenuDesc menu;
    MenuReader::readMenuFile(menu, write(R"(<menu name="Tools" state="Beta" before="Help">
  <action function="run" module="Tplug" icon="run.png" state="obsolete">Run it</action>
  <action function="stop" displayName="Stop now" hidden="TRUE"/>
  <separator/>
  <Separator/>
  <SubMenu name="ignored"/>
  <subMenu name="More" hidden="1">
    <subMenu name="Deeper"><action function="inner"/></subMenu>
    <separator/>
  </subMenu>
</menu>)"));
    EXPECT_EQ(menu.name, "Tools");
    EXPECT_EQ(menu.state, Stability::Beta);
    EXPECT_EQ(menu.before, "Help");
    ASSERT_EQ(menu.getEntries().size(), 4u) << "tags differing in case are ignored";

    const ActionMenuEntryDesc& run = action(*menu.getEntries()[0]);
    EXPECT_EQ(run.kind(), MenuEntryDesc::Action);
    EXPECT_EQ(run.label, "run");
    EXPECT_EQ(run.function, "run");
    EXPECT_EQ(run.module, "Tplug");
    EXPECT_EQ(run.icon, "run.png");
    EXPECT_EQ(run.text, "Run it");
    EXPECT_FALSE(run.hidden);
    EXPECT_EQ(run.state, Stability::Stable) << "an action's state is not read";

    const ActionMenuEntryDesc& stop = action(*menu.getEntries()[1]);
    EXPECT_EQ(stop.label, "Stop now");
    EXPECT_EQ(stop.function, "stop");
    EXPECT_EQ(stop.text, "");
    EXPECT_TRUE(stop.hidden);

    EXPECT_EQ(menu.getEntries()[2]->kind(), MenuEntryDesc::Separator);
    EXPECT_EQ(menu.getEntries()[2]->label, "");

    const SubMenuEntryDesc& more = subMenu(*menu.getEntries()[3]);
    EXPECT_EQ(more.kind(), MenuEntryDesc::SubMenu);
    EXPECT_EQ(more.label, "More");
    EXPECT_TRUE(more.hidden);
    ASSERT_EQ(more.getEntries().size(), 2u);
    const SubMenuEntryDesc& deeper = subMenu(*more.getEntries()[0]);
    ASSERT_EQ(deeper.getEntries().size(), 1u);
    EXPECT_EQ(action(*deeper.getEntries()[0]).function, "inner");

    // A clone of the outer sub-menu copies the whole tree.
    const std::unique_ptr<MenuEntryDesc> copy = more.clone();
    const SubMenuEntryDesc& copied = subMenu(*copy);
    EXPECT_EQ(copied.label, "More");
    ASSERT_EQ(copied.getEntries().size(), 2u);
    EXPECT_NE(copied.getEntries()[0].get(), more.getEntries()[0].get());
    EXPECT_EQ(action(*subMenu(*copied.getEntries()[0]).getEntries()[0]).function, "inner");
}

TEST_F(MenuReaderTest, Failures) {
    MenuDesc missing;
    try {
        MenuReader::readMenuFile(missing, (folder_ / "none.menu").string());
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(), "File \"" + (folder_ / "none.menu").string() + "\" not found !");
    }

    MenuDesc badState;
    try {
        MenuReader::readMenuFile(badState, write(R"(<menu name="M" state="shaky"><separator/></menu>)"));
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(), "Unknown stability state : shaky");
    }
    EXPECT_EQ(badState.name, "M");
    EXPECT_TRUE(badState.getEntries().empty());

    MenuDesc broken;
    EXPECT_THROW(MenuReader::readMenuFile(broken, write("<menu name=\"M\"><action function=\"a\"/>")),
                 Exception);
    MenuDesc empty;
    try {
        MenuReader::readMenuFile(empty, write("   "));
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(), "Empty description file !");
    }
}

} // namespace
} // namespace Ormel::Core
