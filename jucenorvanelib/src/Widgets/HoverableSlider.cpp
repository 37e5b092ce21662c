/*
 * Builds and paints a knob that swaps to a second image strip while the pointer is over it.
 * Creation fits the component to the hover frame unless that frame is narrower than the normal
 * one. Entering and leaving switch the image attribute, and painting takes the same frame number
 * from either strip, shrinking the normal image to keep the two in proportion. The pointer counts
 * as over the knob only inside a circle around its centre.
 */
#include "Widgets/HoverableSlider.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include <XMLUtils.h>

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

std::unique_ptr<HoverableSlider> HoverableSlider::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         IMidiAssignmentManager* /*midiManager*/,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const SSliderAttribute attributes = GetSliderAttribute(node, shared);
    auto slider = std::make_unique<HoverableSlider>(name, attributes, parameters.mGenerator, parameters.mParamId);
    if (!slider->LoadStrip(attributes.mImage))
        throw CException("Can't find image strip " + attributes.mImage + " for slider " + name,
                         "jucenorvanelib/src/widgets/HoverableSlider", __LINE__);
    SetParamIdsFromAttributes(&node, name, shared, parameters, slider.get(), true);
    // The value 2 leaves the slider's tooltip setting untouched; 1 turns the popup on and anything
    // else turns it off.
    if (parameters.mTooltipPopup != 2)
        slider->SetTooltipPopup(parameters.mTooltipPopup == 1);

    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const rapidxml::xml_attribute<>* hover = XMLUtils::FindAttributeOrStyle("hover-image", &node, style);
    XMLUtils::CheckRequiredAttribute(hover, "jucenorvanelib/src/widgets/HoverableSlider", __LINE__, "hover-image");
    // A hover strip that cannot be read shows as no hover look rather than failing the build.
    slider->mHoverStripName = shared.ResolveConstants({hover->value(), hover->value_size()});
    // Text that is not a number reads as 0 through atof, so it keeps the default just as a zero or
    // negative value does.
    if (const auto* radius = XMLUtils::FindAttributeOrStyle("hit-radius", &node, style))
        if (const float r = static_cast<float>(std::atof(radius->value())); r > 0.0f)
            slider->mHitRadius = r;

    const juce::Image normal = slider->GetImageFromStrip(1);
    const juce::Image hovered = slider->HoverFrame(1);
    const int normalWidth = normal.isValid() ? normal.getWidth() : 0;
    const int hoverWidth = hovered.isValid() ? hovered.getWidth() : 0;
    // A missing hover frame counts as width 0, so the normal image sets the size. Otherwise the
    // hover frame fills in only a width or height that is still zero. With neither image the
    // bounds stay as they are.
    if (hoverWidth < normalWidth)
        slider->SetSizeFromImage("image");
    else if (hovered.isValid())
        slider->setBounds(slider->getX(), slider->getY(), slider->getWidth() > 0 ? slider->getWidth() : hovered.getWidth(),
                          slider->getHeight() > 0 ? slider->getHeight() : hovered.getHeight());
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> HoverableSlider::CreateFromTag(
    const DeclarativeUI::ComponentRequest& request)
{
    request.buildChildren = false;
    return Create(request.node, request.name, request.builder.GetMidiAssignmentManager(),
                  request.builder.GetContext());
}

juce::Image HoverableSlider::HoverFrame(int frame) const
{
    if (mHoverStripName.empty())
        return {};
    // Frames count from 1; clamping before the cast keeps a zero or negative frame from becoming a
    // huge unsigned index.
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetImageFromStrip(
        mHoverStripName, static_cast<std::uint32_t>(std::max(frame, 1)));
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mImageAttribute = kHoverImage;
}

// While a button is held the gesture stays open, so leaving the knob in the middle of a drag does
// not split the edit.
void HoverableSlider::mouseExit(const juce::MouseEvent& e)
{
    mImageAttribute = kImage;
    // A press whose release never reached the knob still ends its gesture.
    if (!e.mods.isAnyMouseButtonDown())
        CloseEditGesture();
}

bool HoverableSlider::hitTest(int x, int y)
{
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    const float dx = static_cast<float>(x) - cx;
    const float dy = static_cast<float>(y) - cy;
    // The factor scales the squared half-width: at width 80 and factor 0.25 the limit is 400, a
    // circle of 20 pixels. Height moves the centre but not the radius.
    if (dx * dx + dy * dy >= cx * cx * mHitRadius)
        return false;
    return Slider::hitTest(x, y);
}

void HoverableSlider::PaintBackground(juce::Graphics& g)
{
    const int frame = GetCurrentFrame();
    const bool hovered = IsShowingHoverImage();
    const juce::Image img = hovered ? HoverFrame(frame) : GetImageFromStrip(frame);
    if (!img.isValid())
        return;
    juce::Rectangle<int> r = getLocalBounds();
    if (!hovered)
    {
        const juce::Image hover = HoverFrame(frame);
        // Without a hover strip the normal one fills the knob.
        if (hover.isValid() && hover.getWidth() > 0)
        {
            // For a normal frame 60 wide and a hover frame 80 wide, the ratio is 0.75. In an 80 by
            // 80 knob the normal image is then drawn at 10, 10 with size 60 by 60, centred.
            const float ratio = static_cast<float>(img.getWidth()) / static_cast<float>(hover.getWidth());
            const float w = static_cast<float>(getWidth());
            const float h = static_cast<float>(getHeight());
            r = {static_cast<int>((0.5f - ratio / 2.0f) * w), static_cast<int>((0.5f - ratio / 2.0f) * h),
                 static_cast<int>(ratio * w), static_cast<int>(ratio * h)};
        }
    }
    // With tint on, drawImage uses the image's alpha as a mask for the current colour instead of
    // drawing its pixels.
    const auto draw = [&](juce::Graphics& gg, bool tint) {
        gg.drawImage(img, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, img.getWidth(), img.getHeight(), tint);
    };
    draw(g, false);
    PaintMidiAssignOverlay(g, [&](juce::Graphics& gg) { draw(gg, true); });
    // The foreground colour is laid last, over the image and the MIDI overlay, so its opacity
    // decides how much of them still shows.
    g.setColour(GetForeground().GetColour());
    draw(g, true);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
