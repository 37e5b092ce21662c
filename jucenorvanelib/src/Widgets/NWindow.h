#pragma once

#include "Widgets/NTopLevelComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;

// An overlay with a title bar: the title text over a coloured band, an optional separator line
// under it and a close button at its right end, which hides the window.
//
// Thread: the message thread only.
class NWindow : public NTopLevelComponent
{
public:
    // What the creator reads from the description; the defaults are those of a window that
    // names nothing but its title.
    struct NWindowAttributes
    {
        NWindowAttributes();

        std::string mTitle;
        std::int32_t mTitleHeight = 26;
        bool mShowCloseButton = true;
        juce::Colour mTitleBackground;
        juce::Colour mTitleText;
        juce::Colour mCloseButtonHover{0x00FFFFFF};
        juce::Colour mTitleSeparator;
        // In unscaled GUI units; below 0 centres the title.
        float mTitleTextX = -1.0f;
        // 0: 40, or the title height less 10 above a title height of 50.
        std::int32_t mCloseButtonSize = 0;
    };

    NWindow(const std::string& name, const NWindowAttributes& attributes);
    ~NWindow() override;

    // The creator of "window". A missing "window-title" throws CException.
    static std::unique_ptr<NWindow> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                           DeclarativeUI::SShared& shared);
    static void ReadWindowAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                     DeclarativeUI::SShared& shared, NWindowAttributes& attributes);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    Button* GetCloseButton() const { return mCloseButton; }
    const std::string& GetTitleText() const { return mTitleText; }
    float GetTitleHeightFraction() const { return mTitleHeightFraction; }
    // The "CloseOrOpenCloseButton" slot: 0 shows the close button, anything else hides it.
    void CloseOrOpenCloseButton(int value);

private:
    std::string mTitleText;
    std::int32_t mTitleHeight = 26;
    float mTitleHeightFraction = 0.0f;
    bool mShowCloseButton = true;
    // Owned here until UpdateAfterChildrenLoading hands it to the child table.
    std::unique_ptr<Button> mOwnedCloseButton;
    Button* mCloseButton = nullptr;
    float mTitleTextX = -1.0f;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleSeparatorColour;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
