/*
 * Turns the time ruler's axis into one of steps grouped in bars and beats, so the maximum time is
 * the number of steps. Create reads the node and picks one of three kinds: a fixed resolution, one
 * chosen by a parameter, or one where a parameter switches between steps and plain time.
 * ComputeLevels works out from the width, the step count and the resolution which levels of lines
 * and labels fit. PaintSteps then walks the steps inside the clip, asks StepLevel for the level of
 * each and draws what the flags of that level allow, with StepLabel supplying the text.
 */
#include "Widgets/Visualizers/SyncedTimeRuler.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/Widgets/Visualizers/SyncedTimeRuler";
// A line a step: longer rulers would be drawn a million times a paint.
constexpr int kMaxLength = 1 << 20;

bool KnownResolution(int r)
{
    return std::find(SyncedTimeRuler::kResolutions.begin(), SyncedTimeRuler::kResolutions.end(), r) !=
           SyncedTimeRuler::kResolutions.end();
}

// The alpha of the line below the band, by level.
constexpr std::array<std::uint8_t, 5> kLowerAlpha{128, 102, 76, 64, 51};

} // namespace

// The length is passed on both as the maximum time and as the zoom limit: at a zoom equal to the
// length, one step is as wide as the visible window.
SyncedTimeRuler::SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                 int length)
    : TimeRuler(name, static_cast<float>(length), rulerHeight, defaultZoom), mResolution(resolution), mLength(length)
{
    SetMaxZoom(length);
}

std::unique_ptr<TimeRuler> SyncedTimeRuler::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    if (!a.Has("ruler_height"))
        throw CException("Time Ruler - undefined ruler height", kSource, __LINE__);
    const int height = a.Int("ruler_height", 0);
    if (!a.Has("length"))
        throw CException("Synced Time Ruler - undefined length", kSource, __LINE__);
    const double length = a.Number("length", 0.0);
    // Written as a negated range so that NaN, which fails both comparisons, is rejected as well.
    if (!(length >= 0.0 && length <= kMaxLength))
        throw CException(name + ": a synced ruler's length must lie within 0.." + std::to_string(kMaxLength), kSource,
                         __LINE__);
    // A fraction is dropped: 64.9 gives 64 steps.
    const int steps = static_cast<int>(length);
    const bool bound = a.Node().first_attribute("param") != nullptr || a.Node().first_node("multiple_params") != nullptr;
    const auto zoom = static_cast<float>(a.Number("default_zoom", 1.0));
    std::unique_ptr<SyncedTimeRuler> ruler;
    const DeclarativeUI::SParameterAttribute parameters =
        bound ? DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param")
              : DeclarativeUI::SParameterAttribute{};
    // An empty id list means a single parameter, held in mParamId. Its step picks the resolution,
    // so the "resolution" attribute is not read on this path.
    if (bound && parameters.mParamIds.empty())
    {
        auto controlled = std::make_unique<SyncedTimeRulerControlled>(name, height, zoom, steps, parameters.mGenerator,
                                                                      parameters.mParamId);
        // The constructor starts at resolution 32. This call brings in the parameter's current
        // step, and with it the step count, before the ruler is handed out.
        controlled->OnParamValueChanged(parameters.mParamId);
        ruler = std::move(controlled);
    }
    else
    {
        if (!a.Has("resolution"))
            throw CException("Synced Time Ruler - undefined resolution", kSource, __LINE__);
        // The step arithmetic divides by a quarter of it.
        const int resolution = a.Int("resolution", 0);
        if (!KnownResolution(resolution))
            throw CException(name + ": a synced ruler's resolution is 4, 6, 8, 12, 16, 24 or 32, not " +
                                 std::to_string(resolution),
                             kSource, __LINE__);
        if (bound)
            ruler = std::make_unique<SyncableTimeRuler>(name, height, zoom, resolution, steps, parameters.mGenerator,
                                                        parameters.mParamIds);
        else
            ruler = std::make_unique<SyncedTimeRuler>(name, height, zoom, resolution, steps);
    }
    ruler->ReadCommonAttributes(a);
    // Applied after construction, because the constructors and the call above set zoom limits of
    // their own.
    if (a.Has("max-synced-zoom"))
        ruler->SetMaxZoom(std::atoi(a.Text("max-synced-zoom").c_str()));
    return ruler;
}

