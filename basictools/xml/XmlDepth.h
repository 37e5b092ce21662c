#pragma once

// A cap on how deeply the elements of an XML text nest, checked before any parser sees it: both
// parsers the program uses descend recursively, so a file nested some tens of thousands of levels
// deep would overflow the stack of the thread reading it (a host's scan, the database fill).

#include <cstddef>
#include <string_view>

// Deeper than any description, setting or list the program writes or ships (the deepest, the
// editor's description, nests eight levels), and far below what a thread's stack holds.
inline constexpr std::size_t kMaxXmlDepth = 256;

// The deepest element nesting of text, counting start tags against end tags while passing over
// comments, CDATA sections, processing instructions, declarations and quoted attribute values;
// stops counting once limit is passed (and then returns a value above limit). Malformed text is
// measured as far as it goes: the parser itself refuses it afterwards. Text that the two parsers
// would read differently (a document type declaration they end in different places, an "<?xml" or
// "<!DOCTYPE" inside a comment or a value) cannot be measured for both and counts as too deep.
std::size_t MeasureXmlDepth(std::string_view text, std::size_t limit = kMaxXmlDepth);

// Whether text holds a document type declaration, or a processing instruction anywhere but among
// the white space, instructions and comments before its first element. The toolkit's parser (the
// one the fill reads its lists with) never gets past an instruction inside an element that text
// follows: it skips the instruction looking for a tag, finds text, steps back to read the text and
// meets the instruction again, forever. The entities a document type declares are parsed as
// elements again, so one can hide such an instruction. No list the program reads needs either, so
// past the prolog a "<?" counts wherever it stands. Meant for valid UTF-8 (stlutils::WithValidUtf8).
bool HoldsDocumentTypeOrInstructionInElements(std::string_view text);

// Throws Norvane::CException naming the file when text nests deeper than kMaxXmlDepth.
void RequireXmlDepthWithinLimit(std::string_view text, std::string_view name);
