#pragma once
// A value of the scripting interface as the binding layer hands it to an
// engine entry and takes it back: one shape for every catalogue type, read
// according to the type's kind. Integers of every width travel as 64 bits
// (an unsigned 64-bit value keeps its bit pattern), texts and byte lists as
// byte strings, lists, fixed-size arrays and structure fields as items in
// order, a selection as the number of its chosen alternative (0 for none,
// then 1 to N in declaration order) with the chosen value as its one item.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Script {

struct ScriptValue {
    enum class Kind : std::int32_t { None, Integer, Real, Boolean, Text, Bytes, Items, Select };

    Kind kind = Kind::None;
    std::int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    // Kind::Text (UTF-8, no NUL inside) and Kind::Bytes.
    std::string text;
    // Kind::Items: list elements, array elements or structure fields;
    // Kind::Select: the chosen value, when one is chosen.
    std::vector<ScriptValue> items;
    // Kind::Select: 0 none, else 1-based alternative.
    std::int32_t choice = 0;

    static ScriptValue ofInteger(std::int64_t value) {
        ScriptValue v;
        v.kind = Kind::Integer;
        v.integer = value;
        return v;
    }
    static ScriptValue ofReal(double value) {
        ScriptValue v;
        v.kind = Kind::Real;
        v.real = value;
        return v;
    }
    static ScriptValue ofBoolean(bool value) {
        ScriptValue v;
        v.kind = Kind::Boolean;
        v.boolean = value;
        return v;
    }
    static ScriptValue ofText(std::string value) {
        ScriptValue v;
        v.kind = Kind::Text;
        v.text = std::move(value);
        return v;
    }
    static ScriptValue ofBytes(std::string value) {
        ScriptValue v;
        v.kind = Kind::Bytes;
        v.text = std::move(value);
        return v;
    }
    static ScriptValue ofItems(std::vector<ScriptValue> values) {
        ScriptValue v;
        v.kind = Kind::Items;
        v.items = std::move(values);
        return v;
    }
    static ScriptValue ofSelect(std::int32_t chosen, ScriptValue value) {
        ScriptValue v;
        v.kind = Kind::Select;
        v.choice = chosen;
        if (chosen > 0)
            v.items.push_back(std::move(value));
        return v;
    }
};

using ScriptValues = std::vector<ScriptValue>;

} // namespace Ormel::Script
