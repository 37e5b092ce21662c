#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/FreePianoRoll.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The velocity lane under a free piano roll: one bar per note at its velocity's height, on the
// roll's time axis. Notes are selected by a click or a lasso and the selected velocities dragged
// up and down; the roll shows the edit live and takes the list back on release, as one undo step
// written only when the notes changed. Unlinked (no roll of the given name), it edits its own
// copy and writes nothing.
//
// Thread: the message thread only.
class FreeVelocityRoll final : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::IViewControlledWithParamList,
                               public IFreePianoRollListener
{
public:
    enum Role : int { kIsRunning = 0, kPosition = 1, kTrackLength = 2 };
    struct Options
    {
        int trackMaxLength = 32;
        std::string pianoRoll;
        juce::Colour bgDark{0xff4c4c4c};
        juce::Colour inactive{0xff404040};
        juce::Colour lines{0xff404040};
        juce::Colour notes{0xff202020};
        juce::Colour hoveredNote{0xffffffff};
        juce::Colour editedNote{0xffffffff};
        juce::Colour trackLength{0xffffffff};
        juce::Colour playbackLine{0xffff4040};
        bool drawCircles = true;
        bool prettyAlpha = false;
        juce::Colour prettyAlphaColour{0xffffffff};
        juce::Colour selectedPrettyAlphaColour{0xffffffff};
        float prettyAlphaAmount = 0.1f;
        float notesHeight = 20.0f;
    };

    static const std::vector<std::string>& RoleNames();
    FreeVelocityRoll(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                     const Options& options);
    // Throws CException for a longest length below one step.
    static std::unique_ptr<FreeVelocityRoll> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    const FreePianoRollNoteList& GetNotes() const { return mWorking ? mWorkingList : mCommitted; }
    const FreePianoRollRange& GetRange() const { return mRange; }
    // The note under the pointer (selected notes first), or -1.
    int HitTest(float x, float y) const;
    // The lowest and highest velocity of the selected notes; (128, -1) when none is.
    static std::pair<int, int> SelectedVelocities(const FreePianoRollNoteList& list);
    juce::Colour GetNoteColour(float velocityFraction) const;

    void OnNotesChanged(const FreePianoRollNoteList& notes) override;
    void OnRangeChanged(const FreePianoRollRange& range) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override { repaint(); }

private:
    float StepAt(float x) const;
    void Show();
    void SetRange(const FreePianoRollRange& range);
    void EmitVelocities(const FreePianoRollNoteList& list);
    void DragLasso(const juce::MouseEvent& e);
    void DragVelocity(const juce::MouseEvent& e);
    void Release(bool left);
    void PaintNote(juce::Graphics& g, const FreePianoRollNote& note, bool hovered) const;

    Options mOptions;
    FreePianoRollTransport mTransport;
    FreePianoRollNoteList mCommitted;
    FreePianoRollNoteList mWorkingList;
    bool mWorking = false;
    bool mLasso = false;
    juce::Point<float> mPress;
    float mPressY = 0.0f;
    juce::Rectangle<float> mLassoArea;
    FreePianoRollRange mRange;
    boost::signals2::signal<void(int, int)>* mVelocities = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
