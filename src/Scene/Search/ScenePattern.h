#pragma once
// A compiled regular expression for the occurrence searches, in
// ECMAScript-like syntax. The matcher keeps its backtracking state on the
// heap: names and values of any length are matched without exhausting the
// thread's stack (worker threads have small stacks).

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

    struct Compiled;
    std::string expression_;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace Ormel::Scene
