/*
 * Lays a modulation amount over a slider: a second parameter, found by its title, is painted as a
 * marker relative to the base value and can be dragged in its place. Painting and mouse handling
 * hinge on mAssigning, which SetAssigning switches. While it is off, Paint hands over to the
 * feedback base class and the amount is neither picked nor described. While it is on,
 * HandleMouseEvent picks the amount parameter, GetDragSensitivity gives its speed and
 * ComputeDraggedValue makes it stick at zero and at the range ends. SetAttributes must run first,
 * since it resolves the parameter indexes and creates the signal.
 */
#include "Widgets/Sliders/features/WithModulationDisplay.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithModulationDisplay";
// How far past a sticky point the drag goes before it counts from the new amount: past zero, and
// past the point where the modulated end meets a range end.
constexpr float kZeroRebase = 0.01f;
constexpr float kEndRebase = 0.02f;
// A slider this close to a range end takes no end dead zone on a step that crosses zero amount.
constexpr float kEndMargin = 0.02f;

// std::popcount accepts unsigned types only, hence the cast.
int BitCount(int flags)
{
    return std::popcount(static_cast<unsigned>(flags));
}

// The value text with the opposite sign, for "mod-reverse": the amount is shown as it acts.
std::string FlippedSign(const std::string& text)
{
    if (!text.empty() && text.front() == '-')
        return text.substr(1);
    // A positive number gains a minus, so "12 dB" becomes "-12 dB". Zero and text that does not
    // start with a number, such as "Off", come back unchanged.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && v > 0.0 ? "-" + text : text;
}

} // namespace

void WithModulationDisplay::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                          DeclarativeUI::SShared& shared,
                                          const DeclarativeUI::SParameterAttribute& parameters)
{
    WithFeedback::SetAttributes(node, name, shared, parameters);
    const SliderAttributeReader reader(node, shared);
    mModColour = reader.Colour("mod-color", mModColour);
    mInactiveColour = reader.Colour("mod-inactive-color", mInactiveColour);
    mNoAmountColour = reader.Colour("mod-no-amount-color", mNoAmountColour);
    mHoverColour = reader.Colour("mod-hover-color", mHoverColour);
    if (const std::string text = reader.Text("mod-amount-click", ""); !text.empty())
        mAmountClick = ParseMouseModifiers(text);
    if (const std::string text = reader.Text("mod-base-click", ""); !text.empty())
        mBaseClick = ParseMouseModifiers(text);
    // The amount entry is mandatory. The activation entry below may be missing: its index is then
    // -1 and IsActivated reports true.
    mAmountParamIndex = FindParamTitle(parameters, "mod-amount");
    if (mAmountParamIndex == -1)
        throw CException("(" + name + ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                         kSource, __LINE__);
    mActivatedParamIndex = FindParamTitle(parameters, "mod-activated");
    mModReverse = reader.Bool("mod-reverse", mModReverse);
    mRangeMultiplier = reader.Float("mod-range-multiplier", mRangeMultiplier);
    // A negative width would make the sticky points repel the drag: no dead zone instead.
    mDeadZone = std::max(0.0f, reader.Float("mod-dead-zone", mDeadZone));
    mShowEmptyAmount = reader.Bool("show-empty-amount", mShowEmptyAmount);
    mUseDestIndexAsFeedbackOffset = reader.Bool("use-dest-index-as-feedback-offset", mUseDestIndexAsFeedbackOffset);
    mAssignAlwaysOn = reader.Bool("mod-assign-always-on", mAssignAlwaysOn);
    // Read only for a slider that hides while unassigned; SetAssigning and OnParamValueChanged use
    // it to show such a slider during assignment.
    if (HidesSliderIfNotAssigned())
        mShowSliderWhenAssigning = reader.Bool("show-slider-when-assigning", mShowSliderWhenAssigning);

    ISlider& slider = GetSlider();
    mHasModulation = slider.CreateSignal<void(int)>("HasModulation");
    slider.CreateSlot<void(const std::string&)>(
        "SetModColor", [this](const std::string& text) { SetColourFromSlot(mModColour, text); });
    slider.CreateSlot<void(const std::string&)>(
        "SetModHoverColor", [this](const std::string& text) { SetColourFromSlot(mHoverColour, text); });
    slider.CreateSlot<void()>("SetAmountUnipolar", [this] { SetPolarity(false); });
    slider.CreateSlot<void()>("SetAmountBipolar", [this] { SetPolarity(true); });
    slider.CreateSlot<void(int)>("SetAmountPolarity", [this](int v) { SetPolarity(v != 0); });
    slider.CreateSlot<void(int)>("ShowHideModulation", [this](int v) { SetAssigning(v != 0); });
    // Comes last because SetAssigning reads the options set above and emits through
    // mHasModulation, which has to exist by then for the signal to go out.
    SetAssigning(mAssignAlwaysOn);
}

