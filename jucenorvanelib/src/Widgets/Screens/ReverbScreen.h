#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A room in perspective (a front and a back face joined at the corners) whose size follows the
// first parameter and whose fill opacity the second; drawn by the toolkit.
//
// Thread: the message thread only.
class ReverbScreen final : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException for fewer than two parameters.
    ReverbScreen(const std::string& name, juce::Colour colour, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids);
    // Throws as the constructor and for an unknown "predefined-style".
    static std::unique_ptr<ReverbScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    struct Room
    {
        juce::Rectangle<int> front;
        juce::Rectangle<int> back;
    };
    // The two faces for a widget of w x h and a size value.
    static Room RoomFor(int w, int h, float size);
    // The fill's alpha (0..255) for an opacity value.
    static std::uint8_t FillAlphaFor(float opacity);

    float GetSize() const { return mSize; }
    float GetOpacity() const { return mOpacity; }
    juce::Colour GetColour() const { return mColour; }

    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

private:
    std::vector<std::uint32_t> mIds;
    juce::Colour mColour;
    float mSize = 0.0f;
    float mOpacity = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
