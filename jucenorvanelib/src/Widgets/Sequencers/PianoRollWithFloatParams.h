#pragma once

#include "Widgets/Sequencers/PianoRoll.h"

#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The step piano roll over an engine sequencer's own parameters: each step has N note slots with a
// Pitch, a Length and a Velocity parameter each, and a StepState; rows are note numbers (row 0 the
// highest). Within a step the slots hold the step's notes from the lowest up. The grid is the
// roll's; a commit writes every slot of every step (only what changed, as one undo step), and a
// change of any slot parameter rebuilds its step's column. "CurentNoteChanged" and "SetEditedNote"
// carry the edited note as a (step, slot) pair, which the velocity roll of faders shares.
//
// Parameters by title: IsRunning, PositionPointerCurrentStep, PositionPointerInStep,
// Pitch_S<s>_I<i>..., Length_S<s>_I<i>..., Velocity_S<s>_I<i>..., StepState_S<s>..., TrackLength,
// OnOff.
//
// Thread: the message thread only.
class PianoRollWithFloatParams final : public PianoRoll
{
public:
    // Where each kind of parameter starts in the list (L = steps x slots).
    struct ParamsIdx
    {
        int isRunning = 0;
        int positionCurrentStep = 1;
        int positionInStep = 2;
        int firstPitch = 3;
        int firstLength = 3;
        int firstVelocity = 3;
        int firstStepState = 3;
        int trackLength = 3;
        int onOff = 4;
        int paramCount = 5;

        static ParamsIdx For(int steps, int slots);
    };
    // "IsRunning", the two positions, every Pitch (step outer, slot inner), Length, Velocity, every
    // StepState, "TrackLength", "OnOff".
    static std::vector<std::string> ExpectedNames(int steps, int slots);
    // The note colour of a velocity: the steps colour with its saturation scaled by 0.4 + 0.6 x v.
    static juce::Colour VelocityColour(juce::Colour steps, float velocity);

    // Throws CException when one of the first nine parameters is unbound.
    PianoRollWithFloatParams(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                             int rows, int steps, int slots, SOptions options);
    ~PianoRollWithFloatParams() override;
    // Throws CException for counts outside the ceilings, and as the constructor and the options.
    static std::unique_ptr<PianoRollWithFloatParams> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                            DeclarativeUI::SShared& shared);

    const ParamsIdx& GetIndices() const { return mIdx; }
    std::pair<int, int> GetEditedSlot() const { return mEditedSlot; }
    void ReadStepFromParameters(int step);
    // The note of a step's slot becomes the edited note; (-1, -1) drops the edit.
    void SetEditedNote(int step, int slot);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void CommitToParameters() override;
    void NotifyEditedStep() override;
    int GetParam1NoteRange() const override { return 128; }
    void DragParam1(int row, int step, float delta) override;
    juce::Colour GetVelocityColour(float velocity) const override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

private:
    int SlotOf(int row, int step) const;
    int Position(int first, int step, int slot) const { return first + step * mSlots + slot; }
    void DropEdit();
    void EmitNote(int step, int slot);

    int mSlots;
    ParamsIdx mIdx;
    std::pair<int, int> mEditedSlot{-1, -1};
    bool mPitchReset = true;
    // A commit writes many slots; a change reported while it runs would rebuild a column from the
    // half-written slots. Such steps are read once the commit is over.
    bool mCommitting = false;
    std::vector<int> mStaleSteps;
    boost::signals2::signal<void(int, int)>* mNoteChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
