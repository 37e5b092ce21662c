#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Sliders/IUncontrolledSlider.h"
#include "Widgets/TextBox.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IParameterController;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// What the cells of one assignment row share: the assignment they edit (controller and channel of
// the shown configuration, or of the fallback configuration in controller-edit mode) and whether
// one of their own edits is being sent to the manager. Cells keep no assignment of their own:
// each edit goes to the manager, and the list follows its notifications.
struct MidiAssignementWidgetBase
{
    // The parameter an assignment drives and its range, as the manager holds it.
    struct Range
    {
        std::int32_t paramId = -1;
        float min = 0.0f;
        float max = 1.0f;
    };

    IMidiAssignmentManager* mManager = nullptr;
    // -1 once the manager removed the assignment while a cell was editing it.
    std::int32_t mController = -1;
    std::int32_t mChannel = -1;
    bool mEditingAssignment = false;
    bool mFallback = false;

    // The range at (controller, channel): from the fallback configuration's own entry in
    // controller-edit mode (0 and 1 when it has none), else as MIDI learn reads it.
    Range ReadRange(std::int32_t controller, std::int32_t channel) const;
    Range ReadRange() const { return ReadRange(mController, mChannel); }
    // Moves the assignment of this cell's parameter to (controller, channel), freeing whatever
    // parameter held it there first and carrying the range over. notifyHost goes with the move.
    void MoveTo(std::int32_t controller, std::int32_t channel, bool notifyFreed);
};

// The channel cell (column "Ch"): a click opens a menu of the sixteen channels, and the choice moves
// the assignment there. The list draws the channel number; the menu answers later (no modal loop).
class MidiAssignementChannel : public MidiAssignementWidgetBase, public DeclarativeUI::SmartComponent
{
public:
    MidiAssignementChannel(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controller,
                           std::int32_t channel, bool fallback);
    void mouseUp(const juce::MouseEvent& e) override;
    // The menu's answer: item 1-16 is the channel counted from 1; 0 (dismissed) and the channel the
    // cell already shows do nothing.
    void ChooseChannel(int item);
};

// The controller cell (column "CC"): the controller number, typed in place (digits only, three at
// most). Return or leaving the field moves the assignment to the typed number, clamped to 0..127
// (an empty field reads 0); Escape brings back the last number committed.
class MidiAssignementCC : public MidiAssignementWidgetBase, public TextBox
{
public:
    MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controller,
                      std::int32_t channel, bool fallback);
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    // The commit of the shown text: what Return and the loss of focus run.
    void CommitController();
    // Shows another assignment: the list keeps its controller cells across a refill, since each
    // box's text field is costly to make (the toolkit asks the window system for the pointer).
    void ShowAssignment(const std::string& name, std::int32_t controller, std::int32_t channel);
    const std::string& GetLastCommittedText() const { return mLastCommittedText; }

private:
    std::string mLastCommittedText;
};

// One end of an assignment's range (column "Min" or "Max"), dragged vertically by 0.01 per pixel
// (up raises it) and stored in steps of 1/127. Its text is the value the end gives the parameter,
// in the parameter's own units; the bar is not drawn.
class MidiMinMaxSlider : public Sliders::IUncontrolledSlider
{
public:
    MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                     const DeclarativeUI::IParameterController* parameter, std::int32_t controller,
                     std::int32_t channel, bool isMax, bool fallback);

    float GetValue() override { return mValue; }
    // Stores value (quantised to 1/127) as this end of the range; the other end is the manager's.
    void SetValue(float value) override;
    // Shows this end of the range as the manager now holds it.
    void RefreshFromConfig();
    // The parameter's value at this end, with its unit; empty without a parameter.
    std::string GetValueText() const;
    bool IsMax() const { return mIsMax; }
    void SetBarColour(juce::Colour colour) { mColour = colour; }

private:
    IMidiAssignmentManager* mManager;
    const DeclarativeUI::IParameterController* mParameter;
    std::int32_t mController;
    std::int32_t mChannel;
    bool mIsMax;
    bool mFallback;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
