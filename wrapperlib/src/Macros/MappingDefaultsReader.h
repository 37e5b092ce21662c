#pragma once

#include "Macros/ParamMappingInstrumentData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace Norvane::WrapperLib::MappingDefaultsReader {

using Node = rapidxml::xml_node<char>;

// The instrument id of a name of the instrument table; 0 when it names none.
using InstrumentLookup = std::function<std::uint32_t(const std::string& name)>;
using InstrumentNamer = std::function<std::string(std::uint32_t instrument)>;

// Replaces list with the container's destinations and data's four lists with the container's
// links, aliases, display rules and bipolar names. True when the list is not empty afterwards.
bool LoadDefaultParams(const Node& container, std::vector<DefaultParam>& list, ParamMappingInstrumentData& data);

// Reads the "instrument" children of a per-instrument family into its 105 lists.
bool ReadInstrumentParams(const Node& param, std::vector<std::vector<DefaultParam>>& lists,
                          DefaultMacroGroups& groups, InstrumentDataArray& data, const InstrumentLookup& lookup,
                          const InstrumentNamer& namer);

// Replaces the default mapping macros of the instrument with element's "macro" children (none
// when element is null). Throws std::out_of_range for an instrument above 104.
void ReadDefaultMappingMacros(const Node* element, DefaultMacroGroups& groups, InstrumentDataArray& data,
                              std::uint32_t instrument);

// False when the element is no valid conditional destination. i and j: the loop indexes, -1
// outside a "for".
bool ReadDestCondition(const Node& element, DestCondition& condition, std::int32_t i, std::int32_t j);

void ReadMacroEnvelopeSpec(const Node& element, MacroEnvelopeSpec& shape);

} // namespace Norvane::WrapperLib::MappingDefaultsReader
