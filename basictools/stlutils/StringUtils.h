#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Text helpers. Texts are UTF-8 byte strings handled byte by byte; case changes touch ASCII only.
namespace stlutils {

inline constexpr std::size_t kNoTokenLimit = std::numeric_limits<std::size_t>::max();

// Replaces every occurrence of from by to, left to right, never searching inserted text again.
// Returns true when something was replaced. An empty from replaces nothing.
bool ReplaceAll(std::string& text, std::string_view from, std::string_view to);
std::string ReplaceAllCopy(std::string text, std::string_view from, std::string_view to, bool& replaced);

// Appends the tokens of text to tokens (which is not cleared).
// wholeDelimiter false: every character of delimiters separates; empty tokens are never produced.
// wholeDelimiter true: delimiters is one separator text; one leading occurrence is skipped, empty
// tokens between and after separators are kept, and an empty text gives one empty token.
// At most maxCount tokens are appended; the rest of the text is dropped.
void SplitString(std::string_view text, std::vector<std::string>& tokens, std::string_view delimiters,
                 bool wholeDelimiter = false, std::size_t maxCount = kNoTokenLimit);
// The same with views into text, which must outlive them.
void SplitStringView(std::string_view text, std::vector<std::string_view>& tokens, std::string_view delimiters,
                     bool wholeDelimiter = false, std::size_t maxCount = kNoTokenLimit);

// Every comma separates and every item is kept as written, empty ones included: "" gives one
// empty item, "a,,b," gives "a", "", "b", "".
std::vector<std::string> SplitAtCommas(std::string_view text);

// Copy of text without any of chars at its start and end.
std::string TrimChars(std::string_view text, std::string_view chars);

// Copy of text in which every byte that does not belong to a well-formed UTF-8 sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, a code above U+10FFFF)
// becomes U+FFFD. Parsers that step over a lead byte's length unchecked would otherwise swallow
// the markup bytes after it.
std::string WithValidUtf8(std::string_view text);

// Whether every byte of text belongs to a well-formed UTF-8 sequence (what WithValidUtf8 leaves as it is).
bool IsValidUtf8(std::string_view text);

// The longest start of text of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// True when a and b differ at most in the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// Sort predicate for names: case-insensitive, numbers inside names compared by value
// ("item9" before "Item10"); a strict weak ordering.
bool NaturalLessNoCase(std::string_view a, std::string_view b);

// Copy of text where every name of values not listed in excluded is replaced by its value,
// written as a default output stream writes a double. Names are handled in the map's order.
std::string SubstituteValues(std::string_view text, const std::map<std::string, double>& values,
                             const std::vector<std::string>& excluded);

// True when the whole text is one float as stream extraction reads it, without leading blanks.
bool IsFloatNumber(std::string_view text);

} // namespace stlutils
