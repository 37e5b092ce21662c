/*
 * Turns a fader's painted value into a randomised position and draws it, either as a band and
 * marker behind the ordinary handle or as the handle itself. OnParamValueChanged caches amount,
 * deviation and lock; painting and tooltip text work from those members, with GetDeviationOffset
 * giving the offset and Snapped or the octave rounding placing the result on a step. SetAttributes
 * must run first, as it finds the three parameters and fills the cache.
 */
#include "Widgets/Sliders/features/WithFaderRandom.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Cuts 0..1 into equal slots: with 5 steps, 0.5 gives 2, and 1.0 gives 5 until the clamp makes it
// 4. Fewer than one step returns early, because std::clamp needs a lower bound no greater than the
// upper.
int StepOf(float position, int steps)
{
    return steps < 1 ? 0 : std::clamp(static_cast<int>(position * static_cast<float>(steps)), 0, steps - 1);
}

} // namespace

// ---------------------------------------------------------------- WithFaderRandom

void WithFaderRandom::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                    DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    // Must come first: mFaderColor belongs to the base and serves below as the fallback for the
    // marker colour, at about 30% alpha.
    WithFader::SetAttributes(node, name, shared, parameters);
    mRandAmountIndex = FindParamTitle(parameters, "rand-amount");
    mDeviationIndex = FindParamTitle(parameters, "deviation");
    mRandLockIndex = FindParamTitle(parameters, "rand-lock");
    const SliderAttributeReader reader(node, shared);
    mRandColor = reader.Colour("rand-color", mRandColor);
    mRandFaderColor = reader.Colour("rand-fader-color", mFaderColor.withAlpha(static_cast<juce::uint8>(0x4C)));
    // Lasts only while no rand-amount parameter can be read: the loop at the end overwrites it.
    mRandAmount = reader.Float("rand-default-value", mRandAmount);
    mTriangleRandom = reader.Bool("triangle-random", mTriangleRandom);
    mShowRandomBackground = reader.Bool("show-random-background", mShowRandomBackground);
    mScaledRandAmount = reader.Bool("scaled-rand-amount", mScaledRandAmount);
    GetSlider().CreateSlot<void(int)>("ShowRandomBackground", [this](int on) {
        mShowRandomBackground = on > 0;
        GetSlider().repaint();
    });
    // The editor announces only the first parameter when it opens: read the three now.
    for (const int index : {mRandAmountIndex, mDeviationIndex, mRandLockIndex})
        if (index != -1)
            OnParamValueChanged(static_cast<std::uint32_t>(ParamIdAt(GetSlider(), index)));
}

// Caches the value under the first bound id that matches. The deviation is stretched from 0..1 to
// -1..1, so 0.5 becomes 0 and 0.75 becomes 0.5. Other ids return before the repaint.
void WithFaderRandom::OnParamValueChanged(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    const int id = static_cast<int>(paramId);
    if (id == -1 || slider.ControllerOf(id) == nullptr)
        return;
    const float v = slider.GetSliderValue(id);
    if (mRandAmountIndex != -1 && id == ParamIdAt(slider, mRandAmountIndex))
        mRandAmount = v;
    else if (mDeviationIndex != -1 && id == ParamIdAt(slider, mDeviationIndex))
        mDeviation = 2.0f * v - 1.0f;
    else if (mRandLockIndex != -1 && id == ParamIdAt(slider, mRandLockIndex))
        mRandLocked = v > 0.5f;
    else
        return;
    slider.repaint();
}

// Plain mode returns the deviation as it is. Triangular mode feeds it, as u in 0..1, through the
// inverse of a triangular distribution running from a to b with its peak at 0. With v 0.5 and
// amount 0.4 these are -0.2 and 0.2, and deviation 0.5 gives u 0.75 and an offset of about 0.059.
float WithFaderRandom::GetDeviationOffset(float v) const
{
    if (!mTriangleRandom)
        return mDeviation;
    // No amount, no range: the inverse below would divide by its zero width.
    if (mRandAmount <= 0.0f)
        return 0.0f;
    const float a = -v * mRandAmount;
    const float b = (1.0f - v) * mRandAmount;
    const float u = 0.5f * mDeviation + 0.5f;
    if (b - a <= 0.0f)
        return 0.0f;
    if (-a / (b - a) > u)
        return a + std::sqrt(u * -a * (b - a));
    return b - std::sqrt((0.5f - 0.5f * mDeviation) * b * (b - a));
}

