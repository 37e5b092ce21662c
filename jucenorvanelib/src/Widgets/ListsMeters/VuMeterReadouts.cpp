/*
 * Shows a meter's overload as a clip light and its peak as decibel text, both fed by parameter
 * changes. In each widget OnParamValueChanged splits two ways: a reset-mode change becomes a
 * ResetRule that sets mAutoReset and mResetTime, while a level at or above kClipLevel stops the
 * timer and shows the overload. With automatic reset on, the next lower level starts the timer,
 * whose ResetTick runs once and stops it. The factories sort the parameter ids into levels and
 * reset mode before construction, because the IViewControlled base takes its id list in the
 * constructor.
 */
#include "Widgets/ListsMeters/VuMeterReadouts.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "Widgets/ButtonAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IViewControlled;

// Index 1 and any unknown index fall to the default, so the light then stays on until it is
// pressed or reset through its slot.
ResetRule ClipResetRule(int modeIndex)
{
    switch (modeIndex)
    {
    case 0: return {ResetRule::AutoReset, 200};
    case 2: return {ResetRule::AutoReset, 1500};
    case 3: return {ResetRule::AutoReset, 3000};
    default: return {ResetRule::Off, 0};
    }
}

// Differs from the clip light's table: index 0 turns the reset off, and index 1 or an unknown
// index gives Unchanged, which keeps the stored time.
ResetRule PeakResetRule(int modeIndex)
{
    switch (modeIndex)
    {
    case 0: return {ResetRule::Off, 0};
    case 2: return {ResetRule::AutoReset, 1500};
    case 3: return {ResetRule::AutoReset, 3000};
    default: return {ResetRule::Unchanged, 0};
    }
}

namespace {

// Drops kNoParam so that a missing optional parameter is not bound. A clip light without a reset
// mode binds one id instead of two.
std::vector<std::uint32_t> BoundIds(std::initializer_list<std::uint32_t> ids)
{
    std::vector<std::uint32_t> bound;
    for (const std::uint32_t id : ids)
        if (id != IViewControlled::kNoParam)
            bound.push_back(id);
    return bound;
}

int DiscreteIndexOf(IViewControlled& binding, std::uint32_t id)
{
    return binding.GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

} // namespace

// ---- clip light ----

VuMeterClip::VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::uint32_t peakId, std::uint32_t resetModeId)
    : Button(name, true), IViewControlled(generator, BoundIds({peakId, resetModeId}), this), mPeakId(peakId),
      mResetModeId(resetModeId)
{
}

VuMeterClip::~VuMeterClip()
{
    stopTimer();
}

std::unique_ptr<VuMeterClip> VuMeterClip::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    // The expected names fix the order of the ids below: index 0 is the peak and index 1 the reset
    // mode, which may be absent.
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param"), {"Peak", "Reset Mode"}};
    const std::vector<std::uint32_t> ids = DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters);
    if (ids.empty() || ids[0] == IViewControlled::kNoParam)
        throw CException(name + ": Missing required parameter Peak.", "widgets/VuMeterViews", __LINE__);
    const ToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto clip = std::make_unique<VuMeterClip>(name, parameters.mAttributes.mGenerator, ids[0],
                                              ids.size() > 1 ? ids[1] : IViewControlled::kNoParam);
    clip->SetToggleAttributes(toggle);
    const NodeAttributes a(element, shared);
    // A missing attribute reads as 0, which leaves automatic reset off until the reset mode turns
    // it on.
    clip->SetResetTime(a.Int("reset-time", 0));
    clip->SetGlowMargins(static_cast<float>(a.Number("glow-margin-vertical", 0.0)),
                         static_cast<float>(a.Number("glow-margin-horizontal", 0.0)));
    return clip;
}

// A positive time turns automatic reset on, and zero or less turns it off and cancels a pending
// reset.
void VuMeterClip::SetResetTime(int milliseconds)
{
    if (milliseconds > 0)
    {
        // A lit light goes dark after the time in force before the change.
        mAutoReset = true;
        stopTimer();
        // The timer starts before mResetTime is replaced. Going from 200 to 3000 ms, this run
        // still lasts 200 ms and later ones 3000. The first time set finds mResetTime at 0, which
        // the lower bound raises to 1 ms.
        startTimer(std::max(mResetTime, 1));
        mResetTime = milliseconds;
        return;
    }
    mAutoReset = false;
    stopTimer();
    mResetTime = milliseconds;
}

