/*
 * Draws a row of bars, one per parameter, and turns mouse strokes, slots and parameter changes
 * into bar heights. Edits mostly run from EditAt through SetBarValue, which applies locks and the
 * shift, to Write, which opens an edit gesture per bar and sets the parameter; Reset, FillBars and
 * the double click call Write directly. Parameter changes return through OnParamValueChanged into
 * mDisplayed, the heights that painting reads, or into mTargets while the opening animation runs.
 * Whoever calls Write must finish with EndStroke, inside an undo transaction, so that the gestures
 * close before it does.
 */
#include "Widgets/Sequencers/Histogram.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "Widgets/EditGesture.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/Histogram";

// The positive remainder: a shifted value stays inside 0..1.
float Wrap(float v)
{
    const float r = std::fmod(v, 1.0f);
    return r < 0.0f ? r + 1.0f : r;
}

// A missing attribute gives the fallback, but text that is not a number gives 0, as std::atoi
// does.
int IntAttribute(const rapidxml::xml_node<>& node, const char* name, int fallback)
{
    const rapidxml::xml_attribute<>* a = node.first_attribute(name);
    return a == nullptr ? fallback : std::atoi(a->value());
}

// Tells whether h is stop times a power of two, for h of 1 or more. With stop 3, 12 goes to 6 and
// 3 and passes, while 8 stops at 4 and fails.
bool Halves(int h, int stop)
{
    while (h % 2 == 0 && h >= 2 * stop)
        h /= 2;
    return h == stop;
}

} // namespace

// The count is checked first, since bars and ids share one index everywhere else. The vectors must
// have their size before SetRestriction writes to mLocked.
Histogram::Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, Options options)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mOptions(options)
{
    if (options.barCount < 0 || static_cast<std::size_t>(options.barCount) != ids.size())
        throw CException("Histogram: The number of bars is different from the number of parameters", kSource,
                         __LINE__);
    mZeroLevel = options.isSigned ? 0.5f : 0.0f;
    const auto n = static_cast<std::size_t>(options.barCount);
    mDisplayed.assign(n, mZeroLevel);
    mDragCopy.assign(n, mZeroLevel);
    mTargets.assign(n, mZeroLevel);
    mLocked.assign(n, false);
    SetRestriction(0);
}

// A stroke may still be open when the widget goes away; its gestures and transaction are closed
// here.
Histogram::~Histogram()
{
    stopTimer();
    EndStroke();
}

std::unique_ptr<Histogram> Histogram::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Options options;
    options.isSigned = IntAttribute(node, "signed", 0) == 1;
    options.feedbackMode = IntAttribute(node, "feedback-mode", 0) == 1;
    options.barCount = IntAttribute(node, "bars-count", 16);
    if (const rapidxml::xml_attribute<>* shift = node.first_attribute("shift"))
    {
        // Text with no leading number leaves end at the start and is refused, as are infinity and
        // NaN. Trailing text after a number is accepted.
        char* end = nullptr;
        options.shift = std::strtof(shift->value(), &end);
        if (end == shift->value() || !std::isfinite(options.shift))
            throw CException(name + ": shift " + shift->value() + " is not a number", kSource, __LINE__);
    }
    auto histogram = std::make_unique<Histogram>(name, parameters.mGenerator, parameters.mParamIds, options);
    if (const rapidxml::xml_attribute<>* word = node.first_attribute("tooltip-text"))
        histogram->SetLabelWord(word->value());
    return histogram;
}

bool Histogram::RegisterSignalImpl(const std::string& name)
{
    if (name != "AnimationTriggered")
        return SmartComponent::RegisterSignalImpl(name);
    if (auto* signal = CreateSignal<void()>(name))
        mAnimationTriggered = signal;
    return true;
}