// Sorts a step by its place in the bar. The resolution must be at least 4, or the quarter q is 0
// and the modulo by it is undefined. At 16, step 32 is level 0, step 36 (r 4, q 4) is level 1 and
// step 38 (r 6) is level 3.
int SyncedTimeRuler::StepLevel(int resolution, int step)
{
    const int r = step % resolution;
    if (r == 0)
        return 0;
    const int q = resolution / 4;
    if (r % q == 0)
        return 1;
    // This return must come before the split below: at 8, q is 2 and s would be 2 / 4 = 0, a
    // modulo by zero.
    if (resolution == 6 || resolution == 8)
        return 2;
    // At 24 and 32, s is 2, so every second step inside a beat is level 3 and the ones between are
    // level 4. At 12 and 16, s is 1 and all steps inside a beat are level 3.
    const int s = q / (resolution % 3 == 0 ? 3 : 4);
    return (r % q) % s == 0 ? 3 : 4;
}

// Bars, beats and sub-steps count from 1. At 16, step 22 lies in bar 2 with r 6, so beat 6 / 4 + 1
// = 2 and g 2, which gives "2.2.3". An unknown resolution gives empty text before anything is
// divided.
std::string SyncedTimeRuler::StepLabel(int resolution, int step)
{
    if (!KnownResolution(resolution))
        return {};
    const std::string bar = std::to_string(static_cast<int>(std::floor(static_cast<float>(step) /
                                                                       static_cast<float>(resolution))) + 1);
    const int r = step % resolution;
    switch (resolution)
    {
    case 4:
        return r == 0 ? bar : bar + "." + std::to_string(r + 1);
    case 6:
        return r == 0 ? bar : std::string();
    case 8:
        return r == 0 ? bar : (r % 2 != 0 ? std::string() : bar + "." + std::to_string(r / 2 + 1));
    default:
        break;
    }
    if (r == 0)
        return bar;
    const int q = resolution / 4;
    std::string text = bar + "." + std::to_string(r / q + 1);
    const int g = r % q;
    if (g == 0)
        return text;
    if (resolution == 12 || resolution == 16)
        return text + "." + std::to_string(g + 1);
    // At 24 and 32 the sub-steps are numbered in pairs: at 32, step 42 (r 10, g 2) reads "2.2.2"
    // and step 43 has no text.
    return g % 2 != 0 ? std::string() : text + "." + std::to_string(g / 2 + 1);
}

