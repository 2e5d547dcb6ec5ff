#include "CAD/Curves/Bounds1D.h"

#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Geom/ParseDoubleList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ormel::CAD {

double Bounds1D::length() const {
    return std::fabs(max - min);
}

bool Bounds1D::contains(double value, double tolerance) const {
    return value - min >= -tolerance && value - max <= tolerance;
}

bool Bounds1D::equals(const Bounds1D& other, double tolerance) const {
    return std::fabs(min - other.min) <= tolerance && std::fabs(max - other.max) <= tolerance;
}

bool Bounds1D::containsBounds(const Bounds1D& other) const {
    return other.min - min >= -1e-12 && other.max - max <= 1e-12;
}

Bounds1D Bounds1D::intersection(const Bounds1D& other) const {
    return {std::max(min, other.min), std::min(max, other.max)};
}

bool Bounds1D::isNearerToMax(double value, double tolerance) const {
    return std::fabs(max - value) - std::fabs(min - value) < -tolerance;
}

bool Bounds1D::isNearerToMin(double value, double tolerance) const {
    return std::fabs(min - value) - std::fabs(max - value) < -tolerance;
}

void Bounds1D::extend(double value) {
    if (value > max)
        max = value;
    if (value < min)
        min = value;
}

std::string Bounds1D::toString() const {
    return "[" + Core::doubleToString(min) + ", " + Core::doubleToString(max) + "]";
}

bool Bounds1D::fromString(std::string_view text) {
    std::vector<double> values;
    if (!Geom::parseDoubleList(text, values) || values.empty() || values.size() > 2)
        return false;
    // "inf" and "nan" are numbers to the parser but no parameter.
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    min = values.front();
    max = values.back();
    return true;
}

double wrapParameter(double value, const Bounds1D& interval, double period) {
    const double c = interval.min;
    const double d = interval.max;
    if (value - c >= -1e-12 && value - d <= 1e-12)
        return value;
    if (!(period >= 1e-12) || !std::isfinite(value))
        return value;
    double r = value;
    if (c > r)
        r += (std::floor((c - r) / period) + 1.0) * period;
    if (r > d)
        r -= (std::floor((r - d) / period) + 1.0) * period;
    if (r - c >= -1e-12 && r - d <= 1e-12)
        return r;
    // The interval is shorter than a period and the value falls in the gap:
    // the nearer end, counting the distance across the period.
    return std::min(std::fabs(r - d), std::fabs(r + period - d)) > std::fabs(r - c) ? c : d;
}

Bounds1D wrapBounds(const Bounds1D& bounds, const Bounds1D& interval, double period) {
    double s = wrapParameter(bounds.min, interval, period);
    if (std::fabs(interval.max - s) <= 1e-12)
        s = interval.min;
    double e = s + std::fabs(bounds.max - bounds.min);
    if (e - interval.max > 1e-12 && period >= 1e-12)
        e -= period;
    return {s, e};
}

std::string Bounds1DProperty::toString(const Value& value) {
    return value.toString();
}

bool Bounds1DProperty::fromString(const std::string& text, Value& value) {
    Bounds1D scratch = Bounds1D::none();
    if (!scratch.fromString(text))
        return false;
    value = scratch;
    return true;
}

void Bounds1DProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeDouble(value.min);
    serializer.writeDouble(value.max);
}

void Bounds1DProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readDouble(value.min);
    serializer.readDouble(value.max);
}

} // namespace Ormel::CAD
