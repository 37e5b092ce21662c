#pragma once

#include <juce_events/juce_events.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

// Posted by a non-modal dialog to itself so that its window is deleted later from the message
// queue, never inside the window's own visibility callback. It carries nothing; the receiver
// recognises it by its type.
class CloseNonModalMessage : public juce::Message
{
public:
    CloseNonModalMessage() = default;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