// Fills the two flag arrays that PaintSteps reads. Labels and lines are judged separately, each
// from the coarsest level down, by comparing the width that all marks of a level would take with a
// share of the ruler's whole width, zoomed part included. An unknown resolution leaves the former
// flags as they are.
void SyncedTimeRuler::ComputeLevels()
{
    const auto w = static_cast<float>(getWidth());
    const int n = static_cast<int>(GetMaxTime());
    const int r = mResolution;
    if (!KnownResolution(r))
        return;
    const int bars = n / r;
    // Whole beats of the unfinished last bar plus four for each full bar: 40 steps at 16 give
    // floor(8 / 4) + 4 * 2 = 10.
    const int beats = static_cast<int>(std::floor(static_cast<float>(n % r) / (static_cast<float>(r) * 0.25f))) + 4 * bars;
    // How many steps carry a sub-step mark: all at 12 and 16, every second one at 24 and 32. It is
    // 0 at 4, 6 and 8, where level 3 then passes its test but StepLevel does not return it.
    const int count = (r == 12 || r == 16) ? n : ((r == 24 || r == 32) ? n / 2 : 0);
    const juce::Font font = GetTextPart().GetFont();
    const auto wA = static_cast<float>(static_cast<int>(std::ceil(font.getStringWidthFloat("XX.X"))));
    const auto wB = static_cast<float>(static_cast<int>(std::ceil(font.getStringWidthFloat("X.X.X"))));
    const auto fits = [](float total, float room) { return total <= room; };
    const bool sixOrEight = r == 6 || r == 8;
    const bool fine = r == 24 || r == 32;

    mLabelLevels = {};
    // The returns keep the levels nested: once a level does not fit, the finer ones stay false
    // from the reset above. With labels 30 wide on a ruler of 400, 8 bars need 240 of 340 and fit,
    // while their 32 beats need 960 of 120 and do not.
    [&] {
        if (!(mLabelLevels[0] = fits(static_cast<float>(bars) * wA, 0.85f * w)))
            return;
        if (!(mLabelLevels[1] = fits(static_cast<float>(beats) * wA, 0.3f * w)))
            return;
        if (sixOrEight && (mLabelLevels[2] = fits(GetMaxTime() * wA, 0.3f * w)))
            return;
        if (!(mLabelLevels[3] = fits(static_cast<float>(count) * wB, 0.3f * w)))
            return;
        mLabelLevels[4] = fine && fits(GetMaxTime() * wB, 0.3f * w);
    }();

    mTickLevels = {true, false, false, false, false};
    const float room = 0.7f * w;
    // The same descent for lines, at 30 pixels a line within 70% of the width. Level 0 is not
    // tested, so bar lines are drawn at any width.
    [&] {
        if (!(mTickLevels[1] = fits(static_cast<float>(beats) * 30.0f, room)))
            return;
        if (sixOrEight && (mTickLevels[2] = fits(static_cast<float>(n) * 30.0f, room)))
            return;
        if (!(mTickLevels[3] = fits(static_cast<float>(count) * 30.0f, room)))
            return;
        mTickLevels[4] = fine && fits(static_cast<float>(n) * 30.0f, room);
    }();
}

void SyncedTimeRuler::LayoutChildren()
{
    TimeRuler::LayoutChildren();
    // Runs after the base layout, which may resize the ruler to its zoomed width; measured
    // earlier, the levels would be those of the old width.
    ComputeLevels();
}

void SyncedTimeRuler::PaintBackground(juce::Graphics& g)
{
    PaintSteps(g);
}

