#pragma once
// The parameters of the catalogue modifiers as data: per modifier class, its
// parameters in listing order with their kinds. ModifierParameters expands a
// modifier's list into its values, its property tools and its listing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Ormel::Algo {

enum class ParameterKind : std::int8_t {
    String,
    Integer,
    Boolean,
    Double,
    Angle,
    Distance,
    Point3,
    Vector3,
    Matrix4,
    Image,
    AABB,
    OBB,
    UVGenerationMode,
};

struct ParameterSpec {
    const char* name;
    ParameterKind kind;
};

struct ModifierParameterList {
    const char* modifier;
    std::span<const ParameterSpec> parameters;
};

// Every catalogue modifier with parameters, by class name.
std::span<const ModifierParameterList> modifierParameterLists();
// The list of one class; null for a class without parameters.
const ModifierParameterList* findModifierParameters(std::string_view modifier);

// The type code, second type code and default text of a kind's handles:
// the text of the kind's zero value, whatever the modifier starts with.
std::int32_t typeCodeOf(ParameterKind kind);
std::int32_t secondTypeCodeOf(ParameterKind kind);
std::string defaultTextOf(ParameterKind kind);

} // namespace Ormel::Algo
