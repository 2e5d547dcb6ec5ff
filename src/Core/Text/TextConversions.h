#pragma once
// Values to text and back in the engine's own text forms: integers "%d",
// doubles "%lf", booleans, quoted strings with backslash escapes, and numbers
// grouped for display. Numbers are read and written without the C library's
// locale: the embedded interpreter changes the locale after start-up, and no
// decimal comma or locale quirk may change a value.

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Core {

// The value printed as "%d".
std::string integerToString(int value);

// Leading blanks and zeros are skipped, then the rest is read as strtol reads
// in automatic base (a sign, then "0x" for hexadecimal or "0" for octal); the
// whole rest must be the number and it must fit in 32 bits. A text of blanks
// and zeros only reads as 0. On failure `out` is left as it was.
bool parseInteger(std::string_view text, int& out);

// "0", "1", or "true"/"false" in any case. On failure `out` is left as it was.
bool parseBoolean(std::string_view text, bool& out);

// The value printed as "%lf" (fixed, six decimals), exactly as printf prints
// it in the "C" locale. Infinities are written "1.#INF00" and "-1.#INF00", the
// engine's own form, and not-a-number "nan" (or "-nan").
std::string doubleToString(double value);

// Leading white space, an optional sign, then a decimal or hexadecimal number,
// "inf", "infinity" or "nan" as strtod reads them. Text after the number must
// be exactly "#INF00" (as in "1.#INF00"), which makes the value 1e12 or -1e12
// by the number's sign ("#INF00" alone reads as 1e12). Overflow, underflow and
// any other trailing text fail. On failure `out` is left as it was.
bool parseDouble(std::string_view text, double& out);

// Backslashes doubled, a backslash put before every double quote, the whole
// wrapped in double quotes.
std::string quoteEscaped(std::string_view text);

// Undoes quoteEscaped: the text must start and end with a double quote (and be
// at least two characters long). On failure `out` is left as it was.
bool unquoteEscaped(std::string_view text, std::string& out);

// The result of unquoteEscaped, or the empty text when it fails.
std::string unquoteEscapedCopy(std::string_view text);

// "%d"; with `group`, `separator` between groups of three digits counted from
// the right (a minus sign stays in front of the first group).
std::string formatInteger(int value, bool group, char separator);

// "%llu", grouped the same way.
std::string formatUnsigned(std::uint64_t value, bool group, char separator);

// "%lf", cut right after the `width` characters that start at the decimal
// point (the point counts as one: width 2 keeps one decimal). With `group`,
// the digits before the point are grouped as formatInteger groups them.
std::string formatDouble(double value, int width, bool group, char separator);

} // namespace Ormel::Core
