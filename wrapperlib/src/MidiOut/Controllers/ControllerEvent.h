#pragma once

#include <cstdint>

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
        // The controller asked for everything again.
        kSoftConnect = 8,
    };

    int mKind = kNone;
    std::int32_t mIndex = 0;
    bool mPressed = false;
    float mValue = 0.0f;
};

} // namespace Norvane::WrapperLib
