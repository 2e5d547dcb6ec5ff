#define PCRE2_CODE_UNIT_WIDTH 8

#include "Material/MaterialI/PatternMatch.h"

#include "Core/Exception.h"

#include <pcre2.h>

namespace Ormel::MaterialI {

namespace {

// Messages name the expression, cut short when it is long.
std::string shown(const std::string& expression) {
    constexpr std::size_t kShown = 80;
    return expression.size() <= kShown ? expression : expression.substr(0, kShown) + "...";
}

} // namespace

struct PatternMatch::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

PatternMatch::PatternMatch(const std::string& expression)
    : expression_(expression), compiled_(std::make_unique<Compiled>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                                    PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_ALT_BSUX | PCRE2_UTF |
                                        PCRE2_MATCH_INVALID_UTF,
                                    &error, &offset, nullptr);
    if (compiled_->code == nullptr) {
        PCRE2_UCHAR reason[256];
        pcre2_get_error_message(error, reason, sizeof(reason));
        throw Exception("invalid regular expression \"%s\" : %s", "", "", 0, shown(expression).c_str(),
                        reinterpret_cast<const char*>(reason));
    }
}

PatternMatch::~PatternMatch() = default;

bool PatternMatch::matchesWhole(const std::string& text) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (data == nullptr)
        throw std::bad_alloc();
    const int result = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                   0, data, nullptr);
    pcre2_match_data_free(data);
    if (result >= 0)
        return true;
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    throw Exception("regular expression \"%s\" is too complex for the text", "", "", 0,
                    shown(expression_).c_str());
}

} // namespace Ormel::MaterialI
