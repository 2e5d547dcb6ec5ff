#pragma once
// Small value types behind some Core property kinds: the three-state
// inheritable boolean, the bounded integer (a value and its two bounds) and
// the 8-bit colour.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

class Serializer;

// True, false, or taken from the parent. The codes are the engine's own and
// differ from the scripting interface's (where False is 0 and True is 1).
class InheritableBool {
public:
    enum Code : uint8_t { True = 0, False = 1, Inherited = 2 };

    InheritableBool() = default;
    InheritableBool(Code code) : code(code) {}

    // "True", "False" or "Inherited"; any other code is a fault
    // (ExceptionShouldNotHappen "Should not happen").
    std::string toString() const;
    // Exactly "True", "False" or "Inherited", case included; anything else
    // gives false and leaves the value.
    bool fromString(std::string_view text);

    // One unsigned byte holding the code.
    void write(Serializer& serializer) const;
    void read(Serializer& serializer);

    bool operator==(const InheritableBool& other) const = default;

    // Stored as one byte.
    uint8_t code = Inherited;
};

// Appends the integers of a bracketed list such as "[5, 0, 10]". Each item is
// read as the engine reads integers (leading blanks and zeros skipped, then
// automatic base), so "007" is 7 and "0x1F" is refused. False when the
// brackets are missing or an item is empty or invalid; `values` may then hold
// the items read before the faulty one.
bool parseIntegerList(std::string_view text, std::vector<int32_t>& values);

// The value of a bounded-integer property, followed by its two bounds.
struct BoundedInteger {
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;

    // "[value, minimum, maximum]".
    std::string toString() const;
    // A list of exactly three integers, taken in order; anything else gives
    // false and leaves the value.
    bool fromString(std::string_view text);

    // The three integers in order, each a signed 32-bit integer.
    void write(Serializer& serializer) const;
    void read(Serializer& serializer);

    bool operator==(const BoundedInteger& other) const = default;
};

struct ColorRGB8 {
    ColorRGB8() = default;
    // Each component is cut to its low byte.
    ColorRGB8(int red, int green, int blue)
        : r(static_cast<uint8_t>(red)), g(static_cast<uint8_t>(green)), b(static_cast<uint8_t>(blue)) {}

    bool operator==(const ColorRGB8& other) const = default;

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

} // namespace Ormel::Core
