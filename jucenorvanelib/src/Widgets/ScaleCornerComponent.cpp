/*
 * Turns a drag of the corner into a resize of its parent, then hands the builder the name of the
 * resolution to load. UpdateAfterChildrenLoading comes first: it resolves the resizer names and
 * records the parent's width, against which mouseUp later measures. A drag then runs in order:
 * mouseDown stores the starting bounds, the limits and a still image, mouseDrag works from those,
 * and mouseUp drops the image and chooses the size. The builder pointer may be null, in which case
 * the corner still resizes but no resolution is applied.
 */
#include "Widgets/ScaleCornerComponent.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Widgets/Button.h"
#include "Widgets/IWindowResizer.h"

#include <CTiming.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

ScaleCornerComponent::ScaleCornerComponent(const std::string& name, DeclarativeUI::UIBuilder* builder)
    : CornerComponent(name), mBuilder(builder)
{
    setMouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor);
}

// Only stores the resizer names; they are looked up later, in UpdateAfterChildrenLoading, by
// searching from the root view.
std::unique_ptr<ScaleCornerComponent> ScaleCornerComponent::Create(const rapidxml::xml_node<>& element,
                                                                   const std::string& name,
                                                                   DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.GetContext();
    auto corner = std::make_unique<ScaleCornerComponent>(name, &builder);
    corner->SetResizerNames(DeclarativeUI::ReadStringListAttribute(shared, "resizers", &element, nullptr, ","));
    corner->SetMinScale(XMLUtils::GetAttributeValue<float>("min-scale", &element, shared.GetStyleOf(&element),
                                                           shared.GetNumericConstants(), kDefaultMinScale,
                                                           std::numeric_limits<float>::max()));
    return corner;
}

void ScaleCornerComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    SmartComponent* root = mBuilder != nullptr ? mBuilder->GetRootView() : nullptr;
    // Cleared first so that a second call does not enter a resizer twice. Names that are not
    // found, or that belong to something other than an IWindowResizer, are left out silently.
    mResizers.clear();
    for (const std::string& name : mResizerNames)
        if (SmartComponent* found = root != nullptr ? root->FindChild(name, true, 1) : nullptr)
            if (auto* resizer = dynamic_cast<IWindowResizer*>(found))
                mResizers.push_back(resizer);
    mReferenceWidth = parent->getWidth();
    ListenToParent(*parent);
}

void ScaleCornerComponent::mouseDown(const juce::MouseEvent& /*e*/)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    mDownBounds = parent->getBounds().toFloat();
    mLimits.mAspectRatio = SizeLimits::RatioOf(*parent);
    // The snapshot has to be taken before the first mouseDrag changes the parent's size, as it is
    // the picture shown during the whole drag.
    parent->SetCachedImage(parent->createComponentSnapshot(parent->getLocalBounds()));
    parent->repaint();

    // Dividing by the current scale gives the unscaled size, and a scale of zero or less counts as
    // 1. A parent of 900 x 600 at scale 1.5 is 600 x 400 unscaled, so a minimum scale of 0.25
    // allows it down to 150 x 100.
    const double s = GetScale() > 0.0f ? GetScale() : 1.0;
    const double m = mMinScale;
    SetDragRanges(*parent, mDownBounds.getWidth() * m / s, mDownBounds.getHeight() * m / s,
                  std::max(mDownBounds.getHeight() / s, static_cast<double>(LargestResolutionHeight())));
}

// Returns 0 when there is no builder or no resolution fits, and the maximum in mouseDown then
// falls back to the unscaled height.
int ScaleCornerComponent::LargestResolutionHeight() const
{
    // A description drawn at one of its middle sizes offers larger ones too: the drag reaches the
    // largest of them that fits the screen, not only the drawn size.
    int largest = 0;
    if (mBuilder != nullptr)
        for (const auto& resolution : mBuilder->GetContext().mResolutions)
            if (mBuilder->FitsScreen(resolution))
                largest = std::max(largest, resolution.mHeight);
    return largest;
}

