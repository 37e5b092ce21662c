/*
 * Keeps a corner registered as listener on at most one parent at a time and turns requested drag
 * sizes into integer limits. Derived corners call ListenToParent before relying on size changes,
 * and SetDragRanges whenever the limits change.
 */
#include "Widgets/CornerComponent.h"

#include <algorithm>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

CornerComponent::CornerComponent(const std::string& name)
    : SmartComponent(name), DeclarativeUI::ISmartComponentListener(name + "_Listener")
{
}

CornerComponent::~CornerComponent()
{
    // The parent is not owned and must still exist here; unregistering keeps it from calling a
    // destroyed corner.
    if (mListenedParent != nullptr)
        mListenedParent->RemoveListener(this);
}

SmartComponent* CornerComponent::Parent() const
{
    // Null without a parent, or when the parent is no SmartComponent.
    return dynamic_cast<SmartComponent*>(getParentComponent());
}

void CornerComponent::ListenToParent(SmartComponent& parent)
{
    if (mListenedParent != nullptr)
        mListenedParent->RemoveListener(this);
    parent.AddListener(this);
    mListenedParent = &parent;
}

void CornerComponent::SetDragRanges(const SmartComponent& parent, double minWidth, double minHeight, double maxHeight)
{
    const int screen = mScreenLimit(parent);
    mLimits.mMinWidth = Trunc(minWidth);
    mLimits.mMinHeight = std::min(Trunc(minHeight), screen);
    mLimits.mMaxHeight = std::min(Trunc(maxHeight), screen);
}

int CornerComponent::Trunc(double value)
{
    // Clamping comes first because converting an out-of-range double to int is undefined.
    constexpr double kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -kMax, kMax));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
