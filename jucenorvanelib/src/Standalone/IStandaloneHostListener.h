#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// What the maker's standalone application tells the plug-in: numbered messages, the payload's
// extent following from the number (0: the MIDI output device's name, 1: the MIDI input device's
// name, 2: start the remote console, 3: tempo and external sync, 4: focus the first-start popup).
// Message thread; unknown numbers are ignored.
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    virtual void OnStandaloneHostMessage(std::int32_t messageId, const void* payload) = 0;
};

} // namespace Norvane::JuceNorvaneLib
