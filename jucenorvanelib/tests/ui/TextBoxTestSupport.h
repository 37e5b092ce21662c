#pragma once

// Typing into the text boxes the way the keyboard does: key presses reach the inner editor, which
// filters them and reports its changes through the message loop, drained here until it is idle.

#include "Widgets/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace juce {
// The system queue's one-message pump of the Linux message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace UiTest {

// Runs what is posted to the message loop until nothing is left.
inline void DrainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

inline void PressKey(Norvane::JuceNorvaneLib::Widgets::TextBox& box, const juce::KeyPress& key)
{
    box.GetEditor().keyPressed(key);
}

// Each character of text (UTF-8) as one key press carrying it.
inline void TypeText(Norvane::JuceNorvaneLib::Widgets::TextBox& box, const std::string& text)
{
    const juce::String typed = juce::String::fromUTF8(text.c_str());
    for (const juce::juce_wchar c : typed)
        PressKey(box, juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
}

inline void PressReturn(Norvane::JuceNorvaneLib::Widgets::TextBox& box)
{
    PressKey(box, juce::KeyPress(juce::KeyPress::returnKey));
}

inline void PressEscape(Norvane::JuceNorvaneLib::Widgets::TextBox& box)
{
    PressKey(box, juce::KeyPress(juce::KeyPress::escapeKey));
}

// Selects the whole text so that what is typed next replaces it.
inline void SelectAll(Norvane::JuceNorvaneLib::Widgets::TextBox& box)
{
    box.GetEditor().selectAll();
}

inline Norvane::JuceNorvaneLib::Widgets::TextBox::STextBoxAttribute EditableRecord(std::int32_t dataType,
                                                                                   int maxLength = 0)
{
    Norvane::JuceNorvaneLib::Widgets::TextBox::STextBoxAttribute record;
    record.mDataType = dataType;
    record.mEditable = true;
    record.mMaxLength = maxLength;
    return record;
}

} // namespace UiTest
