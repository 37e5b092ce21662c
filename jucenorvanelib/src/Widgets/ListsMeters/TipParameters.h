#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterControllerGenerator;
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The parameters of the sound-design tips, by the title each is bound under: the switches the
// tips menu writes and the region a tip container keeps.
enum TipRole : std::size_t
{
    kTipOn = 0,
    kTipEdit = 1,
    kTipHover = 2,
    kTipRegion = 3,
};

struct TipParameters
{
    std::vector<std::uint32_t> mIds; // by role
    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
};

// The first roleCount roles of the element's parameters; throws CException "<name>: Missing
// required parameter <title>." for the first role without one.
TipParameters ReadTipParameters(const rapidxml::xml_node<>& node, const std::string& name,
                                DeclarativeUI::SShared& shared, std::size_t roleCount);

} // namespace Norvane::JuceNorvaneLib::Widgets
