/*
 * Carries out the edits made in the cells of an assignment row by calling the manager. The channel
 * and controller cells both end in MoveTo, which frees the places involved, assigns the parameter
 * again and puts its range back, while a slider writes its end of the range directly. The manager
 * notifies during these calls, so mEditingAssignment is raised around them to keep the calling
 * cell from being deleted under its own handler. Ranges run from 0 to 1 here; configuration
 * entries hold them in steps of 1/127.
 */
#include "Widgets/MidiLearn/MidiAssignmentCells.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Midi/IMidiAssignmentManager.h"
#include "stlutils/ValueFormatting.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

// Step 127 of a configuration entry reads as 1.0 and step 64 as about 0.504.
constexpr float kStepsPerRange = 127.0f;

TextBox::STextBoxAttribute ControllerBoxRecord()
{
    TextBox::STextBoxAttribute record;
    // Digits only; a number is read without the scratch editor a text filter needs.
    record.mDataType = TextBox::Dec;
    record.mEditable = true;
    // The number sits where the column's title does.
    record.mJustifyEditor = true;
    return record;
}

} // namespace

MidiAssignementWidgetBase::Range MidiAssignementWidgetBase::ReadRange(std::int32_t controller,
                                                                      std::int32_t channel) const
{
    // Returned as it is when there is no manager or no place: paramId -1 means that nothing is
    // assigned, which MoveTo takes as a free target.
    Range range;
    if (mManager == nullptr || controller < 0 || channel < 0)
        return range;
    if (mFallback)
    {
        if (const MidiCCAssignment* entry = mManager->GetCurrentMidiConfig(true).FindCC(controller, channel))
        {
            range.paramId = entry->paramId;
            range.min = static_cast<float>(entry->min) / kStepsPerRange;
            range.max = static_cast<float>(entry->max) / kStepsPerRange;
        }
        return range;
    }
    const MidiAssignment assignment = mManager->GetAssignment(controller, channel, false);
    range.paramId = assignment.found ? assignment.paramId : -1;
    range.min = assignment.min;
    range.max = assignment.max;
    return range;
}

void MidiAssignementWidgetBase::MoveTo(std::int32_t controller, std::int32_t channel, bool notifyFreed)
{
    // Read before anything is freed, since the range is looked up by the place that the calls
    // below give up. Callers make sure that mManager is set and that the target differs from the
    // present place.
    const Range old = ReadRange();
    const std::int32_t occupant = ReadRange(controller, channel).paramId;
    // The manager tells the list at once; the list keeps a cell alive while its flag is set.
    mEditingAssignment = true;
    if (occupant != -1)
        mManager->SetMIDICCAssigned(occupant, -1, -1, mFallback, notifyFreed);
    // Moving parameter 7 from controller 10 to controller 20, held by parameter 9, frees 9, frees
    // 7, assigns 7 to 20 and then writes the old range at 20. The range comes last because it is
    // stored by controller and channel, not by parameter.
    mManager->SetMIDICCAssigned(old.paramId, -1, -1, mFallback, notifyFreed);
    mManager->SetMIDICCAssigned(old.paramId, controller, channel, mFallback, true);
    mManager->SetMIDICCRange(controller, channel, mFallback, old.min, old.max);
    // Written after the calls: while they run, the list may have set this cell's place to -1 on
    // hearing that the old one was freed.
    mController = controller;
    mChannel = channel;
    mEditingAssignment = false;
}

MidiAssignementChannel::MidiAssignementChannel(const std::string& name, IMidiAssignmentManager* manager,
                                               std::int32_t controller, std::int32_t channel, bool fallback)
    : MidiAssignementWidgetBase{manager, controller, channel, false, fallback}, SmartComponent(name)
{
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    juce::PopupMenu menu;
    // Items count from 1 because JUCE answers 0 for a dismissed menu.
    for (int item = 1; item <= 16; ++item)
        menu.addItem(item, juce::String(item));
    // The answer comes after this function has returned, when a refill of the list may already
    // have deleted the cell.
    juce::Component::SafePointer<MidiAssignementChannel> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(4),
                       [self](int item) {
                           if (self != nullptr)
                               DeclarativeUI::GuiBorder::Run("MidiAssignementChannel::menu",
                                                             [&] { self->ChooseChannel(item); });
                       });
}

void MidiAssignementChannel::ChooseChannel(int item)
{
    // A negative mController means that the assignment was removed, so there is nothing to move.
    // Item 10 stands for channel 9, as channels count from 0 here.
    if (item < 1 || item > 16 || item == mChannel + 1 || mManager == nullptr || mController < 0)
        return;
    MoveTo(mController, item - 1, false);
}

