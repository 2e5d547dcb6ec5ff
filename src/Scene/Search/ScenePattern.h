#pragma once
// A compiled regular expression for the occurrence searches, with their
// messages (worker threads have small stacks: the matcher keeps its state on
// the heap).

#include "Core/Text/RegularExpression.h"

#include <memory>
#include <string>

namespace Ormel::Scene {

class ScenePattern {
public:
    // Exception "Invalid regular expression: %s" when it does not compile.
    explicit ScenePattern(const std::string& expression);
    ~ScenePattern();
    ScenePattern(const ScenePattern&) = delete;
    ScenePattern& operator=(const ScenePattern&) = delete;

    // A match anywhere in the text.
    bool search(const std::string& text) const;
    // A match of the whole text.
    bool matchesWhole(const std::string& text) const;

private:
    // A match that runs out of its step budget fails with Exception "Invalid
    // regular expression: %s" naming the expression as too complex.
    bool match(const std::string& text, bool whole) const;

    std::string expression_;
    std::unique_ptr<Core::RegularExpression> compiled_;
};

} // namespace Ormel::Scene
