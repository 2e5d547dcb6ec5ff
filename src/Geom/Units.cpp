#include "Geom/Units.h"

#include "Core/Text/TextConversions.h"

#include <numbers>

namespace Ormel::Geom {

namespace {

struct LengthUnitInfo {
    double millimetres;
    const char* symbol;
};

// The micro sign is written in UTF-8, like every other text of the engine.
constexpr LengthUnitInfo lengthUnits[] = {
    {1, "mm"},       {25.4, "in"}, {304.8, "ft"},       {914.4, "yd"}, {1609344, "mi"},     {1000, "m"},
    {1000000, "km"}, {0.0254, "mil"}, {0.001, "\u00B5m"}, {10, "cm"},    {100, "dm"},         {2.54e-5, "\u00B5in"},
};

constexpr int lengthUnitCount = static_cast<int>(sizeof(lengthUnits) / sizeof(lengthUnits[0]));

double lengthFactor(int unit) {
    return unit >= 0 && unit < lengthUnitCount ? lengthUnits[unit].millimetres : 0.0;
}

} // namespace

double Distance::fromUnit(double value, int unit) {
    return value * lengthFactor(unit);
}

double Distance::toUnit(double value, int unit) {
    return value / lengthFactor(unit);
}

std::string Distance::unitSymbol(int unit) {
    return unit >= 0 && unit < lengthUnitCount ? lengthUnits[unit].symbol : "";
}

std::string Distance::toString() const {
    return Core::doubleToString(value);
}

bool Distance::fromString(std::string_view text) {
    return Core::parseDouble(text, value);
}

double Angle::fromDegrees(double d) {
    return d * std::numbers::pi / 180.0;
}

double Angle::toDegrees(double a) {
    return a * 180.0 / std::numbers::pi;
}

double Angle::fromUnit(double value, int unit) {
    switch (unit) {
    case radians:
        return value;
    case grads:
        return value * std::numbers::pi / 200.0;
    case degrees:
        return value * std::numbers::pi / 180.0;
    default:
        return 0;
    }
}

std::string Angle::toString() const {
    return Core::doubleToString(toDegrees(value));
}

bool Angle::fromString(std::string_view text) {
    double d = 0;
    if (!Core::parseDouble(text, d))
        return false;
    value = fromDegrees(d);
    return true;
}

} // namespace Ormel::Geom
