/*
 * Grows or shrinks the root view by a step read from XML and scaled to the GUI. Resize looks the
 * root up on each call; when there is none it sets mRetry and starts the timer, whose callback
 * calls Resize again until it succeeds.
 */
#include "Widgets/IWindowResizer.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/ViewComp.h"

#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The last drawable of the look chain is the GUI root; only the root view can resize the editor.
DeclarativeUI::ViewComp* RootViewOf(DeclarativeUI::SmartComponent& component)
{
    Graphics::IDrawable* last = &component;
    while (last->GetParent() != nullptr)
        last = last->GetParent();
    // Null while the chain ends in something other than a ViewComp, which Resize takes as a reason
    // to retry.
    return dynamic_cast<DeclarativeUI::ViewComp*>(last);
}

} // namespace

ResizerAttributes ResizerAttributes::Read(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    constexpr int kMax = std::numeric_limits<int>::max();
    ResizerAttributes attributes;
    attributes.mWidthResize =
        XMLUtils::GetAttributeValue<int>("width-resize", &element, style, shared.GetNumericConstants(), 0, kMax);
    attributes.mHeightResize =
        XMLUtils::GetAttributeValue<int>("height-resize", &element, style, shared.GetNumericConstants(), 0, kMax);
    return attributes;
}

void IWindowResizer::timerCallback()
{
    if (mRetry)
        Resize(IsResizerOn() ? 1 : -1);
    // Resize clears mRetry only once it has reached the root, so a failed try keeps the timer
    // running.
    if (!mRetry)
        stopTimer();
}

void IWindowResizer::Resize(int direction)
{
    DeclarativeUI::SmartComponent& component = ResizerComponent();
    DeclarativeUI::ViewComp* root = RootViewOf(component);
    if (root == nullptr)
    {
        mRetry = true;
        startTimer(kRetryPeriodMs);
        return;
    }
    const float scale = component.GetScaleFactor();
    // Rounded down before the sign is applied, so growing and shrinking at one scale cancel out: a
    // step of 101 at scale 1.5 is 151 both ways.
    const int w = static_cast<int>(std::floor(static_cast<float>(mWidthResize) * scale));
    const int h = static_cast<int>(std::floor(static_cast<float>(mHeightResize) * scale));
    root->SetSize(root->getWidth() + direction * w, std::max(0, root->GetRequestedHeight()) + direction * h);
    mRetry = false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
