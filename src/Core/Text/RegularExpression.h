#pragma once
// Regular expressions in ECMAScript-like syntax for the searches scripts ask
// for (materials by property, occurrences by name or value). The matcher
// keeps its backtracking state on the heap, so texts of any length are
// matched without exhausting a thread's stack, and a match that exceeds its
// step budget gives up instead of running for ever. Callers word the two
// failures in their own messages.

#include <memory>
#include <stdexcept>
#include <string>

namespace Ormel::Core {

class RegularExpression {
public:
    // The expression does not compile; what() is the compiler's reason.
    class InvalidExpression : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // A match ran out of its step budget.
    class TooComplex : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // InvalidExpression when it does not compile.
    explicit RegularExpression(const std::string& expression);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    // A match anywhere in the text; TooComplex when the match gives up.
    bool search(const std::string& text) const;
    // A match of the whole text; TooComplex when the match gives up.
    bool matchesWhole(const std::string& text) const;

private:
    bool match(const std::string& text, bool whole) const;

    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace Ormel::Core
