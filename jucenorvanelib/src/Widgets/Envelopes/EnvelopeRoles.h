#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The parameter ids of an envelope widget's roles in the order of its "multiple_params" children,
// IViewControlled::kNoParam for one named "-1" (left unbound); without such children, the ids of
// the element's parameter attributes. Throws what the parameter readers throw.
std::vector<std::uint32_t> ReadEnvelopeRoles(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

} // namespace Norvane::JuceNorvaneLib::Widgets
