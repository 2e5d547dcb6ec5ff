#pragma once
// String transforms shared by every module: splitting and trimming, case and
// identifiers, escapes for XML and backslashes, hexadecimal bytes, and the
// UTF-8 <-> UTF-16 conversions. Texts are byte strings (UTF-8 where not plain
// ASCII); the character classes are the ASCII ones, whatever the locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

// Replaces every occurrence of `from` (not empty) in `text`, left to right.
void replaceAll(std::string& text, std::string_view from, std::string_view to);

// Copy with every ASCII lower-case letter upper-cased.
std::string toUpper(std::string_view text);

// Replaces `pieces` with the pieces of `text` cut at every character found in
// `separators`; the last piece is what follows the last separator. With
// `keepEmpty` false the empty pieces are dropped (the empty text then gives no
// piece; with `keepEmpty` true it gives one empty piece).
void split(std::string_view text, std::string_view separators, std::vector<std::string>& pieces,
           bool keepEmpty);

// Copy without the leading and trailing characters found in `characters`.
std::string trim(std::string_view text, std::string_view characters);

// A run-together name split into words, first letter upper-cased:
// "ThreadCount" -> "Thread Count", "UVChannel" -> "UV Channel",
// "enableUndo" -> "Enable Undo" (digits count as capitals).
std::string separateWords(std::string_view text, char separator);

// First character upper-cased, and every character that follows '.', '?' or
// '!' and exactly one blank.
std::string toSentenceCase(std::string_view text);

// Makes `text` a valid identifier in place: an underscore in front when it does
// not start with a letter or underscore, then every character other than an
// ASCII letter, digit or underscore becomes an underscore ("3D model" ->
// "_3D_model"; "" -> "_").
void toIdentifier(std::string& text);

// Copy with every byte of 128 or more replaced by an underscore.
std::string replaceNonAscii(std::string_view text);

// True when no byte is 128 or more.
bool isAscii(std::string_view text);

// Copy with every backslash doubled.
std::string escapeBackslashes(std::string_view text);

// '&', '<', '>' and '"' as entities; every UTF-8 character beyond ASCII as a
// hexadecimal character reference ("é" -> "&#x00e9;"). A malformed UTF-8 byte
// becomes the replacement character reference "&#xfffd;".
std::string xmlEscape(std::string_view text);

// "&lt;", "&gt;", "&quot;" then "&amp;" replaced, each over the whole text, so
// that a text is decoded once ("&amp;lt;" -> "&lt;").
std::string xmlUnescape(std::string_view text);

// Each byte as two lower-case hexadecimal digits, `separator` between bytes.
std::string bytesToHex(const void* bytes, std::size_t count, std::string_view separator);

// Reads bytes written by bytesToHex (either case) into `bytes`: byte i from the
// two characters at i * (separator length + 2), while i < maxCount and the pair
// lies inside the text; stops at the first pair that is not two hexadecimal
// digits. Returns the number of bytes read.
std::size_t hexToBytes(std::string_view text, std::uint8_t* bytes, std::size_t maxCount,
                       std::string_view separator);

// UTF-8 to UTF-16 and back (characters beyond U+FFFF as surrogate pairs).
// Invalid input throws std::range_error("bad conversion").
std::u16string utf8ToWide(std::string_view text);
std::string wideToUtf8(std::u16string_view text);

} // namespace Ormel::Core
