#pragma once
// Colour values: three (Color) or four (ColorAlpha) doubles, 0 none and 1 full
// intensity. Components outside 0..1 are kept as they are.

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::CoreI {

class Color {
public:
    Color() = default;
    Color(double r, double g, double b) : r(r), g(g), b(b) {}

    // Named colours, filling the given colour or returned.
    static void red(Color& color) { color = Color(1, 0, 0); }
    static void green(Color& color) { color = Color(0, 1, 0); }
    static void blue(Color& color) { color = Color(0, 0, 1); }
    static void yellow(Color& color) { color = Color(1, 1, 0); }
    static void cyan(Color& color) { color = Color(0, 1, 1); }
    static void magenta(Color& color) { color = Color(1, 0, 1); }
    static void orange(Color& color) { color = Color(1, 0.5, 0); }
    static void purple(Color& color) { color = Color(0.5, 0, 1); }
    static void grey(Color& color) { color = Color(0.5, 0.5, 0.5); }
    static void white(Color& color) { color = Color(1, 1, 1); }
    static Color red() { return Color(1, 0, 0); }
    static Color green() { return Color(0, 1, 0); }
    static Color blue() { return Color(0, 0, 1); }
    static Color yellow() { return Color(1, 1, 0); }
    static Color cyan() { return Color(0, 1, 1); }
    static Color magenta() { return Color(1, 0, 1); }
    static Color orange() { return Color(1, 0.5, 0); }
    static Color purple() { return Color(0.5, 0, 1); }
    static Color grey() { return Color(0.5, 0.5, 0.5); }
    static Color white() { return Color(1, 1, 1); }

    // r, g or b for 0, 1 or 2; any other index throws ExceptionCore "bad index".
    double& at(int index);
    const double& at(int index) const;

    Color scaled(double factor) const { return Color(r * factor, g * factor, b * factor); }
    static Color scaled(const Color& color, double factor) { return color.scaled(factor); }
    Color operator*(double factor) const { return scaled(factor); }
    Color operator+(const Color& other) const { return Color(r + other.r, g + other.g, b + other.b); }
    Color& operator+=(const Color& other);

    // A bracketed list of exactly three numbers ("[0.1, 0.2, 0.3]"). False,
    // with the colour unchanged, for anything else.
    static bool parse(std::string_view text, Color& color);

    // Hue in radians (any value; whole turns are removed, a hue that is not a
    // finite number counts as 0), saturation and value clamped to [0, 1].
    static Color fromHSV(double hue, double saturation, double value);
    // From the colour quantised to bytes; the hue lies in [-pi/3, 5pi/3].
    static void toHSV(const Color& color, double& hue, double& saturation, double& value);

    double r = 0;
    double g = 0;
    double b = 0;
};

inline Color operator*(double factor, const Color& color) {
    return color.scaled(factor);
}

class ColorAlpha {
public:
    ColorAlpha() = default;
    ColorAlpha(double r, double g, double b, double a) : r(r), g(g), b(b), a(a) {}

    void assign(const ColorAlpha& other) { *this = other; }

    ColorAlpha scaled(double factor) const {
        return ColorAlpha(r * factor, g * factor, b * factor, a * factor);
    }
    ColorAlpha operator*(double factor) const { return scaled(factor); }
    // Sums and quotients work on r, g, b; their alpha is 1.
    ColorAlpha operator+(const ColorAlpha& other) const {
        return ColorAlpha(r + other.r, g + other.g, b + other.b, 1);
    }
    ColorAlpha operator/(double divisor) const {
        return ColorAlpha(r / divisor, g / divisor, b / divisor, 1);
    }

    // Lexicographic on r, g, b, a (exact): the key order of colour-keyed maps.
    bool lessThan(const ColorAlpha& other) const;
    bool operator<(const ColorAlpha& other) const { return lessThan(other); }
    // Some component differs by more than 1e-12.
    bool differs(const ColorAlpha& other) const;
    // |r + g + b| below 1e-12 (only the sum is tested).
    bool isBlack() const;
    // a within 1e-12 of 1.
    bool isOpaque() const;

    // "[r, g, b, a]", each number with six decimals.
    std::string toString() const;
    // A bracketed list of exactly four numbers; false, with the colour
    // unchanged, for anything else.
    static bool parse(std::string_view text, ColorAlpha& color);

    // Four doubles r, g, b, a.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);

    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

} // namespace Ormel::CoreI

namespace Ormel::Core {

// Distinct colours for the indices 0 to 2^24 - 2 (the picking colours), the
// neighbouring indices differing in the most significant bits first.
CoreI::Color indexToColor(uint32_t index);

} // namespace Ormel::Core
