#pragma once
// Whole-text matching of a regular expression in ECMAScript-like syntax for
// findMaterialsByProperty. The matcher keeps its backtracking state on the
// heap, so long texts cannot exhaust the stack.

#include "Core/Text/RegularExpression.h"

#include <memory>
#include <string>

namespace Ormel::MaterialI {

class PatternMatch {
public:
    // Exception "invalid regular expression \"%s\" : %s" (the expression and
    // the reason) when it does not compile.
    explicit PatternMatch(const std::string& expression);
    ~PatternMatch();
    PatternMatch(const PatternMatch&) = delete;
    PatternMatch& operator=(const PatternMatch&) = delete;

    // True when the expression matches the whole text. A match that runs out
    // of its step budget throws Exception "regular expression \"%s\" is too
    // complex for the text".
    bool matchesWhole(const std::string& text) const;

private:
    std::string expression_;
    std::unique_ptr<Core::RegularExpression> compiled_;
};

} // namespace Ormel::MaterialI
