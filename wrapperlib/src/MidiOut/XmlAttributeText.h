#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib::MidiOutXml {

// Attribute reads of the controllers file: names compare exactly, values are copied out.
std::optional<std::string> Find(const rapidxml::xml_node<>* node, std::string_view name);
bool Has(const rapidxml::xml_node<>* node, std::string_view name);
// Every value of a repeatable attribute, in document order.
std::vector<std::string> FindAll(const rapidxml::xml_node<>* node, std::string_view name);
// The value, or the standard "Attribute (<name>) required not defined" error.
std::string Require(const rapidxml::xml_node<>* node, std::string_view name);
// The boolean of a present attribute; context names the node in the error text.
std::optional<bool> FindBool(const rapidxml::xml_node<>* node, std::string_view name, std::string_view context);
std::optional<bool> FindBool(const rapidxml::xml_node<>* node, std::string_view name);
// Element children of that name, in document order.
std::vector<rapidxml::xml_node<>*> Children(const rapidxml::xml_node<>* node, std::string_view name);

// Integer conversions that fail with std::invalid_argument / std::out_of_range like the
// standard ones. AutoBase: "0x" hexadecimal, leading "0" octal, else decimal.
std::int32_t ToIntAutoBase(const std::string& text);
// Leading decimal digits, as an unsigned number (a minus sign wraps like strtoul).
std::uint64_t ToUnsigned(const std::string& text);
// A whole unsigned number, decimal or "0x" hexadecimal; anything else (a sign, trailing text, an
// empty text) fails with std::invalid_argument. Item ids are written both ways, and reading only
// the leading digits made "0x13" item 0.
std::uint64_t ToWholeUnsigned(const std::string& text);

} // namespace Norvane::WrapperLib::MidiOutXml