// The slots fill bars by index, where bar i stands for harmonic i + 1. The sawtooth gives 1, 1/2,
// 1/3 and so on.
bool Histogram::RegisterSlotImpl(const std::string& name)
{
    // The slot outlives this call, so name and function are captured by value. The name also
    // serves as the undo text.
    const auto fill = [this](const std::string& slot, std::function<float(int)> value) {
        CreateSlot<void()>(slot, [this, slot, value] { FillBars(value, slot); });
    };
    if (name == "SwitchTool")
        CreateSlot<void(int)>(name, [this](int tool) { SetTool(tool); });
    else if (name == "SwitchRestriction")
        CreateSlot<void(int)>(name, [this](int mode) { SetRestriction(mode); });
    else if (name == "Reset")
        CreateSlot<void()>(name, [this] { Reset(); });
    else if (name == "Animate")
        CreateSlot<void()>(name, [this] { Animate(); });
    else if (name == "SineHarmonics")
        fill(name, [](int i) { return i == 0 ? 1.0f : 0.0f; });
    else if (name == "SawtoothHarmonics")
        fill(name, [](int i) { return 1.0f / static_cast<float>(i + 1); });
    else if (name == "TriangleHarmonics")
        fill(name, [](int i) {
            // Odd harmonics fall with the square of their number: bar 2 is harmonic 3 and gets
            // 1/9. Even harmonics stay at 0.
            const double h = i + 1;
            return i % 2 == 0 ? static_cast<float>(1.0 / (h * h)) : 0.0f;
        });
    else if (name == "SquareHarmonics")
        fill(name, [](int i) { return i % 2 == 0 ? 1.0f / static_cast<float>(i + 1) : 0.0f; });
    else if (name == "TrianglePhases")
        fill(name, [](int i) { return i % 4 == 2 ? 0.5f : 0.0f; });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// Does no range check: bar must be a valid index whose controller exists.
DeclarativeUI::IParameterController& Histogram::ControllerOf(int bar)
{
    return *GetParameterController(static_cast<int>(mIds[static_cast<std::size_t>(bar)]));
}

// Returns -1 when there are no bars or no width. Positions outside are clamped, so a drag past an
// edge keeps editing the outermost bar.
int Histogram::BarIndexAt(int x) const
{
    const int n = mOptions.barCount;
    const int w = getWidth();
    if (n <= 0 || w <= 0)
        return -1;
    const long long c = std::clamp(x, 0, w);
    // With 16 bars over 320 pixels, x = 50 is bar 2. At x = w the division yields n, one past the
    // last bar, hence the minimum; long long keeps the product from overflowing.
    return static_cast<int>(std::min<long long>(c * n / w, n - 1));
}

// The top edge is 1 and the bottom 0: at height 100, y = 25 gives 0.75. Without a height the bar's
// rest value is returned.
float Histogram::ValueAt(int y) const
{
    const int h = getHeight();
    if (h <= 0)
        return mZeroLevel;
    const int clamped = std::clamp(y, 0, h);
    return std::min(static_cast<float>(h - clamped) / static_cast<float>(h), 1.0f);
}

// Bars leave a pixel free on either side of their slot: 16 bars over 320 pixels have slots of 20,
// so bar 3 starts at x = 61 and is 18 wide.
juce::Rectangle<int> Histogram::BarBounds(int bar, float v) const
{
    const int h = getHeight();
    const float slot = static_cast<float>(getWidth()) / static_cast<float>(std::max(mOptions.barCount, 1));
    const int x = static_cast<int>(std::round(static_cast<float>(bar) * slot)) + 1;
    const int b = std::max(0, static_cast<int>(slot - 2.0f));
    if (!mOptions.isSigned)
    {
        const int top = std::max(0, static_cast<int>(static_cast<float>(h) * (1.0f - v)));
        return {x, top, b, h - top};
    }
    // Signed bars grow away from the middle. At height 100, 0.75 spans 25 pixels upwards and 0.25
    // spans 25 downwards, while 0.5 has no height and is skipped in painting.
    if (v >= 0.5f)
    {
        const int t = static_cast<int>(static_cast<float>(h) * (1.0f - v));
        return {x, t + 1, b, std::max(0, h / 2 - t)};
    }
    return {x, h / 2, b, static_cast<int>(static_cast<float>(h) * (0.5f - v))};
}

// The first write to a bar opens its gesture, and later writes in the same stroke reuse it, so a
// long drag makes one gesture per bar. It stays open until EndStroke. The lock and the shift are
// not looked at here.
void Histogram::Write(int bar, float normalized, bool readBack)
{
    const bool found = std::any_of(mGestures.begin(), mGestures.end(), [bar](const auto& g) { return g.first == bar; });
    if (!found)
        mGestures.emplace_back(bar, std::make_unique<EditGesture>(ControllerOf(bar)));
    SetParamValueById(static_cast<int>(mIds[static_cast<std::size_t>(bar)]), readBack,
                      std::clamp(normalized, 0.0f, 1.0f));
}

// Gestures end before mStroke is released, so they still lie within the undo transaction.
void Histogram::EndStroke()
{
    for (auto& gesture : mGestures)
        gesture.second.reset();
    mGestures.clear();
    mStroke.reset();
}

// Takes a height as drawn, not a parameter value. Bars out of range or locked are ignored, and NaN
// counts as the rest value.
void Histogram::SetBarValue(int bar, float value)
{
    if (bar < 0 || bar >= mOptions.barCount || mLocked[static_cast<std::size_t>(bar)])
        return;
    const float v = std::isnan(value) ? mZeroLevel : std::clamp(value, 0.0f, 1.0f);
    DeclarativeUI::IParameterController& controller = ControllerOf(bar);
    float& shown = mDisplayed[static_cast<std::size_t>(bar)];
    if (controller.IsDiscrete())
    {
        const int count = controller.GetNbDiscreteValues();
        // With 5 values, a height of 0.5 picks step int(2.5) = 2; a height of 1 would pick 5 and
        // is held at 4.
        const int k = count < 1 ? 0 : std::clamp(static_cast<int>(static_cast<float>(count) * v), 0, count - 1);
        // The index that shows as height k under the read rotation, so a written value never
        // leaves 0..1 whatever the count.
        const int index = mOptions.shift != 0.0f && count > 0 ? (k + count - count / 2) % count : k;
        Write(bar, count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f, true);
        return;
    }
    // The shift is added when writing and again when reading. With 0.5 that makes a full turn:
    // height 0.75 is written as 0.25 and shown as 0.75.
    const float w = mOptions.shift != 0.0f ? Wrap(v + mOptions.shift) : v;
    Write(bar, w, false);
    if (mOptions.shift == 0.0f)
        shown = w;
    else
    {
        const float d = Wrap(mOptions.shift + w);
        // After wrapping, the top and the bottom are the same number. A bar that was above its
        // rest value is taken to be at the top.
        shown = d == 0.0f && shown > mZeroLevel ? 1.0f : d;
    }
}

// Turns the parameter value into a drawn height, undoing the rotation SetBarValue applies to
// discrete values. Ids that belong to no bar are ignored.
void Histogram::OnParamValueChanged(std::uint32_t paramId)
{
    const auto it = std::find(mIds.begin(), mIds.end(), paramId);
    if (it == mIds.end())
        return;
    const auto i = static_cast<std::size_t>(it - mIds.begin());
    DeclarativeUI::IParameterController& controller = ControllerOf(static_cast<int>(i));
    const float p = controller.GetValue();
    float d = p;
    if (mOptions.shift != 0.0f)
    {
        if (controller.IsDiscrete())
        {
            const int count = controller.GetNbDiscreteValues();
            const int k = std::clamp(static_cast<int>(p * static_cast<float>(count)), 0, std::max(count - 1, 0));
            d = count > 1 ? static_cast<float>((k + count / 2) % count) / static_cast<float>(count - 1) : 0.0f;
        }
        else
        {
            d = Wrap(mOptions.shift + p);
            if (d == 0.0f && mDisplayed[i] > mZeroLevel)
                d = 1.0f;
        }
    }
    // During the animation the new height becomes a target, as the next tick would overwrite
    // mDisplayed. Resetting mFrame plays the rise again from the start for all bars.
    if (isTimerRunning())
    {
        mTargets[i] = d;
        mFrame = 0;
    }
    else
        mDisplayed[i] = d;
    repaint();
}

// Mode 1 leaves the odd harmonics editable, 2 the even ones, 3 the powers of two (1, 2, 4, 8) and
// 4 three times a power of two (3, 6, 12). Other modes unlock everything. Locks hold in
// SetBarValue, so Reset, FillBars and the double click reach locked bars as well.
void Histogram::SetRestriction(int mode)
{
    mRestriction = mode;
    for (int i = 0; i < mOptions.barCount; ++i)
    {
        const int h = i + 1;
        bool editable = true;
        switch (mode)
        {
        case 1: editable = h % 2 == 1; break;
        case 2: editable = h % 2 == 0; break;
        case 3: editable = Halves(h, 1); break;
        case 4: editable = Halves(h, 3); break;
        default: break;
        }
        mLocked[static_cast<std::size_t>(i)] = !editable;
    }
    repaint();
}

void Histogram::UpdateHoverText(int x)
{
    const int i = BarIndexAt(x);
    if (i < 0)
        return;
    DeclarativeUI::IParameterController& controller = ControllerOf(i);
    std::string value;
    const auto& names = controller.GetValueNames();
    const int j = controller.GetDiscreteIndex();
    // Uses the parameter's own value name if there is one for the index, otherwise the drawn
    // height with three decimals, as in "Harmonic 3 Level: 0.500".
    if (controller.IsDiscrete() && j >= 0 && static_cast<std::size_t>(j) < names.size())
        value = names[static_cast<std::size_t>(j)];
    else
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(mDisplayed[static_cast<std::size_t>(i)]));
        value = text;
    }
    mHoverText = "Harmonic " + std::to_string(i + 1) + " " + (mLabelWord.empty() ? "Level" : mLabelWord) + ": " + value;
    GetAttributesMap().GetAttributeAccessor("tooltip").setter(*this, DeclarativeUI::AttributeValue(mHoverText));
}