void ScaleCornerComponent::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    // The offset is the whole distance since the press and is added to the size at the press, so
    // rounding does not build up from one move to the next.
    const auto offset = (e.position - e.mouseDownPosition).roundToInt();
    mLimits.Apply(*parent, {0, 0, Trunc(mDownBounds.getWidth()) + offset.x, Trunc(mDownBounds.getHeight()) + offset.y});
}

// The width the parent has at the reference size with its open panels: 800 plus a toggled-on
// resizer of 200 gives 1000. Resizers that are not buttons add nothing.
int ScaleCornerComponent::TotalWidth() const
{
    int total = mReferenceWidth;
    for (const IWindowResizer* resizer : mResizers)
        if (const auto* button = dynamic_cast<const ButtonBase*>(resizer); button != nullptr && button->GetToggleState())
            total += resizer->mWidthResize;
    return total;
}

int ScaleCornerComponent::NearestResolution(const std::vector<int>& widths, int referenceWidth, double ratio)
{
    if (referenceWidth <= 0)
        return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        const double distance = std::abs(static_cast<double>(widths[i]) / referenceWidth - ratio);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void ScaleCornerComponent::mouseUp(const juce::MouseEvent& /*e*/)
{
    SmartComponent* parent = Parent();
    if (parent == nullptr)
        return;
    const int total = TotalWidth();
    // Dividing by the total takes open panels out of the comparison: 1500 over 1000 is 1.5, the
    // same ratio as a resolution of 1200 over a reference of 800.
    const double ratio = total > 0 ? static_cast<double>(parent->getWidth()) / total : 0.0;
    // Gets one entry for each resolution, even for those that do not fit, so that an index into it
    // is also valid in the builder's list.
    std::vector<int> widths;
    const auto* resolutions = mBuilder != nullptr ? &mBuilder->GetContext().mResolutions : nullptr;
    // A size larger than the screen is never the nearest: its corner would be off-screen.
    if (resolutions != nullptr)
        for (const auto& resolution : *resolutions)
            widths.push_back(mBuilder->FitsScreen(resolution) ? resolution.mWidth : std::numeric_limits<int>::max() / 2);
    const int chosen = NearestResolution(widths, mReferenceWidth, ratio);
    const int d = chosen <= 0 ? 10 : -10;
    mLimits.Apply(*parent, {0, 0, parent->getWidth() + d, parent->getHeight() + d});
    parent->SetCachedImage({});
    parent->repaint();
    // Times the reload of the whole interface at the chosen size.
    const CTiming timing("Reload Cache after ScaleCornerComponent change", CLog::Info, true, "timing");
    // A chosen index implies a builder, because widths stays empty without one.
    if (chosen >= 0)
        mBuilder->SetResolution((*resolutions)[static_cast<std::size_t>(chosen)].mName);
}

void ScaleCornerComponent::onSmartComponentResized(SmartComponent* component)
{
    if (component == nullptr)
        return;
    // Keeps the corner's own size and moves it to the parent's bottom right: a 20 x 20 corner in
    // an 800 x 600 parent goes to (780, 580).
    setBounds(component->getWidth() - getWidth(), component->getHeight() - getHeight(), getWidth(), getHeight());
}

void ScaleCornerComponent::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Based on the initial width times the scale, so the grip grows with the interface. For a
    // result of 20 the three diagonals cut the edges 5, 10 and 15 pixels from the corner, each
    // with a lighter line one pixel further in.
    const float u = static_cast<float>(GetInitialBounds().getWidth() > 0 ? GetInitialBounds().getWidth() : getWidth())
                    * GetScale();
    for (int k = 1; k <= 3; ++k)
    {
        const float step = static_cast<float>(k) * 0.25f * u;
        g.setColour(juce::Colour(0xFF555555));
        g.drawLine(w - step, h, w, h - step);
        g.setColour(juce::Colour(0xFFD3D3D3));
        g.drawLine(w - step - 1.0f, h, w, h - step - 1.0f);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
