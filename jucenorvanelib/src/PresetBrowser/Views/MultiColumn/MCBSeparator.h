#pragma once

// The line a browser draws between the rows of its columns ("MCBItemseparator"): a template naming
// the columns it serves ("list-names") and whether it is vertical; its colour and height are what
// the columns draw between rows, a vertical one's colour and width what a grid column draws
// between the entries of a row.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBSeparator : public DeclarativeUI::SmartComponent
{
public:
    explicit MCBSeparator(const std::string& name) : SmartComponent(name) {}
    // A missing "list-names" is logged and leaves the list empty.
    static std::unique_ptr<MCBSeparator> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    std::vector<std::string> mListNames;
    bool mIsVertical = false;
    juce::Colour mColour = juce::Colour(0xFF3A3A3A);
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
