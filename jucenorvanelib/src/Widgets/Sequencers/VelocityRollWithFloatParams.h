#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"

#include <memory>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class ScopedUndoTransaction;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Widgets {

namespace Sliders {
class ISlider;
}

// The velocity lane under the per-note piano roll, over the same sequencer parameters: it draws as
// a step roll (steps, playback line, track ends) and commands one child fader per note slot
// (named <name>_Slider_S<s>_I<i>, each a slider with the fader feature bound to the slot's
// velocity). A fader shows while its slot holds a note on a step that plays, as wide as the note
// is long and coloured by its velocity; clicked faders are selected, and dragging one of the
// selected faders drags the others by the same offset, the whole move one undo step.
//
// Thread: the message thread only.
class VelocityRollWithFloatParams final : public PianoRoll, public DeclarativeUI::ISmartComponentListener
{
public:
    using ParamsIdx = PianoRollWithFloatParams::ParamsIdx;
    static constexpr int kRows = 128;

    // Throws CException when one of the first nine parameters is unbound.
    VelocityRollWithFloatParams(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                int steps, int slots, SOptions options);
    ~VelocityRollWithFloatParams() override;
    // Throws CException for counts outside the ceilings, and as the constructor and the options.
    static std::unique_ptr<VelocityRollWithFloatParams> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);
    void SetFaderUndoSystem(UndoSystemGetter undo) { mUndo = std::move(undo); }

    const std::vector<std::pair<int, int>>& GetSelectedFaders() const { return mSelected; }
    Sliders::ISlider* GetFader(int step, int slot) const;
    void SelectFader(int step, int slot);
    void DeselectAllFaders();
    void UpdateFader(int index);

    // Throws CException "Missing sliders" when a fader is missing or is no fader.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void CommitToParameters() override;
    juce::Colour GetVelocityColour(float velocity) const override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    int FaderIndex(const DeclarativeUI::SmartComponent* component) const;
    float ValueAt(int position) const;
    int IndexAt(int position) const;
    // Sends the event of kind (0 down, 1 drag, 2 up) to every selected fader but the one pressed.
    void Forward(const DeclarativeUI::SmartComponent* pressed, const juce::MouseEvent& e, int kind);

    int mSlots;
    ParamsIdx mIdx;
    std::vector<Sliders::ISlider*> mFaders;
    std::vector<std::pair<int, int>> mSelected;
    bool mForwarding = false;
    std::vector<juce::Point<float>> mStartPoints;
    UndoSystemGetter mUndo;
    std::unique_ptr<ScopedUndoTransaction> mFaderMove;
    boost::signals2::signal<void(int, int)>* mNoteChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
