#include "Core/OrmelCore.h"
#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/OrmelGeom.h"
#include "Geom/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using std::numbers::pi;

TEST(GeomModuleTest, ModuleObjectRegistersWithTheCore) {
    OrmelGeom* geom = OrmelGeom::instance();
    ASSERT_NE(geom, nullptr);
    EXPECT_EQ(OrmelGeom::instance(), geom);
    EXPECT_EQ(geom->getModuleName(), "Geom");
    EXPECT_EQ(geom->getOwnerName(), "Geometry");
    EXPECT_EQ(Core::OrmelCore::instance()->findModule("Geom"), geom);
    ASSERT_NE(geom->getDebugTools(), nullptr);
    EXPECT_TRUE(geom->getDebugTools()->getMatrix().isIdentity());
}

TEST(GeomModuleTest, ExceptionCarriesClassNameAndFormattedMessage) {
    try {
        throw ExceptionGeom("invalid edge index %d", "", "", 0, 12);
    } catch (const Exception& e) {
        EXPECT_EQ(e.getClassName(), "ExceptionGeom");
        EXPECT_EQ(e.getMessage(), "invalid edge index 12");
    }
}

TEST(UnitsTest, LengthConversions) {
    struct Case {
        double value;
        int unit;
        double millimetres;
    };
    const std::vector<Case> cases = {
        {1, Millimeters, 1},     {1, Inches, 25.4},   {1, Feet, 304.8},           {1, Yard, 914.4},
        {1, Miles, 1609344},     {1, Meters, 1000},   {1, Kilometers, 1e6},       {1, Mils, 0.0254},
        {1, Microns, 0.001},     {1, Centimeters, 10}, {1, Decimeters, 100},      {1, Microinches, 2.54e-5},
        {5, 12, 0},              {5, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Distance::fromUnit(c.value, c.unit), c.millimetres) << "unit " << c.unit;
        if (c.millimetres != 0) {
            EXPECT_DOUBLE_EQ(Distance::toUnit(c.millimetres, c.unit), c.value) << "unit " << c.unit;
        }
    }
    EXPECT_FALSE(std::isfinite(Distance::toUnit(1, 12)));
}

TEST(UnitsTest, SymbolsAreUtf8) {
    EXPECT_EQ(Distance::unitSymbol(Meters), "m");
    EXPECT_EQ(Distance::unitSymbol(Mils), "mil");
    // The micro sign is U+00B5, two bytes in UTF-8.
    EXPECT_EQ(Distance::unitSymbol(Microns), "\xC2\xB5m");
    EXPECT_EQ(Distance::unitSymbol(Microinches), "\xC2\xB5in");
    EXPECT_EQ(Distance::unitSymbol(12), "");
    EXPECT_EQ(Distance::unitSymbol(-1), "");
}

TEST(UnitsTest, AngleConversions) {
    EXPECT_DOUBLE_EQ(Angle::fromUnit(200, grads), pi);
    EXPECT_DOUBLE_EQ(Angle::fromUnit(180, degrees), pi);
    EXPECT_DOUBLE_EQ(Angle::fromUnit(1.5, radians), 1.5);
    EXPECT_EQ(Angle::fromUnit(3, 7), 0);
    EXPECT_DOUBLE_EQ(Angle::fromDegrees(90), pi / 2);
    EXPECT_DOUBLE_EQ(Angle::toDegrees(pi), 180);
}

TEST(UnitsTest, TextForms) {
    EXPECT_EQ(Angle{pi / 2}.toString(), "90.000000");
    EXPECT_EQ(Distance{2.5}.toString(), "2.500000");

    Angle angle;
    ASSERT_TRUE(angle.fromString("90"));
    EXPECT_DOUBLE_EQ(angle.value, pi / 2);

    Distance d{7};
    ASSERT_TRUE(d.fromString("1.#INF00"));
    EXPECT_EQ(d.value, 1e12);
    ASSERT_TRUE(d.fromString("-1.#INF00"));
    EXPECT_EQ(d.value, -1e12);
    for (const char* bad : {"12abc", "", "abc", "1e999"}) {
        Distance unchanged{7};
        EXPECT_FALSE(unchanged.fromString(bad)) << bad;
        EXPECT_EQ(unchanged.value, 7) << bad;
        Angle unchangedAngle{1};
        EXPECT_FALSE(unchangedAngle.fromString(bad)) << bad;
        EXPECT_EQ(unchangedAngle.value, 1) << bad;
    }
}

} // namespace
} // namespace Ormel::Geom