// Runs on the press and again on each drag event, with the anchor fixed at the press. Needs
// mAnchorBar and mAnchorValue to be set beforehand.
void Histogram::EditAt(int x, int y, juce::ModifierKeys mods)
{
    if (BarIndexAt(x) < 0 || getHeight() <= 0)
        return;
    int tool = mTool;
    // The keys are read anew on each event, so the tool can change during a stroke. Ctrl or the
    // right button comes before shift, and shift before alt.
    if (tool == kByModifiers)
        tool = mods.isCtrlDown() || mods.isRightButtonDown() ? kReset
               : mods.isShiftDown()                          ? kLine
               : mods.isAltDown()                            ? kScale
                                                             : kDraw;
    mCurrentBar = BarIndexAt(x);
    mCurrentValue = ValueAt(y);
    UpdateHoverText(x);
    // Sorts anchor and pointer by bar, with their values, so that lines and resets work in both
    // directions.
    const bool anchorFirst = mAnchorBar <= mCurrentBar;
    const int lo = anchorFirst ? mAnchorBar : mCurrentBar;
    const int hi = anchorFirst ? mCurrentBar : mAnchorBar;
    const float vLo = lo == hi ? mCurrentValue : (anchorFirst ? mAnchorValue : mCurrentValue);
    const float vHi = lo == hi ? mCurrentValue : (anchorFirst ? mCurrentValue : mAnchorValue);
    switch (tool)
    {
    case kDraw: SetBarValue(mCurrentBar, mCurrentValue); break;
    case kLine:
        // A line within one bar has no span to divide by. Otherwise the heights are interpolated:
        // from bar 2 at 0.2 to bar 6 at 0.6, bar 4 gets 0.4.
        if (lo == hi)
            SetBarValue(lo, mCurrentValue);
        else
            for (int j = 0; j <= hi - lo; ++j)
                SetBarValue(lo + j, vLo + static_cast<float>(j) * (vHi - vLo) / static_cast<float>(hi - lo));
        break;
    case kReset:
        for (int i = lo; i <= hi; ++i)
            SetBarValue(i, mZeroLevel);
        break;
    case kScale:
        // mDragged turns true after the first drag event has been handled, so the press and that
        // first event both just record the starting point.
        if (!mDragged)
        {
            mLastY = static_cast<float>(y);
            if (mButtonDown)
                mDragCopy = mDisplayed;
        }
        else
        {
            const float dy = mLastY - static_cast<float>(y);
            mLastY = static_cast<float>(y);
            for (int i = 0; i < mOptions.barCount; ++i)
            {
                // The copy is not clamped, so bars pushed past the top keep their proportions and
                // come back down together. At height 200, moving up 10 pixels takes 0.4 to 0.42.
                // Bars at the rest value stay there.
                float& c = mDragCopy[static_cast<std::size_t>(i)];
                if (c == mZeroLevel)
                    continue;
                c += c * dy / static_cast<float>(getHeight());
                SetBarValue(i, std::clamp(c, 0.0f, 1.0f));
            }
        }
        break;
    default: break;
    }
    // The text shows what was just drawn.
    UpdateHoverText(x);
    repaint();
}

