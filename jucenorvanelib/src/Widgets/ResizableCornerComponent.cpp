/*
 * Lets the user resize the parent by dragging a handle in its lower right corner. A press records
 * the parent's bounds and the limits for this drag, each move derives a requested size from those
 * recorded bounds, and the limits turn the request into the parent's new size. The parent's resize
 * notification then puts the handle back into the corner.
 */
#include "Widgets/ResizableCornerComponent.h"

#include "DeclarativeUI/Builder/SShared.h"

#include <CTiming.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

ResizableCornerComponent::ResizableCornerComponent(const std::string& name, const Settings& settings)
    : CornerComponent(name), mSettings(settings)
{
    // Free and Uniform keep the cursor that is already set.
    if (settings.mMode == Mode::Horizontal)
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
    else if (settings.mMode == Mode::Vertical)
        setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
}

ResizableCornerComponent::Mode ResizableCornerComponent::ParseMode(const std::string& text)
{
    if (text == "uniform")
        return Mode::Uniform;
    if (text == "vertical")
        return Mode::Vertical;
    if (text == "horizontal")
        return Mode::Horizontal;
    // Matching is exact, so an absent mode (read as an empty text) or an unknown one resizes
    // freely.
    return Mode::Free;
}

std::unique_ptr<ResizableCornerComponent> ResizableCornerComponent::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared)
{
    const auto& numbers = shared.GetNumericConstants();
    constexpr int kMax = std::numeric_limits<int>::max();
    Settings settings;
    settings.mMode = ParseMode(XMLUtils::GetStringAttribute(shared, "mode", &element, nullptr, ""));
    settings.mResizeMinWidth = XMLUtils::GetAttributeValue<int>("resize-min-width", &element, nullptr, numbers, 0, kMax);
    settings.mResizeMinHeight =
        XMLUtils::GetAttributeValue<int>("resize-min-height", &element, nullptr, numbers, 0, kMax);
    settings.mResizeMaxHeight = XMLUtils::GetAttributeValue<int>("resize-max-height", &element, nullptr, numbers,
                                                                 SizeLimits::kUnlimited, kMax);
    return std::make_unique<ResizableCornerComponent>(name, settings);
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    // This registration is what brings the onSmartComponentResized calls that keep the handle in
    // place.
    ListenToParent(*parent);
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent& /*e*/)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    mDragging = true;
    mDownBounds = parent->getBounds();
    // The ratio is taken anew at each press, so a uniform drag keeps the proportions the parent
    // has at that moment.
    if (mSettings.mMode == Mode::Uniform)
        mLimits.mAspectRatio = SizeLimits::RatioOf(*parent);
    // The settings are in unscaled units while the parent's bounds are scaled: a minimum width of
    // 200 at scale 1.5 becomes 300. The scale is read per press, so a change between two drags is
    // taken into account.
    const double s = GetScale();
    SetDragRanges(*parent, s * mSettings.mResizeMinWidth, s * mSettings.mResizeMinHeight, s * mSettings.mResizeMaxHeight);
    repaint();
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    // The offset is the whole way since the press, not since the last move, so rounding and
    // limiting do not add up over a drag.
    const auto offset = (e.position - e.mouseDownPosition).roundToInt();
    juce::Rectangle<int> requested = mDownBounds;
    // The axis the mode excludes keeps its size from the press: 400 x 300 dragged by (30, 20) asks
    // for 430 x 300 in Horizontal and 400 x 320 in Vertical.
    if (mSettings.mMode != Mode::Vertical)
        requested.setWidth(requested.getWidth() + offset.x);
    if (mSettings.mMode != Mode::Horizontal)
        requested.setHeight(requested.getHeight() + offset.y);
    mLimits.Apply(*parent, requested);
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent& /*e*/)
{
    mDragging = false;
    // The painted handle depends on mDragging, so it has to be redrawn once the drag ends.
    repaint();
    const CTiming timing("Reload Cache after ResizableCornerComponent change", CLog::Info, true, "timing");
}

void ResizableCornerComponent::onSmartComponentResized(SmartComponent* component)
{
    if (component == nullptr)
        return;
    // The handle keeps its own size: at 16 x 16 in a 400 x 300 parent it goes to (384, 284).
    setBounds(component->getWidth() - getWidth(), component->getHeight() - getHeight(), getWidth(), getHeight());
}

void ResizableCornerComponent::PaintBackground(juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(), mDragging);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
