#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/FreePianoRoll.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// A thin strip along a free piano roll's time axis: the edit cursor when nothing is selected, the
// selected time range otherwise, and a mark over every selected note. It follows the roll named
// in its element and has no parameter and no input of its own.
//
// Thread: the message thread only.
class FreePianoRollRangeDisplay final : public DeclarativeUI::SmartComponent, public IFreePianoRollListener
{
public:
    struct Options
    {
        int trackMaxLength = 32;
        std::string pianoRoll;
        juce::Colour range{0x33ffffff};
        juce::Colour selectedNotes{0xffffffff};
        juce::Colour cursor{0xffffffff};
        float rangeHeight = 20.0f;
        float selectedNotesHeight = 4.0f;
        float cursorHeight = 20.0f;
        float cursorWidth = 10.0f;
    };

    FreePianoRollRangeDisplay(const std::string& name, const Options& options);
    // Throws CException for a longest length below one step.
    static std::unique_ptr<FreePianoRollRangeDisplay> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared);

    const FreePianoRollRange& GetRange() const { return mRange; }
    // The band drawn along the top edge, in steps: the range widened to the selected notes;
    // empty (left >= right) when there is none.
    FreePianoRollRange Band() const;

    void OnNotesChanged(const FreePianoRollNoteList& notes) override;
    void OnRangeChanged(const FreePianoRollRange& range) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override { repaint(); }

private:
    Options mOptions;
    FreePianoRollNoteList mNotes;
    FreePianoRollRange mRange;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
