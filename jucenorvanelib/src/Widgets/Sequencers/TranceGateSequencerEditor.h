#pragma once

#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sequencers/SequencerEdit.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The trance gate's pattern as a ring of up to 32 pie segments, clockwise from twelve o'clock:
// each step on or off and tied or not to the next, runs of tied steps merged into one segment.
// Clicks switch steps, drags paint, tie or erase across neighbouring steps (and undo themselves
// when dragged back); slots rotate and double the pattern. Every edit writes the steps, the ties
// and the step count, as one undo step with one gesture per parameter.
//
// Thread: the message thread only.
class TranceGateSequencerEditor final : public DeclarativeUI::SmartComponent,
                                        public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr int kMaxSteps = 32;
    enum Role : int { kSteps = 0, kTies = 1, kCount = 2, kCurrent = 3, kRotateLeft = 4, kRotateRight = 5 };
    enum DragMode : int { kNone = 0, kPaint = 1, kTie = 2, kErase = 3 };
    struct Colours
    {
        juce::Colour off{0xff000000};
        juce::Colour on{0xff0000ff};
        juce::Colour hover{0xff00ffff};
        juce::Colour hoverOn{0xff00ffff};
        juce::Colour currentOn{0xffffc0cb};
        juce::Colour currentOff{0xffffc0cb};
    };
    using Pattern = std::array<std::uint8_t, kMaxSteps>;

    static const std::vector<std::string>& RoleNames();
    // Throws CException when steps, ties or the step count are not bound.
    TranceGateSequencerEditor(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                              const Colours& colours);
    static std::unique_ptr<TranceGateSequencerEditor> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared);
    void SetUndoSystem(SequencerEdit::UndoSystemGetter undo) { mEdit.SetUndoSystem(std::move(undo)); }

    const Pattern& GetSteps() const { return mSteps; }
    const Pattern& GetTies() const { return mTies; }
    int GetLength() const { return mLength; }
    int GetSegmentCount() const { return mCount; }
    int GetPlayingStep() const { return mPlaying; }
    // The merged segment starting at step i (empty inside a run), and the step's own segment.
    const juce::Path& GetMergedSegment(int i) const { return mMerged[static_cast<std::size_t>(i)]; }
    const juce::Path& GetStepSegment(int i) const { return mOwn[static_cast<std::size_t>(i)]; }
    // The step whose segment holds the point, or -1.
    int StepAt(juce::Point<float> p) const;

    void RotateLeft();
    void RotateRight();
    void Duplicate();

    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    void Rebuild(bool full);
    void WritePattern(const char* undoName);
    void Rotate(bool left, const char* undoName);
    void ClearTiesAround(int k);
    void Apply(int k, bool forwards);
    void Restore(int p, bool forwards);
    int StepAtAngle(const juce::MouseEvent& e) const;

    Colours mColours;
    Pattern mSteps{};
    Pattern mTies{};
    int mLength = kMaxSteps;
    int mCount = kMaxSteps;
    int mPlaying = 0;
    std::array<float, kMaxSteps> mEndAngles{};
    std::array<juce::Path, kMaxSteps> mOwn;
    std::array<juce::Path, kMaxSteps> mMerged;
    int mHovered = -1;
    bool mHovering = false;
    int mPressed = -1;
    bool mPressedOn = false;
    int mDragMode = kNone;
    bool mForwards = true;
    bool mReversing = false;
    bool mRightButton = false;
    int mSnapshotLength = 0;
    Pattern mSnapshotSteps{};
    Pattern mSnapshotTies{};
    SequencerEdit mEdit;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