void WithModulationDisplay::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    WithFeedback::AddAttributesToMap(map);
    const auto self = [](ISlider& s) -> WithModulationDisplay& { return dynamic_cast<WithModulationDisplay&>(s); };
    const auto cself = [](const ISlider& s) -> const WithModulationDisplay& {
        return dynamic_cast<const WithModulationDisplay&>(s);
    };
    // A look entry: written through the schema, it repaints.
    const auto look = [&]<class T>(const char* word, T WithModulationDisplay::*member, T fallback) {
        // T is deduced from both the member pointer and the fallback, so the two must have exactly
        // the same type. The inner lambdas hold copies of the casts and the member pointer and so
        // do not depend on this function's locals.
        map.Def<ISlider>(
            word, [cself, member](const ISlider& s) { return cself(s).*member; },
            [self, member](ISlider& s, T v) {
                self(s).*member = v;
                s.repaint();
            },
            fallback);
    };
    // Click entries hold modifier flags as an int. They matter only to HandleMouseEvent, so
    // writing one needs no repaint, and their text goes through the same parser as in
    // SetAttributes.
    const auto modifiers = [&](const char* word, int WithModulationDisplay::*member, int fallback) {
        map.Def<ISlider>(
            word, [cself, member](const ISlider& s) { return cself(s).*member; },
            [self, member](ISlider& s, int flags) { self(s).*member = flags; }, fallback);
        map.WithParser(word, [](const std::string& text, const std::string&) {
            return DeclarativeUI::AttributeValue(static_cast<int>(ParseMouseModifiers(text)));
        });
    };
    using M = WithModulationDisplay;
    look("mod-color", &M::mModColour, juce::Colour(0xffe88723));
    look("mod-inactive-color", &M::mInactiveColour, juce::Colour(0xffa0a0a0));
    look("mod-no-amount-color", &M::mNoAmountColour, juce::Colour(0xffa0a0a0));
    // The fallback has zero alpha, which Paint takes as having no hover colour.
    look("mod-hover-color", &M::mHoverColour, juce::Colour(0x00ffffff));
    modifiers("mod-amount-click", &M::mAmountClick, 0);
    modifiers("mod-base-click", &M::mBaseClick, static_cast<int>(juce::ModifierKeys::shiftModifier));
    look("mod-reverse", &M::mModReverse, false);
    look("mod-range-multiplier", &M::mRangeMultiplier, 1.0f);
    look("mod-dead-zone", &M::mDeadZone, 0.075f);
    look("show-empty-amount", &M::mShowEmptyAmount, false);
    look("use-dest-index-as-feedback-offset", &M::mUseDestIndexAsFeedbackOffset, false);
    look("mod-assign-always-on", &M::mAssignAlwaysOn, false);
}

// ---------------------------------------------------------------- state

int WithModulationDisplay::AmountParamId() const
{
    return ParamIdAt(GetSlider(), mAmountParamIndex);
}

int WithModulationDisplay::ActivatedParamId() const
{
    return ParamIdAt(GetSlider(), mActivatedParamIndex);
}

// An amount entry with no controller reads as neutral, so callers treat it as no modulation
// instead of having to check for it.
float WithModulationDisplay::AmountValue() const
{
    const int id = AmountParamId();
    return GetSlider().ControllerOf(id) != nullptr ? GetSlider().GetSliderValue(id) : kNeutralAmount;
}

