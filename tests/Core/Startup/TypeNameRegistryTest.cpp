// The Core's registry of scripting entity-type names and type codes.

#include "Core/OrmelCore.h"

#include <gtest/gtest.h>

namespace {

using Ormel::Core::OrmelCore;

TEST(TypeNameRegistry, NamesAndCodesAnswerBothWaysAndTheLastRegistrationWins) {
    OrmelCore* core = OrmelCore::instance();
    // The Core registers its own entity type as it starts.
    EXPECT_EQ(core->getTypeCodeOfName("Core.Entity"), 1);
    EXPECT_EQ(core->getTypeNameOfCode(1), "Core.Entity");
    EXPECT_EQ(core->getTypeCodeOfName("Test.Nothing"), 0);
    EXPECT_EQ(core->getTypeNameOfCode(987654), "");

    core->registerTypeName("Test.Widget", 987650);
    EXPECT_EQ(core->getTypeCodeOfName("Test.Widget"), 987650);
    EXPECT_EQ(core->getTypeNameOfCode(987650), "Test.Widget");
    // The name again: it takes the new code; the old code keeps its name.
    core->registerTypeName("Test.Widget", 987651);
    EXPECT_EQ(core->getTypeCodeOfName("Test.Widget"), 987651);
    EXPECT_EQ(core->getTypeNameOfCode(987651), "Test.Widget");
    // The code again: it takes the new name.
    core->registerTypeName("Test.Gadget", 987651);
    EXPECT_EQ(core->getTypeNameOfCode(987651), "Test.Gadget");
    EXPECT_EQ(core->getTypeCodeOfName("Test.Widget"), 987651);
}

} // namespace
