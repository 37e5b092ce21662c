/*
 * Hides a slider whose painted parameter equals its default, in one of two ways chosen by a flag
 * read from the description. In component mode a parameter notification sets the alpha of the
 * whole component and painting adds nothing. Otherwise the paint step draws a cover, and decides
 * anew at each paint whether it is due.
 */
#include "Widgets/Sliders/features/WithHideOnDefaultValue.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

void WithHideOnDefaultValue::SetAttributes(const rapidxml::xml_node<>* node, const std::string&,
                                           DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    mHiddingColor = reader.Colour("hidding-color", mHiddingColor);
    mHideComponentMode = reader.Bool("hide-component-mode", false);
}

void WithHideOnDefaultValue::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "hidding-color", [](const ISlider& s) { return dynamic_cast<const WithHideOnDefaultValue&>(s).mHiddingColor; },
        [](ISlider& s, juce::Colour c) { dynamic_cast<WithHideOnDefaultValue&>(s).mHiddingColor = c; },
        juce::Colour(0xFF555555));
}

bool WithHideOnDefaultValue::IsAtDefault() const
{
    const ISlider& slider = GetSlider();
    // The index is checked against the entry count first; without a painted parameter the id stays
    // -1, and a null controller counts as not at default.
    const std::size_t index = slider.GetParamIdxToPaint();
    const int id = index < slider.GetNumEntries() ? static_cast<int>(slider.GetParamIdFromIdx(static_cast<int>(index))) : -1;
    const auto* controller = slider.ControllerOf(id);
    // The parameter's own value against its own default: a reversed slider shows 1 - v, but the
    // parameter sits at its default all the same.
    return controller != nullptr && controller->GetValue() == controller->GetDefaultValue();
}

void WithHideOnDefaultValue::OnParamValueChanged(std::uint32_t)
{
    // The alpha follows notifications only, so between two of them the component keeps the last
    // state set here.
    if (mHideComponentMode)
        GetSlider().setAlpha(IsAtDefault() ? 0.0f : 1.0f);
}

void WithHideOnDefaultValue::Paint(juce::Graphics& g)
{
    if (mHideComponentMode)
        return;
    ISlider& slider = GetSlider();
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The slider's own focus does not lift the cover, only that of a component inside it, such as
    // a text field being typed in.
    const bool childFocused = focused != nullptr && focused != &slider && slider.isParentOf(focused);
    if (!IsAtDefault() || slider.isMouseButtonDown(false) || childFocused)
        return;
    const float t = slider.GetBorderOn() ? std::max(slider.GetBorder().GetScaledThickness(), 0.0f) : 0.0f;
    // The cover stays inside the border. A visible border insets it by at least 0.1, so a
    // thickness of 0.04 gives 0.1, while no border gives 0 and covers the full bounds.
    const float border = t > 0.0f ? std::max(t, 0.1f) : 0.0f;
    const juce::Rectangle<float> r = slider.getLocalBounds().toFloat().reduced(border);
    const float corner = slider.GetScaledCornerSize();
    g.setColour(mHiddingColor);
    if (corner > 0.0f)
        g.fillRoundedRectangle(r, corner);
    else
        g.fillRect(r);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
