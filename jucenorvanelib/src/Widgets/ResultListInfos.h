#pragma once

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;

// The look of a result list and of its header, read once from the owning widget's node and copied
// into both. Sizes are in pixels of the XML layout.
struct SResultListInfos
{
    juce::Colour titleColour;
    juce::Colour headerColour;
    juce::Colour barColour;
    std::string titleFont;
    std::string font;
    float titleFontSize = 0.0f;
    float fontSize = 0.0f;
    float scrollbarWidth = 0.0f;
    float rowHeight = 0.0f;
    float paddingX = 0.0f;
    juce::Colour bgHoverColour;
    juce::Colour bgActiveColour;
    juce::Colour textHoverColour;
    juce::Colour textActiveColour;
    juce::Colour secondaryTextColour;
    std::string nonClickableIcon;
    bool displayTitle = true;
};

// Reads the look from the node, each attribute (but "display-title") falling back on the node's
// "predefined-style". A missing required attribute throws CException "<context>: Attribute (<name>)
// required not defined"; a bad "display-title" throws the boolean reader's error.
SResultListInfos ReadResultListInfos(const rapidxml::xml_node<>& node, const std::string& context,
                                     const DeclarativeUI::SShared& shared);

// The colour a list's colour slot receives: hexadecimal AARRGGBB as std::stoul reads it; text it
// cannot read gives transparent white, the "no colour" of the interface.
juce::Colour ParseHexSlotColour(const std::string& text);

// One column of a list (and, separately, of its header). The owner fills the settings; the layout
// fills the geometry.
struct SResultListColumn
{
    static constexpr int kCentredLeft = 33;

    Button* sortButton = nullptr;
    Button* optionButton = nullptr;
    DeclarativeUI::SmartComponent* headerComponent = nullptr;
    bool ascending = true;
    std::size_t selectedOption = 0;
    std::string title;
    std::vector<std::string> options;
    float widthRatio = 0.5f;
    float marginRatio = 0.0f;
    int justification = kCentredLeft;
    int width = 0;
    int x = 0;
    int textX = 0;
    int textWidth = 0;
};

// The column geometry shared by the list and its header: an inset of int(width x padding) on both
// sides, then the columns one after the other at their share of the inner width.
void LayOutResultListColumns(std::vector<SResultListColumn>& columns, int width, float padding);

} // namespace Norvane::JuceNorvaneLib::Widgets
