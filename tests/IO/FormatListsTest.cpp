// The two fixed format lists that scripts receive.

#include "IOTestSupport.h"

namespace Ormel::IO {
namespace {

class FormatLists : public Testing::IOSession {};

std::size_t patternCount(const std::vector<FormatEntry>& list) {
    std::size_t count = 0;
    for (const FormatEntry& entry : list)
        count += entry.extensions.size();
    return count;
}

TEST_F(FormatLists, ImportListHasItsThirtyNineEntriesInOrder) {
    const std::vector<FormatEntry> list = io->buildImportFormatList();
    ASSERT_EQ(list.size(), 39u);
    EXPECT_EQ(patternCount(list), 72u);
    EXPECT_EQ(list.front().name, "Ormel");
    EXPECT_EQ(list.front().extensions, std::vector<std::string>{"*.olm"});
    EXPECT_EQ(list.back().name, "Pdf");
    EXPECT_EQ(list.back().extensions, std::vector<std::string>{"*.pdf"});
    EXPECT_EQ(list[3].name, "STEP");
    EXPECT_EQ(list[3].extensions, (std::vector<std::string>{"*.stp", "*.step", "*.stpz", "*.stepz"}));
    EXPECT_EQ(list[10].name, "Stereolithography");
    EXPECT_EQ(list[23].name, "CATIA V5");
    EXPECT_EQ(list[23].extensions.front(), "*.CATProduct") << "patterns keep their case";
    EXPECT_EQ(list[26].extensions,
              (std::vector<std::string>{"*.prt", "*.asm.*", "*.prt.*", "*.neu.*", "*.xas.*", "*.xpr.*"}));
}

TEST_F(FormatLists, ExportListHasItsThirteenEntriesInOrder) {
    const std::vector<FormatEntry> list = io->buildExportFormatList();
    std::vector<std::string> names;
    for (const FormatEntry& entry : list)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ormel", "FBX", "3dxml", "COLLADA", "Stereolithography", "JT", "OBJ",
                                               "GLTF", "GLTF Binary", "USD", "VRML", "Prc", "Pdf"}));
    EXPECT_EQ(patternCount(list), 16u);
    EXPECT_EQ(list[9].extensions, (std::vector<std::string>{"*.usdz", "*.usda", "*.usdc"}));
}

TEST_F(FormatLists, ListsDependOnNoSetting) {
    const std::vector<FormatEntry> before = io->buildImportFormatList();
    io->preferAlternativeImporters = true;
    const std::vector<FormatEntry> after = io->buildImportFormatList();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].name, after[i].name);
        EXPECT_EQ(before[i].extensions, after[i].extensions);
    }
}

} // namespace
} // namespace Ormel::IO