bool WithModulationDisplay::IsActivated() const
{
    // No activation entry, or one bound to nothing: the amount always acts.
    const int id = ActivatedParamId();
    if (id == -1)
        return true;
    // An id without a controller counts as off, and so does a value of exactly 0.5.
    return GetSlider().ControllerOf(id) != nullptr && GetSlider().GetSliderValue(id) > 0.5f;
}

float WithModulationDisplay::SignedAmount() const
{
    const float s = 2.0f * AmountValue() - 1.0f;
    return mModReverse ? -s : s;
}

float WithModulationDisplay::GetBaseValue()
{
    return GetSlider().GetSliderValue(-1);
}

void WithModulationDisplay::EmitHasModulation(bool on)
{
    if (mHasModulation != nullptr)
        (*mHasModulation)(on ? 1 : 0);
}

// Spares the repaint when the marker is not in use: outside assignment, or with the amount at
// neutral.
void WithModulationDisplay::RepaintWhenShown()
{
    if (mAssigning && AmountValue() != kNeutralAmount)
        GetSlider().repaint();
}

void WithModulationDisplay::SetColourFromSlot(juce::Colour& member, const std::string& text)
{
    // Text that is no colour is a description error: the colour stays.
    const juce::Colour c = SlotColour(text);
    if (!IsSetColour(c) || c == member)
        return;
    member = c;
    RepaintWhenShown();
}

void WithModulationDisplay::SetPolarity(bool bipolar)
{
    if (bipolar == mBipolarAmount)
        return;
    mBipolarAmount = bipolar;
    RepaintWhenShown();
}

// Binds the entries to new parameters first and turns assignment on last, so that SetAssigning
// reads the amount of the new parameter. Without an activation id the activation entry keeps its
// present binding.
void WithModulationDisplay::ShowModulationOf(std::int32_t amountId, std::optional<std::int32_t> activationId,
                                             juce::Colour colour, bool bipolar)
{
    ISlider& slider = GetSlider();
    if (mAmountParamIndex >= 0 && static_cast<std::size_t>(mAmountParamIndex) < slider.GetNumEntries())
        slider.SetParamIdForIndex(static_cast<std::size_t>(mAmountParamIndex), static_cast<std::uint32_t>(amountId), true);
    if (activationId && mActivatedParamIndex >= 0
        && static_cast<std::size_t>(mActivatedParamIndex) < slider.GetNumEntries())
        slider.SetParamIdForIndex(static_cast<std::size_t>(mActivatedParamIndex),
                                  static_cast<std::uint32_t>(*activationId), true);
    if (colour != mModColour)
    {
        mModColour = colour;
        RepaintWhenShown();
    }
    SetPolarity(bipolar);
    SetAssigning(true);
}

// With "mod-assign-always-on", assignment can be switched on once and then stays on. A call that
// changes nothing returns before any signal or repaint.
void WithModulationDisplay::SetAssigning(bool on)
{
    if ((mAssignAlwaysOn && mAssigning) || on == mAssigning)
        return;
    mAssigning = on;
    ISlider& slider = GetSlider();
    if (mShowSliderWhenAssigning)
    {
        // Leaving assignment hides the slider again only if it is not active by itself; an active
        // one stays visible.
        if (mAssigning && !slider.isVisible())
            slider.setVisible(true);
        else if (!mAssigning && slider.isVisible() && !IsActive())
            slider.setVisible(false);
    }
    const float a = AmountValue();
    const float b = slider.GetSliderValue(-1);
    EmitHasModulation(mAssigning && a != kNeutralAmount);
    // Assignment forces display mode 2. Outside it, an active slider gets 2 if its main parameter
    // is hidden and 0 otherwise, and an inactive one gets 0. OnParamValueChanged applies the same
    // rule.
    slider.SetValueDisplayMode(mAssigning ? 2 : (IsActive() ? 2 * static_cast<int>(HidesMainParam()) : 0));
    // The neutral base is the centre in a non-zero view mode and the bottom otherwise. With both
    // base and amount at neutral the repaint is skipped.
    const float neutral = slider.GetViewMode() != 0 ? 0.5f : 0.0f;
    if (!(b == neutral && a == kNeutralAmount))
        slider.repaint();
}

void WithModulationDisplay::SetDestIndex(std::uint64_t index)
{
    SetDestinationIndex(static_cast<std::size_t>(index), mUseDestIndexAsFeedbackOffset);
}

