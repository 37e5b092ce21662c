#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// What a cell edits: one controller assignment of the working configuration (or of the fallback
// configuration in controller-edit mode). Cells never keep an assignment of their own: each edit
// goes to the manager, and the list rebuilds the cells from the manager's notifications.
struct CellTarget
{
    IMidiAssignmentManager* manager = nullptr;
    std::int32_t paramId = -1;
    std::int32_t channel = 0;
    std::int32_t controller = 0;
    bool fallback = false;
};

// The channel cell: shows the channel (1-16); a click opens a menu of the sixteen channels and the
// choice moves the assignment there. The menu answers later (no modal loop).
class MidiAssignementChannel : public juce::Component
{
public:
    explicit MidiAssignementChannel(const CellTarget& target);
    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The menu's answer: item 1-16 is the channel counted from 1; 0 (dismissed) does nothing.
    void ChooseChannel(int item);
    juce::Colour mTextColour = juce::Colours::white;

private:
    CellTarget mTarget;
};

// The controller cell: the controller number, typed in place. Return or leaving the field moves
// the assignment to the typed number, clamped to 0..127; Escape restores the shown number.
class MidiAssignementCC : public juce::Label
{
public:
    explicit MidiAssignementCC(const CellTarget& target);
    void textWasEdited() override;
    void resized() override;
    // Moves the assignment to the controller written in text (clamped; text without a number
    // restores the current one).
    void ApplyText(const juce::String& text);

private:
    CellTarget mTarget;
};

// The minimum or maximum of an assignment's range, dragged horizontally in steps of 1/127; the
// text is the value in percent. A drag is one range edit per step, sent to the manager.
class MidiMinMaxSlider : public juce::Component
{
public:
    MidiMinMaxSlider(const CellTarget& target, bool isMax, float min, float max);
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    // Sets this end of the range (0..1, in 127ths) and sends the range to the manager.
    void SetValue(float value);
    float GetValue() const { return mIsMax ? mMax : mMin; }
    juce::Colour mFillColour = juce::Colour(0xff4a90d9);
    juce::Colour mTextColour = juce::Colours::white;

private:
    CellTarget mTarget;
    bool mIsMax;
    float mMin;
    float mMax;
    float mDragStart = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
