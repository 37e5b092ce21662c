#include "Widgets/Screens/AxisLockedDrag.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

std::optional<AxisLockedDrag::Step> AxisLockedDrag::Move(juce::Point<int> position)
{
    int dx = position.x - mLast.x;
    int dy = mLast.y - position.y;
    int bias = mHorizontal ? -1 : 2;
    if (!mHorizontal && !mVertical)
    {
        // A dead zone around the press point, so that a click does not nudge the filter.
        const bool horizontal = std::abs(dx) > 15;
        if (!horizontal && std::abs(dy) < 16)
            return std::nullopt;
        mLast = position;
        dx = dy = 0;
        bias = horizontal ? -1 : 2;
    }
    mHorizontal = std::abs(dx) >= std::abs(dy) + bias;
    mVertical = !mHorizontal;
    mLast = position;
    return Step{mHorizontal, mHorizontal ? dx : dy};
}

} // namespace Norvane::JuceNorvaneLib::Widgets