void VuMeterClip::OnParamValueChanged(std::uint32_t paramId)
{
    if (!HasController())
        return;
    // The second test matters without a reset mode: mResetModeId is then kNoParam, and a
    // notification carrying that value must not be looked up as a mode.
    if (paramId == mResetModeId && mResetModeId != kNoParam)
    {
        const ResetRule rule = ClipResetRule(DiscreteIndexOf(*this, mResetModeId));
        if (rule.kind == ResetRule::AutoReset)
            SetResetTime(rule.milliseconds);
        else
            SetResetTime(0);
        return;
    }
    const float peak = GetParameterController(static_cast<int>(mPeakId))->GetValue();
    if (peak >= kClipLevel)
    {
        // A new overload cancels the countdown, so the reset time counts from the first lower
        // value after the last overload. With 1500 ms, an overload at 0 and a value of 0.5 at 40
        // ms darken the light at 1540 ms, and further low values do not restart the timer.
        stopTimer();
        mClipped = true;
        SetToggleState(true);
    }
    else if (mClipped && mAutoReset && !isTimerRunning())
        startTimer(std::max(mResetTime, 1));
}

// Leaves the timer alone. A countdown still running after a press just unlights again, unless a
// new overload stops it first.
void VuMeterClip::Unlight()
{
    mClipped = false;
    SetToggleState(false);
}

void VuMeterClip::ResetTick()
{
    // JUCE timers repeat, so the tick stops its own timer to act once per overload.
    Unlight();
    stopTimer();
}

void VuMeterClip::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("VuMeterClip::timerCallback", [this] { ResetTick(); });
}

void VuMeterClip::mouseDown(const juce::MouseEvent& e)
{
    Unlight();
    // Goes to SmartComponent and past Button, so Button's own press handling does not run and
    // cannot toggle the light.
    SmartComponent::mouseDown(e);
}

bool VuMeterClip::RegisterSlotImpl(const std::string& name)
{
    if (name == "ResetClip")
    {
        CreateSlot<void()>(name, [this] { Unlight(); });
        return true;
    }
    return Button::RegisterSlotImpl(name);
}

void VuMeterClip::PaintBackground(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state(g);
    // Shrinks one axis about its centre. A margin of 0.25 on a length of 100 keeps 50 pixels, so
    // the scale is 0.5 and the shift 25. The scale comes first in the transform, so the shift is
    // in unscaled pixels.
    const auto squeeze = [&](float margin, int length, bool alongX) {
        const int kept = static_cast<int>((1.0f - 2.0f * margin) * static_cast<float>(length));
        const float scale = static_cast<float>(kept) / static_cast<float>(length);
        const float shift = static_cast<float>((length - kept) / 2);
        g.addTransform(alongX ? juce::AffineTransform::scale(scale, 1.0f).translated(shift, 0.0f)
                              : juce::AffineTransform::scale(1.0f, scale).translated(0.0f, shift));
    };
    // The vertical margin narrows the width and wins when both are set. The size tests keep
    // squeeze from dividing by zero.
    if (mGlowMarginVertical > 0.0f && getWidth() > 0)
        squeeze(mGlowMarginVertical, getWidth(), true);
    else if (mGlowMarginHorizontal > 0.0f && getHeight() > 0)
        squeeze(mGlowMarginHorizontal, getHeight(), false);
    Button::PaintBackground(g);
}

// ---- peak readout ----

VuMeterPeakDisplay::VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                       std::vector<std::uint32_t> levelIds, std::uint32_t resetModeId)
    : SmartComponent(name), IViewControlled(generator,
                                            [&] {
                                                // Copies the list because bases are initialised
                                                // before members: levelIds is moved into mLevelIds
                                                // afterwards and must still be whole at that point.
                                                auto ids = levelIds;
                                                if (resetModeId != kNoParam)
                                                    ids.push_back(resetModeId);
                                                return ids;
                                            }(),
                                            this),
      mLevelIds(std::move(levelIds)), mResetModeId(resetModeId)
{
    SetText("-inf");
}

