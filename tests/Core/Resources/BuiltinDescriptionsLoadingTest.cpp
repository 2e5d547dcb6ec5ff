// Start-up loading of the interface descriptions compiled into the program:
// the packed table matches the description files, every text is known before
// the first reading, and a failing reading stops the loading where it fails.

#include "Core/Resources/BuiltinDescriptions.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/CompiledResources.h"
#include "Core/Exception.h"
#include "Core/CompiledResourcesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>
#include <vector>
#include "SourcePaths.h"

namespace Ormel::Core {
namespace {

using Testing::PackedPieces;
using Testing::packText;

const std::vector<std::string> kLoadOrder{"AI",       "Algo",     "CAD",      "Cloud", "Core",
                                          "Geom",     "IO",       "Material", "Polygonal", "Qualif",
                                          "Raytrace", "Reverse",  "Scenario", "Scene", "View"};

std::string sourceDescription(const std::string& module) {
    const std::filesystem::path root = Tests::sourcePath("");
    std::ifstream stream(root / "src" / module / (module + ".xml"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::vector<std::string> catalogueNames(const ModuleDescList& catalogue) {
    std::vector<std::string> names;
    for (const auto& [name, module] : catalogue.getModules())
        names.push_back(name);
    return names;
}

TEST(BuiltinDescriptionLoadingTest, CompiledTableHoldsTheDescriptionFilesInLoadOrder) {
    ASSERT_EQ(builtinDescriptionResources.count, kLoadOrder.size());
    for (std::size_t i = 0; i < kLoadOrder.size(); ++i) {
        const NamedCompiledResource& entry = builtinDescriptionResources.entries[i];
        EXPECT_EQ(entry.name, kLoadOrder[i]);
        ASSERT_GE(entry.resource.packedSize, 4u) << entry.name;
        EXPECT_EQ(std::string(entry.resource.pieces[0], 4), "BZh9") << entry.name;
        const std::string expected = sourceDescription(kLoadOrder[i]);
        ASSERT_FALSE(expected.empty()) << entry.name;
        EXPECT_EQ(joinResourceChunks(entry.resource), expected) << entry.name;
    }
}

TEST(BuiltinDescriptionLoadingTest, LoadsTheFifteenModulesAndKeepsTheirTexts) {
    ModuleDescList catalogue;
    DescriptionTexts texts;
    loadModuleDescriptions(catalogue, texts);

    std::vector<std::string> sorted = kLoadOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(catalogueNames(catalogue), sorted);
    ASSERT_EQ(texts.size(), 15u);
    for (const std::string& name : kLoadOrder) {
        EXPECT_EQ(texts.at(name), sourceDescription(name)) << name;
        EXPECT_FALSE(catalogue.getModule(name).isPlugin) << name;
    }

    // Algo includes modules that come after it in the table: its copies are
    // read from the texts and are not the catalogue's own modules.
    const ModuleDesc& algo = catalogue.getModule("Algo");
    for (const char* later : {"Polygonal", "Scene"}) {
        const auto include = algo.getIncludes().find(later);
        ASSERT_NE(include, algo.getIncludes().end()) << later;
        EXPECT_NE(include->second, &catalogue.getModule(later)) << later;
        EXPECT_EQ(include->second->name, later);
    }
}

// A table of descriptions made in the test, packed as the build packs them.
class DescriptionTable {
public:
    DescriptionTable(std::initializer_list<std::pair<const char*, std::string>> packedEntries) {
        for (const auto& [name, packed] : packedEntries) {
            names_.push_back(name);
            pieces_.emplace_back(packed);
        }
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            entries_.push_back({names_[i].c_str(), pieces_[i].resource()});
        table_ = {entries_.data(), entries_.size()};
    }
    const CompiledResourceTable& table() const { return table_; }

private:
    std::vector<std::string> names_;
    std::vector<PackedPieces> pieces_;
    std::vector<NamedCompiledResource> entries_;
    CompiledResourceTable table_{};
};

TEST(BuiltinDescriptionLoadingTest, IncludesMayNameAnyModuleOfTheTable) {
    const DescriptionTable descriptions{
        {"First", packText(R"(<module name="First"><include module="Second"/></module>)")},
        {"Second", packText(R"(<module name="Second"/>)")},
    };
    ModuleDescList catalogue;
    DescriptionTexts texts;
    loadModuleDescriptions(catalogue, texts, descriptions.table());
    EXPECT_EQ(catalogueNames(catalogue), (std::vector<std::string>{"First", "Second"}));
    const auto& includes = catalogue.getModule("First").getIncludes();
    ASSERT_EQ(includes.count("Second"), 1u);
    EXPECT_NE(includes.at("Second"), &catalogue.getModule("Second"));
}

TEST(BuiltinDescriptionLoadingTest, FirstFailingReadingEndsTheLoading) {
    const std::string cut = packText(R"(<module name="Broken"/>)");
    struct Case {
        const char* label;
        std::string failing;
        std::string message;
    };
    const std::vector<Case> cases{
        {"stream cut short", cut.substr(0, cut.size() - 3), "Empty description file !"},
        {"name already taken", packText(R"(<module name="Before"/>)"),
         "A module with this name (Before) already exists"},
    };
    for (const Case& each : cases) {
        const DescriptionTable descriptions{
            {"Before", packText(R"(<module name="Before"/>)")},
            {"Failing", each.failing},
            {"After", packText(R"(<module name="After"/>)")},
        };
        ModuleDescList catalogue;
        DescriptionTexts texts;
        try {
            loadModuleDescriptions(catalogue, texts, descriptions.table());
            ADD_FAILURE() << each.label << ": no exception";
        } catch (const Ormel::Exception& error) {
            EXPECT_EQ(error.getMessage(), each.message) << each.label;
        }
        EXPECT_EQ(catalogueNames(catalogue), std::vector<std::string>{"Before"}) << each.label;
        // Every text was filled before the first reading.
        EXPECT_EQ(texts.size(), 3u) << each.label;
        EXPECT_EQ(texts.at("After"), R"(<module name="After"/>)") << each.label;
    }
}

// Text matches a pattern in which '9' stands for any digit and ' ' for a blank
// or a digit; every other character stands for itself.
bool fitsPattern(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : pattern[i] == ' ' ? !(digit || text[i] == ' ') : text[i] != pattern[i])
            return false;
    }
    return true;
}

TEST(BuiltinDescriptionLoadingTest, BuildStampsHaveTheirFixedForms) {
    const std::string date = buildDate();
    const std::vector<std::string> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_NE(std::find(months.begin(), months.end(), date.substr(0, 3)), months.end()) << date;
    EXPECT_TRUE(fitsPattern(date.substr(3), "  9 9999")) << date;
    // The day: a blank before a single digit, never a leading zero.
    EXPECT_NE(date.substr(4, 2), " 0") << date;
    EXPECT_NE(date[4], '0') << date;
    EXPECT_NE(date[5], ' ') << date;

    const std::string time = buildTime();
    EXPECT_TRUE(fitsPattern(time, "99:99:99")) << time;
    EXPECT_LT(time.substr(0, 2), "24") << time;
    EXPECT_LT(time.substr(3, 2), "60") << time;
    EXPECT_LT(time.substr(6, 2), "60") << time;
}

} // namespace
} // namespace Ormel::Core