void WithModulationDisplay::OnParamValueChanged(std::uint32_t paramId)
{
    WithFeedback::OnParamValueChanged(paramId);
    ISlider& slider = GetSlider();
    // Reapplies the display mode, and the visibility if needed, on each value change of a slider
    // with an assigned index, whichever parameter changed.
    if (GetAssignedIndex() != -1)
    {
        if (mAssigning)
        {
            slider.SetValueDisplayMode(2);
            if (mShowSliderWhenAssigning && !IsActive() && !slider.isVisible())
                slider.setVisible(true);
        }
        else
            slider.SetValueDisplayMode(IsActive() ? 2 * static_cast<int>(HidesMainParam()) : 0);
    }
    if (!mAssigning)
        return;
    const int id = static_cast<int>(paramId);
    const bool isAmount = id == AmountParamId();
    // The index test keeps a missing activation entry from matching a parameter id.
    const bool isActivation = mActivatedParamIndex != -1 && id == ActivatedParamId();
    if (!isAmount && !isActivation)
        return;
    const float a = AmountValue();
    const bool active = IsActivated();
    // Compares with the last values seen, so a repeated notification with the same value costs no
    // repaint. The signal below is still emitted.
    if ((isAmount && a != mLastAmount) || (!isAmount && active != mLastActive))
        slider.repaint();
    mLastAmount = a;
    mLastActive = active;
    EmitHasModulation(active && a != kNeutralAmount);
}

// ---------------------------------------------------------------- painting

void WithModulationDisplay::Paint(juce::Graphics& g)
{
    if (!mAssigning)
    {
        WithFeedback::Paint(g);
        return;
    }
    const float s = SignedAmount();
    // An amount of zero draws nothing at all unless "show-empty-amount" is set.
    if (s == 0.0f && !mShowEmptyAmount)
        return;
    ISlider& slider = GetSlider();
    const auto* assignable = slider.GetMidiAssignable(static_cast<std::size_t>(mAmountParamIndex));
    const juce::Colour overlay = assignable != nullptr ? assignable->GetOverlayColour() : juce::Colour(0x00000000);
    juce::Colour colour = mModColour;
    // The order sets the priority: inactive wins over hover, hover over the empty-amount colour,
    // and the plain modulation colour is what remains.
    if (!IsActivated())
        colour = mInactiveColour;
    else if (mHoverColour.getAlpha() != 0 && slider.IsHoverColourBlocked())
        colour = mHoverColour;
    else if (s == 0.0f)
        colour = mNoAmountColour;
    // The range multiplier affects only the painted length; the stored amount and the tooltip text
    // do not change.
    slider.PaintValueMarker(g, colour, overlay, mBipolarAmount, GetBaseValue(), ScaleAmount(s * mRangeMultiplier));
    if (PaintsOverModulation())
        WithFeedback::Paint(g);
}

// ---------------------------------------------------------------- mouse

bool WithModulationDisplay::HandleMouseEvent(int, const juce::MouseEvent& e, int& paramId)
{
    if (!mAssigning)
        return false;
    const int m = e.mods.getRawFlags();
    // All bits of the amount modifiers must be held. With flags of 0 this test passes for every
    // event.
    if ((m & mAmountClick) != mAmountClick)
        return false;
    // When both combinations match, the one with at least as many modifiers wins, and a tie goes
    // to the base. With no amount modifier and Shift for the base, a plain drag moves the amount
    // and a Shift drag the base.
    if ((m & mBaseClick) == mBaseClick && BitCount(mBaseClick) >= BitCount(mAmountClick))
        return false;
    paramId = AmountParamId();
    return false;
}

float WithModulationDisplay::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    if (!mAssigning || paramId != AmountParamId())
        return ISlider::kNoSensitivity;
    // A reversed amount is shown with its sign flipped, so the drag direction is flipped too and
    // the marker follows the mouse.
    const float sign = mModReverse ? -1.0f : 1.0f;
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return sign * ISlider::kNoSensitivity;
    return sign * kAmountSensitivity;
}