VuMeterPeakDisplay::~VuMeterPeakDisplay()
{
    stopTimer();
}

std::unique_ptr<VuMeterPeakDisplay> VuMeterPeakDisplay::Create(const rapidxml::xml_node<>& element,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    std::vector<std::uint32_t> levels = attributes.mParamIds;
    std::uint32_t resetMode = kNoParam;
    // mParamId counts as the reset mode when it differs from the first id in the list. With the
    // list 7, 8, 9 and mParamId 9, the levels are 7 and 8 and the mode is 9. If mParamId equals
    // the first id, it stays a level.
    if (attributes.mParamId != kNoParam && !levels.empty() && attributes.mParamId != levels.front())
    {
        resetMode = attributes.mParamId;
        levels.erase(std::remove(levels.begin(), levels.end(), resetMode), levels.end());
    }
    // With no list, the single parameter is the level and there is no reset mode.
    if (levels.empty() && attributes.mParamId != kNoParam)
        levels.push_back(attributes.mParamId);
    auto display = std::make_unique<VuMeterPeakDisplay>(name, attributes.mGenerator, levels, resetMode);
    // The node's own attributes only, as written.
    if (const auto* time = element.first_attribute("reset-time"))
        display->SetResetTime(std::atoi(time->value()));
    display->SetDisplayDb(NodeAttributes(element, shared).Bool("display-dB", true));
    return display;
}

std::string VuMeterPeakDisplay::TextOf(float peak, bool withDb)
{
    // Silence is caught first because its logarithm is minus infinity. A peak of 0.5 gives 20 *
    // log10(0.5) = -6.02 and the text "-6.0 dB", followed by a line break.
    if (peak == 0.0f)
        return "-inf";
    if (peak == 1.0f)
        return "CLIP";
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << 20.0 * std::log10(static_cast<double>(peak));
    if (withDb)
        text << " dB";
    text << '\n';
    return text.str();
}

void VuMeterPeakDisplay::UpdateText()
{
    SetText(TextOf(mPeakValue, mDisplayDb));
    repaint();
}

float VuMeterPeakDisplay::CurrentLevel()
{
    // Takes the loudest of the level parameters. Starting from 0 makes an empty list read as
    // silence.
    float level = 0.0f;
    for (const std::uint32_t id : mLevelIds)
        level = std::max(level, GetParameterController(static_cast<int>(id))->GetValue());
    return level;
}

void VuMeterPeakDisplay::OnParamValueChanged(std::uint32_t paramId)
{
    // Rejecting kNoParam here keeps it from matching mResetModeId, which holds that value when
    // there is no reset mode.
    if (!HasController() || paramId == kNoParam)
        return;
    if (paramId == mResetModeId)
    {
        const ResetRule rule = PeakResetRule(DiscreteIndexOf(*this, mResetModeId));
        if (rule.kind == ResetRule::Off)
        {
            mAutoReset = false;
            mResetTime = 0;
            stopTimer();
        }
        else if (rule.kind == ResetRule::AutoReset)
        {
            // A countdown already running keeps its old interval, and the new time applies from
            // the next start.
            mAutoReset = true;
            mResetTime = rule.milliseconds;
        }
        else
            mAutoReset = false;
        return;
    }
    // Follows whichever level parameter changed last. Below full scale the text is left as it is,
    // so a held "CLIP" stays visible while mPeakValue moves on.
    mPeakValue = GetParameterController(static_cast<int>(paramId))->GetValue();
    if (mPeakValue >= kClipLevel)
    {
        stopTimer();
        UpdateText();
    }
    else if (mAutoReset && !isTimerRunning())
        startTimer(std::max(mResetTime, 1));
}

void VuMeterPeakDisplay::ResetTick()
{
    // Reads the levels afresh, since mPeakValue holds the last change of a single parameter and
    // not the loudest level.
    mPeakValue = CurrentLevel();
    UpdateText();
    stopTimer();
}

void VuMeterPeakDisplay::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("VuMeterPeakDisplay::timerCallback", [this] { ResetTick(); });
}

void VuMeterPeakDisplay::mouseDoubleClick(const juce::MouseEvent& e)
{
    mPeakValue = CurrentLevel();
    UpdateText();
    SmartComponent::mouseDoubleClick(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
