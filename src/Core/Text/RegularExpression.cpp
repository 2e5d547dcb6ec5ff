#define PCRE2_CODE_UNIT_WIDTH 8

#include "Core/Text/RegularExpression.h"

#include <pcre2.h>

#include <new>

namespace Ormel::Core {

struct RegularExpression::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

RegularExpression::RegularExpression(const std::string& expression) : compiled_(std::make_unique<Compiled>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                                    PCRE2_ALT_BSUX | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (compiled_->code == nullptr) {
        PCRE2_UCHAR reason[256];
        pcre2_get_error_message(error, reason, sizeof(reason));
        throw InvalidExpression(reinterpret_cast<const char*>(reason));
    }
}

RegularExpression::~RegularExpression() = default;

bool RegularExpression::search(const std::string& text) const {
    return match(text, false);
}

bool RegularExpression::matchesWhole(const std::string& text) const {
    return match(text, true);
}

bool RegularExpression::match(const std::string& text, bool whole) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (data == nullptr)
        throw std::bad_alloc();
    const int result =
        pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                    whole ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0, data, nullptr);
    pcre2_match_data_free(data);
    if (result >= 0)
        return true;
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    throw TooComplex("the match ran out of steps");
}

} // namespace Ormel::Core