MidiAssignementCC::MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager,
                                     std::int32_t controller, std::int32_t channel, bool fallback)
    : MidiAssignementWidgetBase{manager, controller, channel, false, fallback}, TextBox(name, ControllerBoxRecord()),
      mLastCommittedText(std::to_string(controller))
{
    // The cell reads as the rest of its row: the list's row colours and dividers show through it
    // (a box's own ground is black). Set before the box takes it as its enabled ground.
    GetBackground().WriteColour(juce::Colours::transparentBlack);
    // As a box read from a description ends: the editor alone shows the number, or it would be
    // drawn twice, the drawable's text under the editor's.
    UpdateAfterChildrenLoading();
    SetTextBoxText(mLastCommittedText);
}

void MidiAssignementCC::ShowAssignment(const std::string& name, std::int32_t controller, std::int32_t channel)
{
    setName(name);
    mController = controller;
    mChannel = channel;
    // The cell may come from another row, so a flag left from that row's edit is dropped.
    mEditingAssignment = false;
    mLastCommittedText = std::to_string(controller);
    if (GetText() != mLastCommittedText)
        SetTextBoxText(mLastCommittedText);
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // The base class handles the key first because CommitController reads the box's text, not the
    // editor's. A loss of focus after Return commits again, finds the number unchanged and stops.
    TextBox::textEditorReturnKeyPressed(editor);
    DeclarativeUI::GuiBorder::Run("MidiAssignementCC::return", [&] { CommitController(); });
}

void MidiAssignementCC::textEditorFocusLost(juce::TextEditor& editor)
{
    TextBox::textEditorFocusLost(editor);
    DeclarativeUI::GuiBorder::Run("MidiAssignementCC::focusLost", [&] { CommitController(); });
}

void MidiAssignementCC::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    TextBox::textEditorEscapeKeyPressed(editor);
    GetEditor().setText(juce::String(mLastCommittedText), true);
}

void MidiAssignementCC::CommitController()
{
    mLastCommittedText = GetText();
    // The box takes digits only, three at most: the number cannot overflow.
    const std::string digits = mLastCommittedText.substr(0, 3);
    int typed = 0;
    // "200" builds up as 2, 20, 200 and is then clamped to 127; an empty text stays 0.
    for (const char c : digits)
        if (c >= '0' && c <= '9')
            typed = typed * 10 + (c - '0');
    const std::int32_t value = std::clamp(typed, 0, 127);
    if (value == mController || mManager == nullptr || mChannel < 0)
        return;
    MoveTo(value, mChannel, true);
    // The box shows the controller it now edits (200 becomes 127).
    mLastCommittedText = std::to_string(value);
    SetTextBoxText(mLastCommittedText);
}

MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                                   const DeclarativeUI::IParameterController* parameter, std::int32_t controller,
                                   std::int32_t channel, bool isMax, bool fallback)
    : IUncontrolledSlider(name), mManager(manager), mParameter(parameter), mController(controller), mChannel(channel),
      mIsMax(isMax), mFallback(fallback)
{
}

void MidiMinMaxSlider::SetValue(float value)
{
    const float scaled = value * kStepsPerRange;
    // Rounds to the nearest step, halves away from zero: 0.5 gives 63.5, which becomes step 64 and
    // is kept as about 0.504.
    const auto steps = static_cast<std::uint8_t>(static_cast<int>(scaled + (scaled < 0.0f ? -0.5f : 0.5f)) & 0xFF);
    const float stepped = static_cast<float>(steps) / kStepsPerRange;
    if (mManager != nullptr)
    {
        // No order is kept between the ends: a minimum above the maximum plays the range reversed.
        const MidiAssignementWidgetBase reader{mManager, mController, mChannel, false, mFallback};
        const MidiAssignementWidgetBase::Range range = reader.ReadRange();
        mManager->SetMIDICCRange(mController, mChannel, mFallback, mIsMax ? range.min : stepped,
                                 mIsMax ? stepped : range.max);
    }
    mValue = stepped;
    SetText(GetValueText());
    repaint();
}

void MidiMinMaxSlider::RefreshFromConfig()
{
    const MidiAssignementWidgetBase reader{mManager, mController, mChannel, false, mFallback};
    const MidiAssignementWidgetBase::Range range = reader.ReadRange();
    // Set directly instead of through SetValue, which would write the range back to the manager
    // and so answer a notification with another change.
    mValue = mIsMax ? range.max : range.min;
    SetText(GetValueText());
    repaint();
}

std::string MidiMinMaxSlider::GetValueText() const
{
    if (mParameter == nullptr)
        return {};
    const MappingTools::PotardMappingHolder& mapping = mParameter->GetValueMapping();
    const float plain = mapping.NormalizedToPlain(mValue);
    // The mapping turns the 0 to 1 position into the parameter's own value; the mapping's first
    // integer setting is used as the precision of the text.
    return stlutils::FormatValueWithPrecision(mapping.GetIntegerSettings()[0], plain) + mParameter->GetUnitText();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
