#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

class SourceEditorBase;

// The drop target over one row of a source editor (amount knob and side-chain knob): a source
// dragged over it is tried as the side-chain of the row's modulation, its circle tinted in that
// source's colour; leaving takes the trial back, dropping keeps it. Made by the editor, not by
// the builder; it draws nothing itself but its circle child.
//
// Thread: the message thread only.
class SidechainDropZone : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    // owner and colours belong to the editor, which owns the zone through its widget tree.
    SidechainDropZone(const std::string& name, SourceEditorBase* owner, int circleSize, juce::Colour zoneColour,
                      const std::vector<juce::Colour>& sourceColours);

    void setVisible(bool visible) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    void SetSourceIndex(std::uint8_t source) { mSourceIndex = source; }
    std::uint8_t GetSourceIndex() const { return mSourceIndex; }
    void SetSlot(std::optional<std::int32_t> slot) { mSlot = slot; }
    void SetCircleBorderColour(juce::Colour colour);
    DeclarativeUI::SmartComponent& GetCircle() const { return *mCircle; }

private:
    void SetCircleBackground(juce::Colour colour);

    SourceEditorBase* mOwner;
    std::uint8_t mSourceIndex = 0;
    DeclarativeUI::SmartComponent* mCircle = nullptr;
    int mCircleSize;
    juce::Colour mZoneColour;
    const std::vector<juce::Colour>& mSourceColours;
    std::optional<std::int32_t> mSlot;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
