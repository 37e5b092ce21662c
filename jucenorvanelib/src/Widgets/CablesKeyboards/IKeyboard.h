#pragma once

namespace Norvane::JuceNorvaneLib::Widgets {

// What every on-screen keyboard answers: the MIDI velocity (1..127) of a press at y within a key
// of the given height; a key of no height plays the softest note instead of dividing by zero.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;
    virtual int GetVelocity(bool isBlackKey, bool skip, float y, float height) const = 0;

    static bool IsBlackNote(int note) { return note % 12 == 1 || note % 12 == 3 || note % 12 == 6 || note % 12 == 8 || note % 12 == 10; }
    // y / height clamped to [1/127, 1], times 127, truncated.
    static int VelocityOf(float y, float height);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
