#include "Scene/Search/ScenePattern.h"

#include "Core/Exception.h"

namespace Ormel::Scene {

ScenePattern::ScenePattern(const std::string& expression) : expression_(expression) {
    try {
        compiled_ = std::make_unique<Core::RegularExpression>(expression);
    } catch (const Core::RegularExpression::InvalidExpression& invalid) {
        throw Exception("Invalid regular expression: %s", "", "", 0,
                        (expression + " (" + invalid.what() + ")").c_str());
    }
}

ScenePattern::~ScenePattern() = default;

bool ScenePattern::search(const std::string& text) const {
    return match(text, false);
}

bool ScenePattern::matchesWhole(const std::string& text) const {
    return match(text, true);
}

bool ScenePattern::match(const std::string& text, bool whole) const {
    try {
        return whole ? compiled_->matchesWhole(text) : compiled_->search(text);
    } catch (const Core::RegularExpression::TooComplex&) {
        throw Exception("Invalid regular expression: %s", "", "", 0,
                        (expression_ + " (too complex for a text of " + std::to_string(text.size()) + " characters)")
                            .c_str());
    }
}

} // namespace Ormel::Scene
