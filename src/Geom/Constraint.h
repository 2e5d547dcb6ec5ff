#pragma once
// The movement constraint of an interaction behaviour: which axes a grabbed
// object may use, with limits. Text form "[True,True,[True,...],[d1,...,a6]]"
// (six flags, six distances in millimetres, six angles in degrees).

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Constraint {
    bool axes[6] = {true, true, true, true, true, true};
    bool flag = true;
    // 0 means enabled: the text form prints "True" for it.
    std::int32_t state = 0;
    double distances[6] = {};
    // Radians.
    double angles[6] = {};

    std::string toString() const;
    // Exactly four items: two booleans, six booleans, twelve numbers. On
    // failure the fields read before the failing item keep their new values.
    bool fromString(std::string_view text);
    // The twelve doubles, the six axis flags, the state, the flag.
    void serialize(Core::Serializer& serializer) const;
    void deserialize(Core::Serializer& serializer);
};

} // namespace Ormel::Geom