void Histogram::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    DeclarativeUI::GuiBorder::Run("Histogram::mouseMove", [&] { UpdateHoverText(e.getPosition().x); });
}

void Histogram::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Histogram::mouseDown", [&] {
        if (BarIndexAt(e.getPosition().x) < 0)
            return;
        mButtonDown = true;
        // One transaction covers the whole stroke; a second button pressed meanwhile joins the
        // open one.
        if (mStroke == nullptr)
            mStroke = std::make_unique<ScopedUndoTransaction>(Undo(), "Edit Bars");
        // EditAt reads the anchor, so it has to be set first.
        mAnchorBar = BarIndexAt(e.getPosition().x);
        mAnchorValue = ValueAt(e.getPosition().y);
        EditAt(e.getPosition().x, e.getPosition().y, e.mods);
    });
}

void Histogram::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Histogram::mouseDrag", [&] {
        // A press that hit no bar started no stroke, so its drag is dropped.
        if (!mButtonDown)
            return;
        EditAt(e.getPosition().x, e.getPosition().y, e.mods);
        // Set after EditAt, which needs to see the first drag event as not yet dragged.
        mDragged = true;
    });
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("Histogram::mouseUp", [&] {
        mButtonDown = mDragged = false;
        mAnchorBar = mCurrentBar = -1;
        EndStroke();
    });
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Histogram::mouseDoubleClick", [&] {
        const int i = BarIndexAt(e.getPosition().x);
        if (i < 0)
            return;
        // Declared before the write and destroyed after EndStroke, so the gesture lies within it.
        const ScopedUndoTransaction transaction(Undo(), "Reset Bar");
        Write(i, ControllerOf(i).GetDefaultValue(), true);
        EndStroke();
    });
}

