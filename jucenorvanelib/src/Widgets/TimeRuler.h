#pragma once

#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// A horizontal time ruler wider than the window that shows it: its parent clips it to the visible
// width, and its x (never positive) is the scroll position.
//
// Thread: the message thread only.
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    // The width of the window that shows the ruler (its width at zoom 1).
    int GetVisibleWidth() const { return mVisibleWidth; }
    void SetVisibleWidth(int width) { mVisibleWidth = width; }

    // A scroll made from outside, in pixels, that the ruler's next zoom takes into account.
    int GetPendingScrollOffset() const { return mPendingScrollOffset; }
    void AddPendingScrollOffset(int pixels) { mPendingScrollOffset += pixels; }

private:
    int mVisibleWidth = 0;
    int mPendingScrollOffset = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
