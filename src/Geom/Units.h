#pragma once
// Units of the engine: lengths are millimetres and angles radians inside the
// engine; these convert from and to the units users work in, and give the
// text forms of distance and angle settings (angles as degrees).

#include <string>
#include <string_view>

namespace Ormel::Geom {

enum LengthUnit : int {
    Millimeters = 0,
    Inches = 1,
    Feet = 2,
    Yard = 3,
    Miles = 4,
    Meters = 5,
    Kilometers = 6,
    Mils = 7,
    Microns = 8,
    Centimeters = 9,
    Decimeters = 10,
    Microinches = 11,
};

enum AngleUnit : int {
    radians = 0,
    grads = 1,
    degrees = 2,
};

// A length in millimetres.
struct Distance {
    double value = 0;

    // value times the unit's millimetres; 0 for a code outside the table.
    static double fromUnit(double value, int unit);
    // value divided by the unit's millimetres (a code outside the table
    // divides by zero).
    static double toUnit(double value, int unit);
    // The unit's symbol as UTF-8 text; empty for a code outside the table.
    static std::string unitSymbol(int unit);

    // The millimetres as "%lf".
    std::string toString() const;
    // A number, or a number followed by "#INF00" (+-1e12); false and
    // unchanged on anything else.
    bool fromString(std::string_view text);
};

// An angle in radians.
struct Angle {
    double value = 0;

    static double fromDegrees(double d);
    static double toDegrees(double a);
    // radians unchanged, grads and degrees converted; 0 for a code outside
    // the table.
    static double fromUnit(double value, int unit);

    // The angle in degrees as "%lf".
    std::string toString() const;
    // Degrees read as by Distance::fromString, stored in radians.
    bool fromString(std::string_view text);
};

// A coefficient.
struct Coeff {
    double value = 0;
};

} // namespace Ormel::Geom
