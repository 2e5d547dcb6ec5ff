// The CAD module's self-test list: its order, its lookups and the tolerance
// check its tests share.

#include "CADTestSupport.h"

#include "CAD/Module/SelfTests.h"
#include "Core/Exception.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class SelfTestList : public CADSession {};

TEST_F(SelfTestList, TestsSitAtTheirFixedPlaces) {
    const std::vector<Core::UnitTestCase*> tests = module->getUnitTests();
    ASSERT_EQ(tests.size(), 117u);
    const std::pair<int, const char*> places[] = {
        {0, "TestCircleToNurbs"},
        {8, "TestTorusToNurbs"},
        {10, "TestEvalProjOnSurface_Torus"},
        // The elliptic cone comes after the sphere and the tori.
        {17, "TestEvalProjOnSurface_EllipticCone"},
        {27, "TestProjOnSegmentCurve"},
        {49, "TestProjOnOffsetedTorusSurface"},
        {55, "TestFaceBuilderSphere1"},
        // Numbered runs go by number: 9 before 10.
        {63, "TestFaceBuilderSphere9"},
        {64, "TestFaceBuilderSphere10"},
        {105, "TestFaceBuilderCylinder1"},
        {116, "TestFaceBuilderEllipticCone5"},
    };
    for (const auto& [index, name] : places) {
        Core::UnitTestCase* test = module->getUnitTest(index);
        ASSERT_NE(test, nullptr) << index;
        EXPECT_EQ(test->getName(), name);
        EXPECT_EQ(test, tests[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(module->getUnitTest(117), nullptr);
    EXPECT_EQ(module->getUnitTest(-1), nullptr);

    std::set<std::string> names;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        EXPECT_EQ(tests[i]->getModuleName(), "CAD");
        EXPECT_EQ(tests[i]->getPosition(), static_cast<std::int64_t>(i));
        EXPECT_TRUE(names.insert(tests[i]->getName()).second) << "twice: " << tests[i]->getName();
        if (tests[i]->getName() == "TestProjOnOffsetedTorusSurface")
            EXPECT_EQ(tests[i]->getDescription(), "TestProjOnOffsetedToruSurface");
        else
            EXPECT_EQ(tests[i]->getDescription(), tests[i]->getName());
    }
    // Built once: a second request hands out the same objects.
    EXPECT_EQ(module->getUnitTests(), tests);
}

TEST_F(SelfTestList, ATestWithoutItsBodySaysSoInsteadOfPassing) {
    Core::UnitTestCase* test = module->getUnitTest(0);
    ASSERT_NE(test, nullptr);
    try {
        test->run();
        ADD_FAILURE() << "ran";
    } catch (const Ormel::Exception& error) {
        EXPECT_EQ(error.getMessage(), "Not yet implemented");
    }
}

TEST_F(SelfTestList, AreCloseTakesBothBoundsAndLetsUnorderedValuesPass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct CloseRow {
        double value, expected, tolerance;
        bool close;
    };
    const CloseRow rows[] = {
        {1.5, 1.0, 0.5, true},       // exactly the tolerance above
        {0.5, 1.0, 0.5, true},       // and below
        {1.5000001, 1.0, 0.5, false},
        {0.4999999, 1.0, 0.5, false},
        {1.0, 1.0, 0.0, true},
        {1.0, 1.0, -1.0, false},     // no value is within a negative tolerance
        {nan, 1.0, 0.5, true},
        {1.0, 1.0, nan, true},
        {std::numeric_limits<double>::infinity(), 0.0, 1e300, false},
    };
    for (const CloseRow& row : rows)
        EXPECT_EQ(areClose(row.value, row.expected, row.tolerance), row.close)
            << row.value << " " << row.expected << " " << row.tolerance;
}

} // namespace
} // namespace Ormel::CAD
