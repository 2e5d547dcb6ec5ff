#pragma once
// A parameter interval {min, max}. An interval with min > max is empty or,
// for the periodic wrapping functions, one that runs over the end of the
// period. The empty interval {1e12, -1e12} stands for "no interval".

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::CAD {

struct Bounds1D {
    double min = 1e12;
    double max = -1e12;

    static Bounds1D none() { return {1e12, -1e12}; }

    double length() const;
    double middle() const { return (min + max) * 0.5; }
    bool contains(double value, double tolerance) const;
    bool equals(const Bounds1D& other, double tolerance) const;
    bool containsBounds(const Bounds1D& other) const;
    Bounds1D intersection(const Bounds1D& other) const;
    bool isNearerToMax(double value, double tolerance) const;
    bool isNearerToMin(double value, double tolerance) const;
    void extend(double value);

    // "[min, max]", each number "%lf", locale-free.
    std::string toString() const;
    // One or two finite numbers of a bracketed list (one gives min = max);
    // false and unchanged otherwise.
    bool fromString(std::string_view text);
};

// `value` brought into `interval` by whole periods; a period below 1e-12 is
// no period and leaves the value as it is.
double wrapParameter(double value, const Bounds1D& interval, double period);
// `bounds` moved into `interval` by whole periods, keeping its length; a
// result with max < min runs over the end of the period.
Bounds1D wrapBounds(const Bounds1D& bounds, const Bounds1D& interval, double period);

// The property kind of intervals: text as Bounds1D::toString; a text that
// does not parse leaves the value; stored as min then max.
struct Bounds1DProperty {
    using Value = Bounds1D;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Bounds1D;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using Bounds1DProperty_Virtual_ = Core::VirtualPropertyOf<Bounds1DProperty>;
using Bounds1DProperty_Tool_ = Core::PropertyToolOf<Bounds1DProperty>;

} // namespace Ormel::CAD
