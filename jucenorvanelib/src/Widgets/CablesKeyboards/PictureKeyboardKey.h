#pragma once

#include "Widgets/ButtonControlled.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// One key, or one picture layer of a key, of a keyboard drawn from pictures: a toggle button bound
// to its note's parameter, down while the parameter is above 0, whose own clicks never toggle it
// (the keyboard hears every press).
//
// Thread: the message thread only.
class PictureKeyboardKey : public ButtonControlled
{
public:
    int GetNote() const { return mNote; }
    void mouseDown(const juce::MouseEvent& e) override { SmartComponent::mouseDown(e); }
    void mouseUp(const juce::MouseEvent& e) override { SmartComponent::mouseUp(e); }

protected:
    // Throws CException for a discrete parameter: its upper half would round soft presses to off.
    // kind names the keyboard in the message ("Keyboard").
    PictureKeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId, const std::string& kind);

private:
    int mNote;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