void Histogram::UpdateAfterChildrenLoading()
{
    // The bars show the parameters as they are when the editor opens.
    for (const std::uint32_t id : mIds)
        OnParamValueChanged(id);
}

// Writes the parameter value 0 to all bars, without the shift or the locks of SetBarValue. This
// differs from the reset tool, which aims for the drawn rest value.
void Histogram::Reset()
{
    const ScopedUndoTransaction transaction(Undo(), "Reset");
    for (int i = 0; i < mOptions.barCount; ++i)
    {
        mDisplayed[static_cast<std::size_t>(i)] = 0.0f;
        Write(i, 0.0f, true);
    }
    EndStroke();
    repaint();
}

// Writes the function's results as parameter values, with no shift applied; Write clamps them to
// 0..1.
void Histogram::FillBars(const std::function<float(int)>& value, const std::string& undoName)
{
    const ScopedUndoTransaction transaction(Undo(), undoName);
    for (int i = 0; i < mOptions.barCount; ++i)
        mDisplayed[static_cast<std::size_t>(i)] = value(i);
    for (int i = 0; i < mOptions.barCount; ++i)
        Write(i, mDisplayed[static_cast<std::size_t>(i)], true);
    EndStroke();
    repaint();
}

void Histogram::Animate()
{
    // A second start would take the half-risen heights as targets and lose the real ones.
    if (isTimerRunning())
        return;
    mTargets = mDisplayed;
    std::fill(mDisplayed.begin(), mDisplayed.end(), mZeroLevel);
    mFrame = 0;
    startTimer(50);
    Emit("AnimationTriggered", mAnimationTriggered);
    repaint();
}

