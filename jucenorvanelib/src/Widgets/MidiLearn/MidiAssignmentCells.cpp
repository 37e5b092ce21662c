#include "Widgets/MidiLearn/MidiAssignmentCells.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Midi/IMidiAssignmentManager.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

// Moves an assignment to another controller or channel, keeping its range and mode.
void MoveAssignment(const CellTarget& target, std::int32_t controller, std::int32_t channel)
{
    if (target.manager == nullptr || target.paramId < 0
        || (controller == target.controller && channel == target.channel))
        return;
    const MidiAssignment before = target.manager->GetCurrentMidiConfig(target.fallback)
                                      .GetCCAssignment(target.controller, target.channel);
    if (!target.manager->SetMIDICCAssigned(target.paramId, controller, channel, target.fallback, true))
        return;
    if (before.found)
    {
        target.manager->SetMIDICCRange(controller, channel, target.fallback, before.min, before.max);
        if (before.isRelative)
            target.manager->SetMIDICCRelative(true, controller, channel, target.fallback);
    }
}

float ToStep(float value)
{
    return std::round(std::clamp(value, 0.0f, 1.0f) * 127.0f) / 127.0f;
}

} // namespace

MidiAssignementChannel::MidiAssignementChannel(const CellTarget& target) : mTarget(target)
{
    setName("MidiAssignementChannel");
}

void MidiAssignementChannel::paint(juce::Graphics& g)
{
    g.setColour(mTextColour);
    g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.6f));
    g.drawText(juce::String(mTarget.channel + 1), getLocalBounds(), juce::Justification::centred, false);
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& e)
{
    if (!getLocalBounds().contains(e.getPosition()))
        return;
    juce::PopupMenu menu;
    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem(channel, juce::String(channel), true, channel == mTarget.channel + 1);
    juce::Component::SafePointer<MidiAssignementChannel> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int item) {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("MidiAssignementChannel::menu", [&] { self->ChooseChannel(item); });
    });
}

void MidiAssignementChannel::ChooseChannel(int item)
{
    if (item < 1 || item > 16)
        return;
    MoveAssignment(mTarget, mTarget.controller, item - 1);
}

MidiAssignementCC::MidiAssignementCC(const CellTarget& target) : mTarget(target)
{
    setName("MidiAssignementCC");
    setText(juce::String(target.controller), juce::dontSendNotification);
    setEditable(true, true, false);
    setJustificationType(juce::Justification::centred);
}

void MidiAssignementCC::resized()
{
    // The same size as the channel beside it.
    setFont(juce::Font(static_cast<float>(getHeight()) * 0.6f));
    juce::Label::resized();
}

void MidiAssignementCC::textWasEdited()
{
    DeclarativeUI::GuiBorder::Run("MidiAssignementCC::textWasEdited", [&] { ApplyText(getText()); });
}

void MidiAssignementCC::ApplyText(const juce::String& text)
{
    const juce::String digits = text.trim();
    if (digits.isEmpty() || !digits.containsOnly("0123456789"))
    {
        setText(juce::String(mTarget.controller), juce::dontSendNotification);
        return;
    }
    // Long digit strings saturate instead of overflowing.
    const std::int32_t typed = digits.length() > 4 ? 127 : std::clamp(digits.getIntValue(), 0, 127);
    setText(juce::String(typed), juce::dontSendNotification);
    MoveAssignment(mTarget, typed, mTarget.channel);
}

MidiMinMaxSlider::MidiMinMaxSlider(const CellTarget& target, bool isMax, float min, float max)
    : mTarget(target), mIsMax(isMax), mMin(min), mMax(max)
{
    setName(isMax ? "MidiMaxSlider" : "MidiMinSlider");
}

void MidiMinMaxSlider::paint(juce::Graphics& g)
{
    const float value = GetValue();
    auto area = getLocalBounds().toFloat().reduced(1.0f);
    g.setColour(mFillColour.withAlpha(0.25f));
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(mFillColour);
    g.fillRoundedRectangle(area.withWidth(area.getWidth() * value), 2.0f);
    g.setColour(mTextColour);
    g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.55f));
    g.drawText(juce::String(juce::roundToInt(value * 100.0f)) + " %", getLocalBounds(), juce::Justification::centred,
               false);
}

void MidiMinMaxSlider::mouseDown(const juce::MouseEvent& /*e*/)
{
    mDragStart = GetValue();
}

void MidiMinMaxSlider::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("MidiMinMaxSlider::mouseDrag", [&] {
        const float width = std::max(1.0f, static_cast<float>(getWidth()));
        SetValue(mDragStart + static_cast<float>(e.getDistanceFromDragStartX()) / width);
    });
}

void MidiMinMaxSlider::SetValue(float value)
{
    const float stepped = ToStep(value);
    if (stepped == GetValue())
        return;
    (mIsMax ? mMax : mMin) = stepped;
    repaint();
    if (mTarget.manager != nullptr)
        mTarget.manager->SetMIDICCRange(mTarget.controller, mTarget.channel, mTarget.fallback, mMin, mMax);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
