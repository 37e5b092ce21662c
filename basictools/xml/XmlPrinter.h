#pragma once

// Printing of rapidxml trees. Layout follows rapidxml's own printer (tab indentation, one node a
// line, empty elements as "<name/>", a lone text child kept on its element's line); only the
// escaping differs: line feeds and every non-ASCII character become numeric character
// references, so the values in a file we write are pure ASCII.
//
// Invalid UTF-8 in a value throws the utf8-cpp exceptions (utf8::not_enough_room,
// utf8::invalid_utf8, utf8::invalid_code_point); the output then holds what was printed so far.

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>

// rapidxml's print_no_indenting, whose header does not build with current compilers.
inline constexpr int XmlPrintNoIndenting = 0x1;

// Appends the print of node, starting at the given depth; flags as rapidxml's printer
// (only XmlPrintNoIndenting has an effect). Every node ends with a line feed
// unless indenting is off.
void PrintXmlNode(std::string& out, const rapidxml::xml_node<>* node, int flags, int indent);

// The print of a node or a whole document with flags 0.
std::string PrintXmlToString(const rapidxml::xml_node<>* node);

// Appends value escaped for a text or attribute value. quoteKept is the quote character left as
// it is (the one that does not enclose an attribute value), or 0 to escape both.
void AppendEscapedXmlValue(std::string& out, std::string_view value, char quoteKept);
