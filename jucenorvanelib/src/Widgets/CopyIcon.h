#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A small marker, one per numbered item, with which the user picks the item to copy from and then
// the items to paste to. The icon does not act by itself: a copy selector owns a set of icons,
// switches them between copy and paste mode, sets their texts and starts their blinking.
//
// Thread: the message thread only.
class CopyIcon : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    // The look code of an icon that offers to cancel the copy.
    static constexpr std::int32_t kActiveStatus = 3;

    CopyIcon(const std::string& name, std::uint64_t index) : SmartComponent(name), mIndex(index) {}
    ~CopyIcon() override { stopTimer(); }

    // 1-based number of the item the icon stands for.
    std::uint64_t GetIndex() const { return mIndex; }

    // Set by the owner; the icon never clears it.
    void SetBlinking(bool blinking) { mBlinking = blinking; }
    bool IsBlinking() const { return mBlinking; }

    void SetStatus(std::int32_t status) { mStatus = status; }
    std::int32_t GetStatus() const { return mStatus; }

    // Copy mode (false) or paste mode (true).
    void SetPasteMode(bool paste) { mMode = paste ? 1 : 0; }
    bool IsPasteMode() const { return mMode == 1; }

    void timerCallback() override {}

private:
    std::uint64_t mIndex;
    bool mBlinking = false;
    std::int32_t mStatus = 0;
    std::int32_t mMode = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
