#include "Material/MaterialI/PatternMatch.h"

#include "Core/Exception.h"

namespace Ormel::MaterialI {

namespace {

// Messages name the expression, cut short when it is long.
std::string shown(const std::string& expression) {
    constexpr std::size_t kShown = 80;
    return expression.size() <= kShown ? expression : expression.substr(0, kShown) + "...";
}

} // namespace

PatternMatch::PatternMatch(const std::string& expression) : expression_(expression) {
    try {
        compiled_ = std::make_unique<Core::RegularExpression>(expression);
    } catch (const Core::RegularExpression::InvalidExpression& invalid) {
        throw Exception("invalid regular expression \"%s\" : %s", "", "", 0, shown(expression).c_str(),
                        invalid.what());
    }
}

PatternMatch::~PatternMatch() = default;

bool PatternMatch::matchesWhole(const std::string& text) const {
    try {
        return compiled_->matchesWhole(text);
    } catch (const Core::RegularExpression::TooComplex&) {
        throw Exception("regular expression \"%s\" is too complex for the text", "", "", 0,
                        shown(expression_).c_str());
    }
}

} // namespace Ormel::MaterialI