// Adds dead zones to an amount drag. The result is the new amount and whether the drag should
// count from it from now on. Two kinds of point are sticky: zero amount, and the amounts at which
// base plus modulation meets 0 or 1. Other parameters, or a dead zone of 0, are left to the
// default handling.
DraggedValue WithModulationDisplay::ComputeDraggedValue(int paramId, float start, float delta)
{
    if (paramId != AmountParamId() || mDeadZone == 0.0f)
        return {ISlider::kNotHandled, false};
    const float z = mDeadZone;
    const float g = start + delta;
    float v = g;
    bool rebase = false;
    bool crossedZero = true;
    if (start > kNeutralAmount && g <= kNeutralAmount)
    {
        // Crossing zero downwards gives back the width z but never goes above neutral. With z
        // 0.075, neutral at 0.5 and a start of 0.6, a delta of -0.15 gives min(0.525, 0.5) and
        // holds at 0.5, while -0.2 gives 0.475, which is past the 0.01 margin and rebases.
        v = std::min(g + z, kNeutralAmount);
        rebase = v < kNeutralAmount - kZeroRebase;
    }
    else if (start < kNeutralAmount && g >= kNeutralAmount)
    {
        v = std::max(g - z, kNeutralAmount);
        rebase = v > kNeutralAmount + kZeroRebase;
    }
    else if (start == kNeutralAmount)
        rebase = std::fabs(delta) > kZeroRebase;
    else
        crossedZero = false;
    const float b = GetSlider().GetSliderValue(-1);
    // Near a range end the end's sticky point would sit on the zero one: zero wins.
    if (crossedZero && (b < kEndMargin || b > 1.0f - kEndMargin))
        return {v, rebase};
    // The modulated end with the new amount and with the amount the step started from.
    const float e = b + 2.0f * v - 1.0f;
    const float e0 = b + 2.0f * start - 1.0f;
    bool below = e < 0.0f;
    bool above = e > 1.0f;
    if (e < 0.0f && e0 >= 0.0f)
    {
        // The amount 0.5 - 0.5b puts the modulated end exactly on 0. With b 0.2 that is 0.4: from
        // a start of 0.45, a raw amount of 0.35 holds at 0.4, and 0.29 gives 0.365, where the end
        // is at -0.07 and the drag rebases.
        v = std::min(v + z, 0.5f - 0.5f * b);
        below = b + 2.0f * v - (1.0f - kEndRebase) < 0.0f;
    }
    else if (e >= 0.0f && e0 < 0.0f)
    {
        // The way back inside sticks at the same amount. The end counts as below until it is at
        // least 0.02 above 0, which delays the rebase.
        v = std::max(v - z, 0.5f - 0.5f * b);
        below = b + 2.0f * v - (1.0f + kEndRebase) < 0.0f;
    }
    else if (e > 1.0f && e0 <= 1.0f)
    {
        // The mirror case at the top: 1 - 0.5b puts the end exactly on 1, for example an amount of
        // 0.6 with b 0.8.
        v = std::max(v - z, 1.0f - 0.5f * b);
        above = b + 2.0f * v - (1.0f + kEndRebase) > 1.0f;
    }
    else if (e <= 1.0f && e0 > 1.0f)
    {
        v = std::min(v + z, 1.0f - 0.5f * b);
        above = b + 2.0f * v - (1.0f - kEndRebase) > 1.0f;
    }
    // Rebase once the end has really changed sides. While the drag is held on a sticky point,
    // below and above still match the starting side, so the distance keeps building up from the
    // old start.
    rebase = rebase || below != (e0 < 0.0f) || above != (e0 > 1.0f);
    return {v, rebase};
}

// ---------------------------------------------------------------- tooltip

void WithModulationDisplay::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    const int id = AmountParamId();
    ISlider& slider = GetSlider();
    if (!mAssigning || slider.ControllerOf(id) == nullptr)
        return;
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = id;
    entry.mName = slider.GetParamName(id);
    const std::string text = slider.GetParamValueText(id);
    // The text is flipped under "mod-reverse" to agree with the sign that SignedAmount gives the
    // painted marker.
    entry.mText = mModReverse ? FlippedSign(text) : text;
    entry.mColour = mModColour.getARGB();
    entries.push_back(std::move(entry));
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