// The n equal slots map to values from 0 to 1 inclusive, hence the division by n - 1: with 5
// steps, 0.3 falls in slot 1 and becomes 0.25. A single step would divide by zero and returns 0.
float WithFaderRandom::Snapped(int paramId, float position) const
{
    const auto* controller = GetSlider().ControllerOf(paramId);
    if (controller == nullptr || !controller->IsDiscrete())
        return position;
    const int n = controller->GetNbDiscreteValues();
    if (n - 1 <= 0)
        return 0.0f;
    return static_cast<float>(StepOf(position, n)) / static_cast<float>(n - 1);
}

// The handle is painted last to end on top. A rand-color of zero, no amount or the lock leaves out
// the marker as well as the band.
void WithFaderRandom::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    if (mRandColor.getARGB() != 0 && mRandAmount > 0.0f && !mRandLocked)
    {
        const float v = PaintedValue();
        const float t = mFaderSize * slider.GetHeightRatio();
        if (mShowRandomBackground)
        {
            // Clamped to the track: v 0.9 with amount 0.2 gives a band from 0.7 to 1.0.
            const auto low = slider.GetThumbBounds(std::clamp(v - mRandAmount, 0.0f, 1.0f), t);
            const auto high = slider.GetThumbBounds(std::clamp(v + mRandAmount, 0.0f, 1.0f), t);
            g.setColour(mRandColor);
            g.fillRect(juce::Rectangle<float>(low.getX(), high.getY(), low.getWidth(), low.getBottom() - high.getY()));
        }
        float d = GetDeviationOffset(v);
        if (mScaledRandAmount)
            d *= mRandAmount;
        const float generated = Snapped(PaintedParamId(), std::clamp(v + d, 0.0f, 1.0f));
        const auto r = slider.GetThumbBounds(generated, t);
        // Supplies only the marker's size; its centre comes from the full-size thumb, so it lines
        // up with the middle of a handle at that value.
        const auto s = slider.GetThumbBounds(generated, 2.0f);
        g.setColour(mRandFaderColor);
        g.fillRect(juce::Rectangle<float>(s.getWidth(), s.getHeight()).withCentre(r.getCentre()));
    }
    WithFader::Paint(g);
}

// ---------------------------------------------------------------- WithFaderRandomAndTooltip

void WithFaderRandomAndTooltip::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                              DeclarativeUI::SShared& shared,
                                              const DeclarativeUI::SParameterAttribute& parameters)
{
    const SliderAttributeReader reader(node, shared);
    mIsOctave = reader.Bool("is-octave", mIsOctave);
    WithFaderRandom::SetAttributes(node, name, shared, parameters);
    mDiscreteColors.clear();
    const std::string colours = reader.Text("discrete-colors", "");
    for (const juce::String& word : juce::StringArray::fromTokens(juce::String(colours), ",", ""))
        if (word.trim().isNotEmpty())
            mDiscreteColors.push_back(SlotColour(word.trim().trimCharactersAtStart("#").toStdString()));
    mOffColor = reader.Colour("off-color", mOffColor);
    ISlider& slider = GetSlider();
    if (mDeviationIndex != -1)
        slider.CreateSlot<void()>("ResetDeviation", [this] { ResetDeviation(); });
    // The slot exists only with an off colour, so without one mIsOff stays false and ColourAt
    // cannot return the unset colour.
    if (mOffColor.getARGB() != kUnsetColour)
        slider.CreateSlot<void(int)>("SetOff", [this](int off) { mIsOff = off == 1; });
}

// OnParamValueChanged turns 0.5 into a deviation of 0.
void WithFaderRandomAndTooltip::ResetDeviation()
{
    ISlider& slider = GetSlider();
    const int id = ParamIdAt(slider, mDeviationIndex);
    if (slider.ControllerOf(id) != nullptr)
        slider.SetValueAsOneGesture(id, 0.5f);
}

