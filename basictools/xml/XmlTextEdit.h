#pragma once

// Reading and changing XML as plain text, so that one edited element can be written back into its
// file while everything else in the file (comments, layout, attribute order and spacing) stays
// byte for byte as it was. Elements are located by their "title" attribute, unique in a file.

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// Both outputs empty unless text holds a ':'; then the parts before and after the first one.
void SplitAtColon(std::string_view text, std::string& first, std::string& second);

// Position where an assignment of the attribute starts (at its name), or npos. The assignment
// forms are tried in order and a later one only when no earlier one occurs at all. Plain text
// match: the name is not checked to be a whole word.
std::size_t FindRawXmlAttribute(std::string_view text, std::string_view attributeName);

// The value of the attribute in text, up to its closing quote (or the end of text without one),
// cut before a ':' when stopAtColon is set. Empty when not found.
std::string GetRawXmlAttribute(std::string_view text, std::string_view attributeName, bool stopAtColon);

// Erases the assignment from the name through the closing quote of its value (to the end of
// text when there is none); blanks before the name stay.
void RemoveRawXmlAttribute(std::string& text, std::string_view attributeName);

// Where element is written in text, its file's content: begin is the position of its '<', end the
// position right after its last '>'. The search for its title starts at searchStart. False, with
// both outputs npos, when the element cannot be located (no title, title not in text, a child
// that cannot be located, or a missing end of tag).
bool FindXmlNodeSpan(std::string_view text, const rapidxml::xml_node<>* element, std::size_t searchStart,
                     std::size_t& begin, std::size_t& end);

// Rewrites element in its file, leaving the rest of the file as it was. False when element is
// null, the file is empty or unreadable, the element cannot be located or the file cannot be
// written; the file is then unchanged.
bool ReplaceXmlNodeInFile(const std::string& path, const rapidxml::xml_node<>* element);
