#include "Core/Utilities/Color.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Core/Exception.h"
#include "Core/Text/ListParsing.h"
#include "Core/Text/NumericHelpers.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"

namespace Ormel::CoreI {

namespace {

constexpr double tolerance = 1e-12;
constexpr double twoPi = 2 * std::numbers::pi;

// A bracketed list of numbers; an item written with the suffix "#INF00" reads
// as plus or minus 1e12. Fails on any item that is not a number.
bool parseNumbers(std::string_view text, std::vector<double>& values) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items)) {
        return false;
    }
    values.clear();
    values.reserve(items.size());
    for (const std::string& item : items) {
        double value = 0;
        if (!Core::parseDouble(item, value)) {
            return false;
        }
        values.push_back(value);
    }
    return true;
}

} // namespace

double& Color::at(int index) {
    switch (index) {
    case 0:
        return r;
    case 1:
        return g;
    case 2:
        return b;
    default:
        throw ExceptionCore("bad index", "", "", 0);
    }
}

const double& Color::at(int index) const {
    return const_cast<Color*>(this)->at(index);
}

Color& Color::operator+=(const Color& other) {
    r += other.r;
    g += other.g;
    b += other.b;
    return *this;
}

bool Color::parse(std::string_view text, Color& color) {
    std::vector<double> values;
    if (!parseNumbers(text, values) || values.size() != 3) {
        return false;
    }
    color = Color(values[0], values[1], values[2]);
    return true;
}

Color Color::fromHSV(double hue, double saturation, double value) {
    // Whole turns are removed with fmod, which is exact and terminates for any
    // magnitude; a hue that is not a number (or infinite) has no angle at all.
    double h = std::isfinite(hue) ? hue : 0.0;
    if (h > twoPi || h < 0) {
        h = std::fmod(h, twoPi);
        if (h < 0) {
            h += twoPi;
        }
    }
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(value, 0.0, 1.0);
    const double c = s * v;
    const double m = v - c;
    const double e = h * 3 / std::numbers::pi;

    Color color;
    if (e < 1 - tolerance) {
        color = Color(c, e * c, 0);
    } else if (e < 2 - tolerance) {
        color = Color((2 - e) * c, c, 0);
    } else if (e < 3 - tolerance) {
        color = Color(0, c, (e - 2) * c);
    } else if (e < 4 - tolerance) {
        color = Color(0, (4 - e) * c, c);
    } else if (e < 5 - tolerance) {
        color = Color((e - 4) * c, 0, c);
    } else {
        color = Color(c, 0, (6 - e) * c);
    }
    color.r += m;
    color.g += m;
    color.b += m;
    return color;
}

void Color::toHSV(const Color& color, double& hue, double& saturation, double& value) {
    const int channel[3] = {Core::truncateToInt(color.r * 255), Core::truncateToInt(color.g * 255),
                            Core::truncateToInt(color.b * 255)};
    int imin = 0;
    int imax = 0;
    for (int i = 1; i < 3; ++i) {
        if (channel[i] < channel[imin]) {
            imin = i;
        }
        if (channel[i] > channel[imax]) {
            imax = i;
        }
    }
    const int R = channel[0], G = channel[1], B = channel[2];
    const double max = channel[imax];
    const double d = max - channel[imin];
    if (imin == imax) {
        hue = 0;
    } else {
        double k = 0;
        if (imax == 0) {
            k = (G - B) / d;
        } else if (imax == 1) {
            k = (B - R) / d + 2;
        } else {
            k = (R - G) / d + 4;
        }
        hue = k * std::numbers::pi / 3;
    }
    value = max / 255;
    saturation = max == 0 ? 0 : d / max;
}

bool ColorAlpha::lessThan(const ColorAlpha& other) const {
    if (r != other.r) {
        return r < other.r;
    }
    if (g != other.g) {
        return g < other.g;
    }
    if (b != other.b) {
        return b < other.b;
    }
    return a < other.a;
}

bool ColorAlpha::differs(const ColorAlpha& other) const {
    return std::fabs(r - other.r) > tolerance || std::fabs(g - other.g) > tolerance ||
           std::fabs(b - other.b) > tolerance || std::fabs(a - other.a) > tolerance;
}

bool ColorAlpha::isBlack() const {
    return std::fabs(r + g + b) < tolerance;
}

bool ColorAlpha::isOpaque() const {
    return std::fabs(a - 1) <= tolerance;
}

std::string ColorAlpha::toString() const {
    return "[" + Core::doubleToString(r) + ", " + Core::doubleToString(g) + ", " + Core::doubleToString(b) +
           ", " + Core::doubleToString(a) + "]";
}

bool ColorAlpha::parse(std::string_view text, ColorAlpha& color) {
    std::vector<double> values;
    if (!parseNumbers(text, values) || values.size() != 4) {
        return false;
    }
    color = ColorAlpha(values[0], values[1], values[2], values[3]);
    return true;
}

void ColorAlpha::write(Core::Serializer& serializer) const {
    serializer.writeDouble(r).writeDouble(g).writeDouble(b).writeDouble(a);
}

void ColorAlpha::read(Core::Serializer& serializer) {
    serializer.readDouble(r).readDouble(g).readDouble(b).readDouble(a);
}

} // namespace Ormel::CoreI

namespace Ormel::Core {

CoreI::Color indexToColor(uint32_t index) {
    const uint32_t x = (index + 1) & 0xFFFFFFu;
    unsigned red = 0, green = 0, blue = 0;
    for (unsigned k = 0; k < 8; ++k) {
        blue |= ((x >> (3 * k)) & 1u) << (7 - k);
        green |= ((x >> (3 * k + 1)) & 1u) << (7 - k);
        red |= ((x >> (3 * k + 2)) & 1u) << (7 - k);
    }
    return CoreI::Color(red / 255.0, green / 255.0, blue / 255.0);
}

} // namespace Ormel::Core
