/*
 * Draws a tanh transfer curve whose steepness comes from one parameter. A parameter change stores
 * the normalised value and asks for a repaint, and painting turns that value into a drive through
 * a small interpolated table. The margin, refreshed at layout, is both the gap between the four
 * panels and the curve's line width.
 */
#include "Widgets/Screens/DistortionScreen.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"

#include <CException.h>

#include <array>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/DistortionScreen";
// One drive per tenth of the normalised range. DriveFor multiplies by 10, the table's size less
// one, so the two must change together.
constexpr std::array<float, 11> kDrives = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};

std::vector<std::uint32_t> OneId(std::uint32_t id, const std::string& name)
{
    if (id == DeclarativeUI::IViewControlled::kNoParam)
        throw CException(name + ": a distortion screen needs its drive parameter", kSource, __LINE__);
    return {id};
}

} // namespace

DistortionScreen::DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, OneId(paramId, name), this)
{
    // Loads the current value, so the first paint shows the real drive rather than the curve for
    // 0.
    OnParamValueChanged(paramId);
}

std::unique_ptr<DistortionScreen> DistortionScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // A single id wins over a list, of which only the first entry is used; with neither, the
    // constructor throws.
    const std::uint32_t id = parameters.mParamId != kNoParam ? parameters.mParamId
                             : parameters.mParamIds.empty() ? kNoParam
                                                            : parameters.mParamIds.front();
    return std::make_unique<DistortionScreen>(name, parameters.mGenerator, id);
}

float DistortionScreen::DriveFor(float value)
{
    if (value >= 1.0f)
        return kDrives.back();
    // Below the range, and a value that is no number, is the gentlest curve.
    if (!(value >= 0.0f))
        return kDrives.front();
    const float position = value * 10.0f;
    // Values of 1 and more have returned above, so i is at most 9 and i + 1 stays inside the
    // table. A value of 0.25 gives position 2.5 and i = 2, hence 1.5 + 0.3 * 0.5 = 1.65.
    const auto i = static_cast<std::size_t>(position);
    return kDrives[i] + (kDrives[i + 1] - kDrives[i]) * (position - static_cast<float>(i));
}

void DistortionScreen::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    mValue = GetParameterController(static_cast<int>(GetParamIdFromIdx(0)))->GetValue();
    repaint();
}

void DistortionScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mMargin = 3.0f * GetCurrentDrawable().GetScaleFactor();
}

void DistortionScreen::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float m = mMargin;
    g.setColour(GetCurrentDrawable().GetBackground().GetColour());
    const float pw = (w - m) / 2.0f;
    const float ph = (h - m) / 2.0f;
    for (const juce::Point<float> at : {juce::Point<float>(0.0f, 0.0f), {(w + m) / 2.0f, 0.0f},
                                        {(w + m) / 2.0f, (h + m) / 2.0f}, {0.0f, (h + m) / 2.0f}})
        g.fillRect(juce::Rectangle<float>(at.x, at.y, pw, ph));
    if (getWidth() <= 0)
        return;
    const float drive = GetDrive();
    // Screen y grows downwards, so the curve starts near the bottom left and rises to the right.
    // With h = 103 and m = 3, k is 50 and the curve crosses half the width at y = 53.
    const float k = 0.5f * (h - std::trunc(m));
    juce::Path curve;
    curve.startNewSubPath(0.0f, (std::tanh(drive) + 1.0f) * k + m);
    for (int i = 1; i < getWidth(); ++i)
        curve.lineTo(static_cast<float>(i), (std::tanh((1.0f - static_cast<float>(i) * 2.0f / w) * drive) + 1.0f) * k + m);
    g.setColour(GetCurrentDrawable().GetForeground().GetColour());
    g.strokePath(curve, juce::PathStrokeType(m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
