#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A zone presets are dropped on to load one into a part slot ("droppresetcomponent"). It takes a
// drag of exactly one preset from a preset source (IPresetDragSource.h), whatever the drag's
// description says; the preset's file is the source's first one. Over it the zone shows "fg_drag_color", and the
// drop emits "SlotToLoad" with the preset's file and the zone's "slot", once; what loads it is
// whatever the description connects. "DragEnter", "DragExit" and "DragIsOver" (1, 0) tell a drag
// of presets coming and going. With "drag_only" (present, whatever its value) the zone only tells:
// it takes drags of any number of presets, emits "DragEnteredOnDragOnly" 1 on entering, never
// colours itself and takes no drop. The slot "StartDraggingPreset" flashes the drag colour and
// fades it out in ten steps of 100 ms; "DisableDropPreset" with a value above 0 makes the zone
// ignore drags, drops and flashes, 0 or less takes them again. Drop groups around the zone hear
// its drags as their own.
//
// Thread: the message thread only.
class DropPresetComponent : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget, private juce::Timer
{
public:
    struct Options
    {
        std::uint32_t mSlot = 0;
        bool mDragOnly = false;
        juce::Colour mDragColour{0x00FFFFFFu};
    };
    static constexpr juce::uint32 kNoOverlay = 0x00FFFFFFu;
    static constexpr int kFlashSteps = 10;

    DropPresetComponent(const std::string& name, const Options& options);
    ~DropPresetComponent() override;
    // "slot" (a whole number, its constants resolved; anything else is refused), "drag_only",
    // "fg_drag_color" (both also from the node's style).
    static std::unique_ptr<DropPresetComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void paintOverChildren(juce::Graphics& g) override;
    // The colour the zone shows again once a drag left it or dropped: the foreground fill of its
    // own look or, when that sets none, of the nearest enclosing widget's that sets one;
    // transparent black when none does. A drag-only zone keeps its transparent overlay.
    void UpdateAfterChildrenLoading() override;
    juce::Colour GetNormalColour() const { return mNormal; }

    // What the slots do.
    void StartFlash();
    void SetDropDisabled(bool disabled);
    // One step of the flash (the timer's).
    void FlashStep();
    juce::Colour GetOverlayColour() const { return mOverlay; }
    bool IsFlashing() const { return isTimerRunning(); }
    const Options& GetOptions() const { return mOptions; }

private:
    void timerCallback() override;
    void SetOverlay(juce::Colour colour);
    // The drop groups around the zone hear the drag too.
    void TellDropGroups(const SourceDetails& details, bool entered);

    Options mOptions;
    int mCountdown = kFlashSteps;
    bool mEnabled = true;
    juce::Colour mOverlay{kNoOverlay};
    juce::Colour mNormal{kNoOverlay};
    boost::signals2::signal<void(const std::string&, int)>* mSlotToLoad = nullptr;
    boost::signals2::signal<void(int)>* mDragEnteredOnDragOnly = nullptr;
    boost::signals2::signal<void()>* mDragEnter = nullptr;
    boost::signals2::signal<void()>* mDragExit = nullptr;
    boost::signals2::signal<void(int)>* mDragIsOver = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