// The octave cast truncates towards zero, which makes the middle step the widest: g 0.3 gives
// -0.8, then 0, and returns 0.5, while g 0.8 gives 1.2, then 1, and returns 0.75.
float WithFaderRandomAndTooltip::GetGeneratedPosition() const
{
    const float v = PaintedValue();
    const float g = std::clamp(v + mRandAmount * GetDeviationOffset(v), 0.0f, 1.0f);
    if (mIsOctave)
        return static_cast<float>(static_cast<int>(4.0f * g - 2.0f) + 2) * 0.25f;
    return Snapped(PaintedParamId(), g);
}

// The off state wins over the step colours. Steps past the end of discrete-colors keep base: three
// colours on five steps leave the last two in it.
juce::Colour WithFaderRandomAndTooltip::ColourAt(int paramId, float position, juce::Colour base) const
{
    if (mIsOff)
        return mOffColor;
    const auto* controller = GetSlider().ControllerOf(paramId);
    if (controller == nullptr || !controller->IsDiscrete())
        return base;
    const int i = StepOf(position, controller->GetNbDiscreteValues());
    return i < static_cast<int>(mDiscreteColors.size()) ? mDiscreteColors[static_cast<std::size_t>(i)] : base;
}

// Does not call WithFaderRandom::Paint, so band and marker do not appear. The lock swaps the
// roles: the handle goes to the real value and the faint box, at 20% alpha, to the generated one.
void WithFaderRandomAndTooltip::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const int p = PaintedParamId();
    const float t = mFaderSize * (Grows() ? mHoverSizeRatio : 1.0f) * slider.GetHeightRatio();
    const juce::Colour base = ShapeColour();
    const float v = PaintedValue();
    const float generated = GetGeneratedPosition();
    const float handle = mRandLocked ? v : generated;
    const float ghost = mRandLocked ? generated : v;
    PaintShape(g, slider.GetThumbBounds(handle, t), ColourAt(p, handle, base));
    g.setColour(ColourAt(p, ghost, base).withAlpha(static_cast<juce::uint8>(0x33)));
    g.fillRect(slider.GetThumbBounds(ghost, t));
}

// Returns text only if the generated value lies on another step than v or, for continuous
// parameters, more than 0.01 away. Octave steps are shown as -2 to 2, others counted from 1, while
// gi is the 0-based step. In octave mode with 5 steps, g 0.8 and v 0.5 are steps 3 and 2, and the
// text shows 1.
std::string WithFaderRandomAndTooltip::GetGeneratedText() const
{
    if (mRandLocked)
        return "";
    const ISlider& slider = GetSlider();
    const int p = PaintedParamId();
    const float v = PaintedValue();
    const float g = std::clamp(v + mRandAmount * GetDeviationOffset(v), 0.0f, 1.0f);
    const auto* controller = slider.ControllerOf(p);
    if (controller != nullptr && controller->IsDiscrete())
    {
        const int n = controller->GetNbDiscreteValues();
        int shown = 0;
        int gi = 0;
        if (mIsOctave)
        {
            shown = static_cast<int>(4.0f * g - 2.0f);
            gi = shown + 2;
        }
        else
        {
            gi = StepOf(g, n);
            shown = gi + 1;
        }
        return gi != StepOf(v, n) ? "Generated: " + std::to_string(shown) + " / Initial: @" : "";
    }
    if (std::fabs(g - v) <= 0.01f)
        return "";
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << slider.GetMappingOf(-1).NormalizedToPlain(g);
    return "Generated: " + text.str() + " / Initial: @";
}

// The reset tests paramId before the base handler receives it by reference and may change it.
// Events on other parameters leave the deviation alone but still refresh the tooltip text.
bool WithFaderRandomAndTooltip::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    ISlider& slider = GetSlider();
    if ((kind == kMousePress || kind == kMouseRelease || kind == kMouseDrag) && mDeviationIndex != -1
        && paramId == PaintedParamId())
        ResetDeviation();
    slider.mTooltipTemplate = GetGeneratedText();
    return WithFader::HandleMouseEvent(kind, e, paramId);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
