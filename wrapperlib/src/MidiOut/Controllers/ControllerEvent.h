#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What the hardware did, as the hardware state manager offers it to a controller-screen tree.
struct ControllerEvent
{
    enum Kind : int
    {
        kNone = 0,
        // A screen button: mIndex, mPressed.
        kButton = 1,
        // The encoder: mIndex steps, mValue the fraction of a turn.
        kEncoder = 2,
        // The encoder's click: mPressed.
        kEncoderClick = 3,
        // The back button's parameter changed: mPressed (its value above 0.5).
        kBackButton = 4,
        // A parameter read-out: mPressed fresh (not the alternative read-out), mText the name,
        // mSecondText the value text, mIndex the value 0-127.
        kParamValue = 5,
        // The split point: mIndex the note (0x80 and above: none), mPressed on.
        kSplitPoint = 6,
        // A part's transpose or octave: mIndex the part, mText the value text, mPressed transpose
        // (else octave), mAmount the signed value.
        kTranspose = 7,
        // The controller asked for everything again.
        kSoftConnect = 8,
    };

    // The payload texts and amount are set by the kinds that carry them.
    ControllerEvent(int kind = kNone, std::int32_t index = 0, bool pressed = false, float value = 0.0f)
        : mKind(kind), mIndex(index), mPressed(pressed), mValue(value)
    {
    }

    int mKind = kNone;
    std::int32_t mIndex = 0;
    bool mPressed = false;
    float mValue = 0.0f;
    std::string mText;
    std::string mSecondText;
    std::int32_t mAmount = 0;
};

} // namespace Norvane::WrapperLib