// Lifts the bars from the rest value to mTargets, one step per tick of 50 ms.
void Histogram::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("Histogram::timerCallback", [&] {
        const float t = static_cast<float>(mFrame) * 0.1f;
        // Eases in and out: e is about 0.2 at t = 0.4, 0.5 at t = 0.5 and 1 at t = 1, which is
        // frame 10. Past that it would fall again, but by then the bars have arrived.
        const float e = t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
        bool arrived = true;
        for (std::size_t i = 0; i < mTargets.size(); ++i)
        {
            const float g = mTargets[i];
            float v = 0.0f;
            if (mOptions.isSigned && g < 0.5f)
            {
                // A signed bar below the middle moves down and is held at its target. For g =
                // 0.25, 0.5 - 0.75 * e gets there once e reaches 1/3, so signed bars can finish
                // before frame 10.
                v = std::max(mZeroLevel + (g - 1.0f) * e, g);
                arrived = arrived && v <= g;
            }
            else
            {
                // Unsigned bars follow g * e and arrive when e is 1. Signed ones start at 0.5 and
                // stop as soon as they meet the target.
                v = std::min(g * e + mZeroLevel, g);
                arrived = arrived && v >= g;
            }
            mDisplayed[i] = v;
        }
        if (arrived)
        {
            mDisplayed = mTargets;
            stopTimer();
        }
        ++mFrame;
        repaint();
    });
}

// Hiding the widget ends the animation at once with the final heights, so it does not reappear
// half-risen.
void Histogram::OnShowingChanged(bool showing)
{
    if (!showing && isTimerRunning())
    {
        stopTimer();
        mDisplayed = mTargets;
        repaint();
    }
    SmartComponent::OnShowingChanged(showing);
}

void Histogram::PaintBackground(juce::Graphics& g)
{
    const juce::Colour background = GetCurrentDrawable().GetBackground().GetColour();
    const juce::Colour foreground = GetCurrentDrawable().GetForeground().GetColour();
    if (background.getAlpha() != 0)
        g.fillAll(background);
    const int h = getHeight();
    for (int i = 0; i < mOptions.barCount; ++i)
    {
        const float v = mDisplayed[static_cast<std::size_t>(i)];
        const juce::Rectangle<int> bar = BarBounds(i, v);
        if (!mOptions.feedbackMode)
        {
            // A faint column behind the bar shows its full range.
            g.setColour(foreground.withAlpha(static_cast<juce::uint8>(0x1A)));
            g.fillRect(bar.getX(), 0, bar.getWidth(), h);
        }
        if (bar.getHeight() == 0)
            continue;
        g.setColour(mLocked[static_cast<std::size_t>(i)] ? foreground.withAlpha(static_cast<juce::uint8>(0x80))
                                                         : foreground);
        // In feedback mode just a 4-pixel cap is drawn at the bar's moving end: below the bar for
        // signed values under the middle, above it otherwise.
        if (!mOptions.feedbackMode)
            g.fillRect(bar);
        else if (mOptions.isSigned && v < 0.5f)
            g.fillRect(bar.getX(), bar.getBottom(), bar.getWidth(), 4);
        else
            g.fillRect(bar.getX(), bar.getY() - 4, bar.getWidth(), 4);
    }
    if (!mOptions.feedbackMode && getWidth() > 0)
    {
        g.setColour(foreground);
        // The base line comes last, over the bars: in the middle for signed values, else on the
        // bottom row of pixels.
        g.fillRect(0, mZeroLevel == 0.5f ? static_cast<int>(0.5f * static_cast<float>(h)) : h - 1, getWidth(), 1);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
