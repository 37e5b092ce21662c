#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Tutorials/TutoTextStyle.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// The text of the current tour step ("tuto_text_display"): a column of full-width blocks, each a
// text in one of the eleven styles or an image of "bitmap/tutorials/" kept at its aspect ratio.
// Its height follows its content, so a viewport around it scrolls long steps.
//
// Thread: the message thread only.
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    TutoTextDisplay(const std::string& name, TutoTextStyles styles, std::string resourcesFolder);

    static std::unique_ptr<TutoTextDisplay> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // An empty list keeps what is shown (a step without text leaves the previous one on screen).
    void SetBlocks(std::vector<ScreenText> blocks);
    void LayoutBlocks();
    const std::vector<ScreenText>& GetBlocks() const { return mBlocks; }
    // Each block's rectangle, in the order of the blocks, once laid out.
    const std::vector<juce::Rectangle<int>>& GetBlockBounds() const { return mBounds; }

    void LayoutChildren() override;
    void paint(juce::Graphics& g) override;

private:
    juce::Image ImageOf(const std::string& file) const;

    TutoTextStyles mStyles;
    std::string mResourcesFolder;
    std::vector<ScreenText> mBlocks;
    std::vector<juce::Rectangle<int>> mBounds;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
