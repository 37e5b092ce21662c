/*
 * Shows a waveform shape from two parameters. OnParamValueChanged finds a parameter's title by its
 * id, stores the value as shape index or phase and asks for a repaint; PaintBackground then has
 * Samples compute one value per pixel column, scales them to the height, and strokes and fills one
 * path through them. The line width follows the height relative to the one recorded when the
 * children were loaded.
 */
#include "Widgets/Visualizers/WaveformDisplay.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

WaveformDisplay::WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                                 const Look& look)
    : SmartComponent(name), IViewControlled(generator, ids, this), mLook(look)
{
    if (ids.size() != titles.size())
        throw CException("The lists of param id and param name must have the same size", "widgets/WaveformDisplay",
                         __LINE__);
    // The size check above makes titles[i] valid; an id given twice keeps its later title.
    for (std::size_t i = 0; i < ids.size(); ++i)
        mTitles[ids[i]] = titles[i];
}

std::unique_ptr<WaveformDisplay> WaveformDisplay::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const NodeAttributes a(element, shared);
    Look look;
    look.mWave = a.Colour("wave-color").value_or(look.mWave);
    look.mCentred = a.Bool("centered", true);
    look.mAxis = a.Colour("axis-color").value_or(look.mAxis);
    return std::make_unique<WaveformDisplay>(name, parameters.mGenerator, parameters.mParamIds, parameters.mParamNames,
                                             look);
}

void WaveformDisplay::OnParamValueChanged(std::uint32_t paramId)
{
    // A change of a parameter the display does not know is no reason to end the program.
    const auto title = mTitles.find(paramId);
    if (title == mTitles.end())
        return;
    const float value = GetParameterController(static_cast<int>(paramId))->GetValue();
    // Values 0 to 1 pick shapes 0 to 4 by truncation: 0.25 gives 1, 0.99 gives 3 and 1 gives 4.
    // The clamp comes before the cast because converting a float outside int's range is undefined,
    // and -1 stands for no shape.
    if (title->second == "WaveForm")
        mWave = std::isfinite(value) ? static_cast<int>(std::clamp(value * 4.0f, -8.0f, 8.0f)) : -1;
    else if (title->second == "Phase")
        mPhase = std::isfinite(value) ? value : 0.0f;
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    SmartComponent::LayoutChildren();
}

std::vector<float> WaveformDisplay::Samples(int wave, float phase, bool centred, int width)
{
    std::vector<float> v;
    if (wave < 0 || wave > 4 || width <= 0)
        return v;
    v.resize(static_cast<std::size_t>(width));
    const float step = 1.0f / static_cast<float>(width);
    // Centred moves the ramps by half a cycle, so at phase 0 they start at 0 instead of at an end;
    // uncentred moves the triangle and the square instead, so the triangle starts at 1 instead of
    // -1.
    const float half = centred ? 0.0f : 0.5f;
    const float ramp = centred ? 0.5f : 0.0f;
    for (int i = 0; i < width; ++i)
    {
        const float p = static_cast<float>(i) * step + phase;
        float& out = v[static_cast<std::size_t>(i)];
        switch (wave)
        {
        case 0:
            out = std::sin((centred ? 6.2831855f : -6.2831855f) * p);
            break;
        case 1:
        {
            const float t = std::fmod(p + half, 1.0f);
            out = t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
            break;
        }
        case 2:
            out = 2.0f * std::fmod(p + ramp, 1.0f) - 1.0f;
            break;
        case 3:
            out = 1.0f - 2.0f * std::fmod(p + ramp, 1.0f);
            break;
        default:
            out = std::fmod(p + half, 1.0f) < 0.5f ? 1.0f : -1.0f;
            break;
        }
    }
    return v;
}

void WaveformDisplay::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Before the tree is loaded there is no reference: the line keeps its designed width.
    const float s = mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    SmartComponent::PaintBackground(g);
    const juce::Graphics::ScopedSaveState keep(g);
    g.setColour(mLook.mAxis);
    if (w > 0)
        g.fillRect(0.0f, static_cast<float>(h / 2), static_cast<float>(w), 1.0f);
    if (mLook.mCentred && h > 0)
        g.fillRect(static_cast<float>(w / 2), 0.0f, 1.0f, static_cast<float>(h));
    const std::vector<float> v = Samples(mWave, mPhase, mLook.mCentred, w);
    if (v.empty())
        return;
    // Starts at 1, so ordinary curves are not stretched. fmod keeps the sign of a negative phase,
    // which can push values past -1..1 (a triangle at t = -0.5 gives -3); dividing by n brings
    // them back into the height.
    float n = 1.0f;
    for (const float x : v)
        n = std::max(n, std::fabs(x));
    // With h = 110, half is 50: -1 lands at y 5, 0 at 55 and 1 at 105, so 5 pixels stay free above
    // and below.
    const float half = (static_cast<float>(h) - 10.0f) * 0.5f;
    auto y = [&](float value) { return 5.0f + std::trunc(half * value / n + half); };
    juce::Path path;
    path.startNewSubPath(-100.0f, static_cast<float>(h));
    path.lineTo(-50.0f, y(v[0]));
    for (int i = 0; i < w; ++i)
        path.lineTo(static_cast<float>(i), y(v[static_cast<std::size_t>(i)]));
    // Stroked before the path is taken down to the bottom right corner, so that closing edge gets
    // no glow; the fill needs it to enclose the area under the curve.
    LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, path, mLook.mWave, 6.0f * s, 32.0f * s);
    path.lineTo(static_cast<float>(w), static_cast<float>(h));
    g.setColour(mLook.mWave.withAlpha(static_cast<std::uint8_t>(0x26)));
    g.fillPath(path);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
