// Interface lists and values: element storage that either side of the
// scripting boundary can release, independent copies, and the conversions
// that the entries of several modules share.

#include "Core/CoreI/CoreTypes.h"
#include "Core/CoreI/DescRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

TEST(InterfaceValuesTest, ListsCopyAndReallocateTheirElements) {
    CoreI::StringList texts(std::vector<std::string>{"a", "", "ccc"});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].size(), 1u);
    CoreI::StringList copy = texts;
    texts.allocate(1);
    EXPECT_EQ(texts[0].str(), "");
    EXPECT_EQ(copy[2].str(), "ccc");
    copy = copy;
    EXPECT_EQ(copy.size(), 3u);
    copy.release();
    EXPECT_TRUE(copy.empty());

    const CoreI::IntListList nested(std::vector<std::vector<std::int32_t>>{{1, 2}, {}, {3}});
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0][1], 2);
    EXPECT_TRUE(nested[1].empty());
    CoreI::IntListList empties;
    empties.allocate(2);
    EXPECT_TRUE(empties[0].empty() && empties[1].empty());
}

TEST(InterfaceValuesTest, ColourListsStartOpaqueWhiteAndConvertInOrder) {
    CoreI::ColorAlphaList colours;
    colours.allocate(2);
    EXPECT_EQ(colours[1].r + colours[1].g + colours[1].b + colours[1].a, 4.0);
    const std::vector<CoreI::ColorAlpha> source{{0.1, 0.2, 0.3, 0.4}, {1, 0, 0, 1}};
    const std::vector<CoreI::ColorAlpha> back = CoreI::toColorAlphaVector(CoreI::ColorAlphaList(source));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_FALSE(back[0].differs(source[0]));
    EXPECT_FALSE(back[1].differs(source[1]));
    EXPECT_EQ(CoreI::entityId(nullptr), 0u);
}

TEST(InterfaceValuesTest, NewRecordsAreEmptyAndCopiesIndependent) {
    CoreI::ParameterDesc parameter;
    EXPECT_EQ(parameter.type.kind, CoreI::typeDescCode(CoreI::TypeDescType::UNKNOWN));
    EXPECT_EQ(parameter.type.structType.type, CoreI::typeDescCode(CoreI::TypeDescType::BASE));
    EXPECT_FALSE(parameter.optional);
    EXPECT_EQ(parameter.defaultValue.size(), 1u);

    CoreI::FunctionDesc function;
    function.parameters.allocate(1);
    function.parameters[0].name = String("first");
    CoreI::FunctionDesc copy = function;
    function.parameters[0].name = String("changed");
    EXPECT_EQ(copy.parameters[0].name.str(), "first");
}

} // namespace
