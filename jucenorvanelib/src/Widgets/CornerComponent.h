#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/SizeLimits.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the resize and scale corners share: the parent they resize, whose size changes they follow,
// the limits of a drag and the screen query behind its largest height.
//
// Thread: the message thread only.
class CornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit CornerComponent(const std::string& name);
    ~CornerComponent() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void SetScreenLimitQuery(ScreenLimitQuery query) { mScreenLimit = std::move(query); }
    const SizeLimits& GetSizeLimits() const { return mLimits; }

protected:
    DeclarativeUI::SmartComponent* Parent() const;
    // Follows the parent's size changes from now on (and no longer an earlier parent's).
    void ListenToParent(DeclarativeUI::SmartComponent& parent);
    // The drag's size ranges, in pixels already scaled; the heights never pass the screens.
    void SetDragRanges(const DeclarativeUI::SmartComponent& parent, double minWidth, double minHeight,
                       double maxHeight);
    // value truncated towards zero, saturated to the int range.
    static int Trunc(double value);

    SizeLimits mLimits;

private:
    ScreenLimitQuery mScreenLimit = ScreenLimitOf;
    DeclarativeUI::SmartComponent* mListenedParent = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