void SyncedTimeRuler::PaintSteps(juce::Graphics& g)
{
    const int band = PaintBand(g);
    const float maxTime = GetMaxTime();
    // Keeps the division by maxTime below from dividing by zero.
    if (!(maxTime > 0.0f) || !KnownResolution(mResolution))
        return;
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    const int labelWidth = static_cast<int>(std::max(std::ceil(font.getStringWidthFloat("XX.X")),
                                                     std::ceil(font.getStringWidthFloat("X.X.X"))));
    const float px = static_cast<float>(getWidth()) / maxTime;
    const int h = getHeight();
    const juce::Colour line = LineColour();
    const juce::Colour text = TextColour();
    // The labels keep 10 pixels of the display off their lines, whatever the display's density.
    const DeclarativeUI::NorvaneContext* context = GetRenderContext();
    const float labelOffset = 10.0f * (context != nullptr ? context->mRenderScale.load() : 1.0f);
    // Only the steps the clip shows (and the label reaching into it from the left).
    const juce::Rectangle<int> clip = g.getClipBounds();
    // With steps 20 pixels wide, a clip from 400, labels 40 wide and an offset of 10, this is 350
    // / 20 = 17: the label of step 17 can still reach into the clip.
    const int first =
        std::max(0, static_cast<int>((static_cast<float>(clip.getX() - labelWidth) - labelOffset) / px));
    // The extra step covers rounding at the right edge; the loops test maxTime once more, so no
    // step at or past the end is drawn.
    const int last = static_cast<int>(std::min(maxTime, std::ceil(static_cast<float>(clip.getRight()) / px) + 1.0f));
    for (int i = first; i < last && static_cast<float>(i) < maxTime; ++i)
    {
        const int level = StepLevel(mResolution, i);
        if (!mTickLevels[static_cast<std::size_t>(level)])
            continue;
        const int x = static_cast<int>(static_cast<float>(i) * px);
        g.setColour(line);
        if (h > 0)
            g.fillRect(x, 0, 1, h);
        g.setColour(line.withAlpha(kLowerAlpha[static_cast<std::size_t>(level)]));
        if (band < h)
            g.fillRect(x, band, 1, h - band);
    }
    g.setColour(text);
    // Labels get a loop of their own so that no later step's line is drawn over a label.
    for (int i = first; i < last && static_cast<float>(i) < maxTime; ++i)
    {
        const int level = StepLevel(mResolution, i);
        // The fallback when bar numbers do not fit: at 16, steps 0, 64 and 128 still show 1, 5 and
        // 9.
        const bool everyFourthBar = level == 0 && i % (4 * mResolution) == 0 && !mLabelLevels[0];
        if (!mLabelLevels[static_cast<std::size_t>(level)] && !everyFourthBar)
            continue;
        const int x = static_cast<int>(labelOffset + static_cast<float>(i) * px);
        g.drawFittedText(StepLabel(mResolution, i), x, 0, labelWidth, band / 2, juce::Justification::centredLeft, 1);
    }
}

// 32 is the first entry of kResolutions. The length counts thirty-seconds of a bar, so at this
// resolution the step count equals the length.
SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom,
                                                     int length, DeclarativeUI::IParameterControllerGenerator* generator,
                                                     std::uint32_t paramId)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, 32, length), IViewControlled(generator, {paramId}, this)
{
}

// Without a controller the ruler keeps its present resolution, length and levels.
void SyncedTimeRulerControlled::OnParamValueChanged(std::uint32_t paramId)
{
    const DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    if (controller == nullptr)
        return;
    // A parameter with more steps than resolutions stays at the coarsest.
    const auto index = static_cast<std::size_t>(
        std::clamp(controller->GetDiscreteIndex(), 0, static_cast<int>(kResolutions.size()) - 1));
    // The order matters: the step count is worked out from the new resolution, and ComputeLevels
    // reads both.
    SetResolution(kResolutions[index]);
    SetMaxZoom(32);
    // The length in bars stays the same while the steps change size: 128 thirty-seconds at
    // resolution 12 give 12 * 128 / 32 = 48 steps, still four bars. A remainder is dropped.
    SetMaxTime(static_cast<float>(GetResolution() * GetLength() / 32));
    ComputeLevels();
    repaint();
}

// Starts unsynced, and Create does not read the parameter for this kind, so plain time is shown
// until OnParamValueChanged reports a step other than 0.
SyncableTimeRuler::SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution,
                                     int length, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids)
    : SyncedTimeRuler(name, rulerHeight, defaultZoom, resolution, length), IViewControlled(generator, ids, this),
      mFirstId(ids.empty() ? DeclarativeUI::SParameterAttribute::kNoParam : ids.front())
{
}

void SyncableTimeRuler::OnParamValueChanged(std::uint32_t paramId)
{
    // Changes of the other listed parameters do not touch the switch.
    if (paramId != mFirstId)
        return;
    const DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    // A controller that cannot be found counts as off.
    mSynced = controller != nullptr && controller->GetDiscreteIndex() != 0;
    repaint();
}

void SyncableTimeRuler::PaintBackground(juce::Graphics& g)
{
    // The else branch names TimeRuler because the direct base's version would paint steps as well.
    if (mSynced)
        PaintSteps(g);
    else
        TimeRuler::PaintBackground(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
