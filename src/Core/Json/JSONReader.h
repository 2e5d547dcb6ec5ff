#pragma once
// Parses a JSON text into a tree of values with UTF-16 strings. A text that is
// not exactly one JSON value gives no value: nothing is thrown or logged, and
// the caller decides what a failed parse means.
//
// Accepted beyond strict JSON, as the engine's documents expect: the literals
// true, false and null in any case, and a raw TAB inside strings. Arrays and
// objects nest at most MAX_NESTING levels deep; deeper text gives no value.
// A string holding a lone surrogate half (escaped or raw) gives no value.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Ormel::Core {

class JSONReader {
public:
    static constexpr int MAX_NESTING = 512;

    enum Kind : int32_t {
        KIND_NULL = 0,
        KIND_STRING = 1,
        KIND_BOOLEAN = 2,
        KIND_NUMBER = 3,
        KIND_ARRAY = 4,
        KIND_OBJECT = 5,
    };

    // One JSON value; it owns every value below it.
    class Value {
    public:
        using Array = std::vector<std::unique_ptr<Value>>;
        // Members ordered by key as sequences of 16-bit code units (a prefix
        // first), not in text order. Keys are unique: the last one written wins.
        using Object = std::map<std::u16string, std::unique_ptr<Value>>;
        // Alternatives in the order of Kind.
        using Payload = std::variant<std::monostate, std::u16string, bool, double, Array, Object>;

        Value() = default;
        explicit Value(Payload payload) : payload_(std::move(payload)) {}
        Value(const Value&) = delete;
        Value& operator=(const Value&) = delete;

        Kind getKind() const { return static_cast<Kind>(payload_.index()); }
        bool isNull() const { return getKind() == KIND_NULL; }
        bool isString() const { return getKind() == KIND_STRING; }
        bool isBoolean() const { return getKind() == KIND_BOOLEAN; }
        bool isNumber() const { return getKind() == KIND_NUMBER; }
        bool isArray() const { return getKind() == KIND_ARRAY; }
        bool isObject() const { return getKind() == KIND_OBJECT; }

        // The payload; asking a value of another kind throws ExceptionCore.
        const std::u16string& getString() const;
        bool getBoolean() const;
        double getNumber() const;
        const Array& getArray() const;
        const Object& getObject() const;

        // True when this is an object with a member of exactly that key.
        bool hasChild(const std::u16string& name) const;
        // That member, owned by this object; null when there is none (or this
        // is not an object).
        const Value* child(const std::u16string& name) const;

    private:
        Payload payload_;
    };

    // UTF-8 text, NUL-terminated. Malformed UTF-8 gives no value.
    static std::unique_ptr<Value> parse(const char* text);
    // UTF-16 text, NUL-terminated.
    static std::unique_ptr<Value> parseWide(const char16_t* text);
};

} // namespace Ormel::Core
