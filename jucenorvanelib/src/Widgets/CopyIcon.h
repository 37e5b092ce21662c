#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A small circular marker, one per numbered item ("copyicon"), with which the user picks the item
// to copy from and then the items to paste to. The icon does not act by itself: a copy selector
// owns a set of icons, switches them between copy and paste mode, sets their texts and starts
// their blinking; the look arrives through the slot "UpdateStatus" (0-based item, look code) as a
// text colour and a circle colour.
//
// Thread: the message thread only.
class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    // Look codes: 0 normal, 1 selected, 2 hovered, 3 active (the icon that offers to cancel).
    static constexpr std::int32_t kActiveStatus = 3;
    static constexpr int kTicksPerCycle = 26;

    struct Colours
    {
        juce::Colour text;        // "default-color"
        juce::Colour selected;    // "selected-color"
        juce::Colour active;      // "active-color"
        juce::Colour circle;      // "default-circle-color"
        juce::Colour activeCircle; // "active-circle-color", darkened for both selected and active
    };

    CopyIcon(const std::string& name, std::uint64_t index, bool hover = false, bool showOnCopy = false);
    ~CopyIcon() override { stopTimer(); }

    static std::unique_ptr<CopyIcon> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    void SetColours(const Colours& colours);
    // Both are kept only as a pair; the copy one then becomes the tooltip.
    void SetTooltips(const std::string& copy, const std::string& paste);
    void SetScStyle(bool on) { mScStyle = on; }

    // 1-based number of the item the icon stands for.
    std::uint64_t GetIndex() const { return mIndex; }

    // Set by the owner; the icon never clears it.
    void SetBlinking(bool blinking) { mBlinking = blinking; }
    bool IsBlinking() const { return mBlinking; }

    // The look of the item index (0-based): nothing for another item's index.
    void UpdateStatus(int index, int status);
    // The look code as it stands, without applying its colours.
    void SetStatus(std::int32_t status) { mStatus = status; }
    std::int32_t GetStatus() const { return mStatus; }

    // 0 copy mode, 1 paste mode.
    void SetMode(std::int32_t mode);
    void SetPasteMode(bool paste) { SetMode(paste ? 1 : 0); }
    bool IsPasteMode() const { return mMode == 1; }

    juce::Colour GetCurrentTextColour() const { return mCurrentTextColour; }
    juce::Colour GetCurrentCircleColour() const { return mCurrentCircleColour; }
    int GetCycles() const { return mCycles; }
    std::string GetTooltipText() const;

    void timerCallback() override;
    // One 20 ms step of the blink.
    void BlinkStep();
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void SetTooltipText(const std::string& text);
    juce::Colour HoverCircle();
    void ApplyLook(std::int32_t status, bool repaintNow);
    void ApplyPair(juce::Colour text, juce::Colour circle, bool repaintNow);

    std::uint64_t mIndex;
    bool mBlinking = false;
    int mCycles = 0;
    int mTick = 0;
    std::int32_t mStatus = 0;
    std::int32_t mMode = 0;
    bool mHover;
    bool mShowOnCopy;
    bool mScStyle = false;
    Colours mColours;
    juce::Colour mSelectedCircle;
    juce::Colour mActiveCircle;
    juce::Colour mCurrentCircleColour;
    juce::Colour mCurrentTextColour;
    std::string mTooltipCopy;
    std::string mTooltipPaste;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
