#pragma once
// The core module's interface values shared by its entries and by the
// entries of other modules: lists of identifiers, texts and integers, string
// pairs, colour lists and the multi-result record of the journal switches.

#include "Core/Utilities/Color.h"
#include "Core/CoreI/List.h"
#include "Core/CoreI/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Core {
class Entity;
}

namespace Ormel::CoreI {

using EntityList = List<std::uint32_t>;
using StringList = List<String>;
using IntList = List<std::int32_t>;
using IntListList = List<List<std::int32_t>>;

// Levels of the Verbose enumeration; entries take them as 32-bit integers.
enum class Verbose : std::int32_t {
    ERR = 0,
    WARNING = 1,
    INFO = 2,
    SCRIPT = 5,
};

struct StringPair {
    StringPair() = default;
    StringPair(String key, String value) : key(std::move(key)), value(std::move(value)) {}
    String key;
    String value;
};
using StringPairList = List<StringPair>;

// What an auto-value method answers: proposed values, one (parameter name,
// value text) pair each, and a message for the user.
struct AutoValueReturn {
    StringPairList values;
    String message;
};

// A new colour slot of an interface list is opaque white.
template <> struct ListElementDefault<ColorAlpha> {
    static ColorAlpha make() { return ColorAlpha(1, 1, 1, 1); }
};
using ColorAlphaList = List<ColorAlpha>;

// The elements of the list, same count and order.
std::vector<ColorAlpha> toColorAlphaVector(const ColorAlphaList& list);

// The entity's identifier; 0 for no entity.
std::uint32_t entityId(const Core::Entity* entity);

// The three results of getInterfaceLoggerConfiguration, in catalogue order.
struct InterfaceLoggerConfiguration {
    bool functionEnabled = true;
    bool parametersEnabled = true;
    bool executionTimeEnabled = true;
};

} // namespace Ormel::CoreI
