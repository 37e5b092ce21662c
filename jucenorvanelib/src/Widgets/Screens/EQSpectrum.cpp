/*
 * Adds filter curves to a spectrum display, either read from engine feedback parameters or
 * computed from band parameters. Parameter changes for the computed modes only mark the curve
 * dirty; the timer's Tick recomputes it and asks for the repaint, while feedback data is copied as
 * it arrives. The slots change visibility, colours, limits and the filled pairs, mostly through
 * ColourFade objects that move one step per Advance. Layout resets the computed values and fades
 * and then ticks once itself.
 */
#include "Widgets/Screens/EQSpectrum.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Screens/EQResponseCurves.h"
#include "Widgets/Visualizers/VisualizerColours.h"

#include <math/Easing.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The control points of the computed modes, by curve type.
constexpr int kEqSpectrumPointCounts[] = {0, 3, 2, 2};

juce::Colour EqSpectrumSlotColour(const std::string& text)
{
    return ColourFromSlotText(text, 0x00FFFFFF);
}

} // namespace

// Moves the fade by one step per call, so its duration depends on how often the caller advances
// it. With mSteps = 4 the fractions are 0, 0.25, 0.5, 0.75 and 1, five calls in all; with mSteps =
// 0 the first call already uses 1 and ends the fade.
void ColourFade::Advance()
{
    if (!IsRunning())
        return;
    const float t = mSteps > 0 ? static_cast<float>(mStep) / static_cast<float>(mSteps) : 1.0f;
    mCurrent = mFrom.interpolatedWith(
        mTo, Easing::ApplyEasing(static_cast<Easing::EasingType>(mEasing), std::clamp(t, 0.0f, 1.0f)));
    if (mStep >= mSteps)
    {
        // -1 is the resting state, the same one StopAt sets.
        mStep = -1;
        mFrom = mTo;
        return;
    }
    ++mStep;
}

void ColourFade::StopAt(juce::Colour colour)
{
    mFrom = mCurrent = mTo = colour;
    mStep = -1;
}

void ColourFade::Towards(juce::Colour colour)
{
    // The same colour again leaves a running fade on its way; a new one starts where it stands.
    if (colour == mTo)
        return;
    mFrom = mCurrent;
    mTo = colour;
    mStep = 0;
}

// The base is initialised before the members, so it reads the stream ids while binding is still
// whole; only afterwards does mBinding take it by move.
EQSpectrum::EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       Binding binding, const Description& description, Options options)
    : Spectrum(name, generator, binding.mStreamIds, description.mSettings, description.mLook),
      mBinding(std::move(binding)), mOptions(std::move(options))
{
    // Its own curves are painted by the toolkit over the spectrum's: the spectrum is painted there
    // too, so the two stay in one layer.
    SetOpenGLRendered(false);
    if (mBinding.mType == CurveType::Feedback)
    {
        CreateParameterControllers(mBinding.mFeedbackIds);
        if (mBinding.mWidthId != kNoParam)
            CreateParameterControllers({mBinding.mWidthId});
    }
    else
        CreateParameterControllers(mBinding.mBandIds);
    if (mBinding.mEditedBandId != kNoParam)
    {
        CreateParameterControllers({mBinding.mEditedBandId});
        // With an edited-band parameter bound, the first point counts as selected until that
        // parameter reports another one.
        mSelected = 0;
    }
    // Feedback has one curve per parameter. The computed modes have a single curve holding the sum
    // of their sections, which is why ComputeCurve writes to the front one.
    const std::size_t count = mBinding.mType == CurveType::Feedback ? mBinding.mFeedbackIds.size() : 1;
    mCurves.resize(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        Curve& c = mCurves[k];
        // The option lists may be shorter than the number of curves; the curves beyond their end
        // get the default colour and thickness.
        c.mColour = k < mOptions.mCurveColours.size() ? mOptions.mCurveColours[k] : juce::Colour(0xFFFFE4C4);
        c.mThickness = k < mOptions.mCurveThicknesses.size() ? mOptions.mCurveThicknesses[k] : 4.0f;
        c.mFade.mSteps = mOptions.mFadeSteps;
        c.mFade.mEasing = 1;
        c.mFade.StopAt(c.mColour);
    }
    mFillFade.mSteps = mOptions.mFadeSteps;
    mFillFade.mEasing = 1;
    // Without a pair to fill, the fade rests at the fill colour with alpha 0, so the first pair
    // enabled later fades in from transparent.
    mFillFade.StopAt(mOptions.mFillPairs.empty() ? mOptions.mFill.withAlpha(0.0f) : mOptions.mFill);
    mCurveDirty = mBinding.mType != CurveType::Feedback;
    // The band display tells its frequencies in a tooltip that follows the pointer.
    if (mBinding.mType == CurveType::SimpleHpLp)
        SetTooltipPopup(true);
}

int EQSpectrum::GetPointCount() const
{
    return kEqSpectrumPointCounts[static_cast<int>(mBinding.mType)];
}

std::uint32_t EQSpectrum::Band(std::size_t role) const
{
    return role < mBinding.mBandIds.size() ? mBinding.mBandIds[role] : kNoParam;
}

// Controllers hold normalised values; the parameter's own mapping turns them into its units, and
// NormalizedValue goes the other way.
float EQSpectrum::RealValue(std::uint32_t id)
{
    DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(id));
    return c->GetValueMapping().NormalizedToPlain(c->GetValue());
}

float EQSpectrum::NormalizedValue(std::uint32_t id, float real)
{
    return GetParameterController(static_cast<int>(id))->GetValueMapping().PlainToNormalized(real);
}

float EQSpectrum::ColumnHz(int column) const
{
    const std::vector<float>& table = GetAnalysis().GetDisplayFrequencies();
    return column >= 0 && static_cast<std::size_t>(column) < table.size() ? table[static_cast<std::size_t>(column)]
                                                                            : 0.0f;
}

// Reads the bands by role number, so the order of mBandIds is part of the contract: three roles
// each for low shelf, bell and high shelf in ForceEq, and two each for low-pass and high-pass in
// ForceFilter. In SimpleHpLp neither branch runs and the curve's values are left as they are.
void EQSpectrum::ComputeCurve()
{
    Curve& curve = mCurves.front();
    const auto columns = static_cast<std::size_t>(std::max(getWidth(), 0));
    if (columns == 0)
        return;
    const std::vector<float>& hz = GetAnalysis().GetDisplayFrequencies();
    const auto normalised = [this](std::size_t role) {
        return GetParameterController(static_cast<int>(Band(role)))->GetValue();
    };
    if (mBinding.mType == CurveType::ForceEq)
    {
        EQResponseCurves::ForceEqValues v;
        v.mLowShelfHz = RealValue(Band(0));
        v.mLowShelfDb = RealValue(Band(1));
        v.mLowShelfCurve = normalised(2);
        v.mBellHz = RealValue(Band(3));
        v.mBellDb = RealValue(Band(4));
        // Q is derived from the normalised value by BellQ, not by the parameter's own mapping as
        // the frequencies and gains are.
        v.mBellQ = EQResponseCurves::BellQ(normalised(5));
        v.mHighShelfHz = RealValue(Band(6));
        v.mHighShelfDb = RealValue(Band(7));
        v.mHighShelfCurve = normalised(8);
        EQResponseCurves::ComputeForceEq(v, hz, columns, curve.mValues);
    }
    else if (mBinding.mType == CurveType::ForceFilter)
    {
        EQResponseCurves::ForceFilterValues v;
        v.mLowPassHz = RealValue(Band(0));
        v.mLowPassResonance = EQResponseCurves::FilterResonance(normalised(1));
        v.mHighPassHz = RealValue(Band(2));
        v.mHighPassResonance = EQResponseCurves::FilterResonance(normalised(3));
        // A filter parked at the open end of its range counts as off: the low-pass at its maximum,
        // the high-pass at its minimum. With a maximum of 20000 Hz, 19999 Hz draws a low-pass and
        // 20000 Hz draws none.
        v.mLowPassOn = v.mLowPassHz < GetParameterController(static_cast<int>(Band(0)))->GetValueMapping().GetMax();
        v.mHighPassOn = v.mHighPassHz > GetParameterController(static_cast<int>(Band(2)))->GetValueMapping().GetMin();
        EQResponseCurves::ComputeForceFilter(v, hz, columns, curve.mValues);
    }
}

void EQSpectrum::ReadFeedback(std::size_t k)
{
    Curve& curve = mCurves[k];
    const DeclarativeUI::IParameterController::DataView data =
        GetParameterController(static_cast<int>(mBinding.mFeedbackIds[k]))->GetDataValue();
    // The size is in bytes, so an incomplete float at the end is dropped; a null pointer gives an
    // empty curve without data.
    const std::size_t count = data.mData != nullptr ? data.mSize / sizeof(float) : 0;
    curve.mValues.resize(count);
    if (count > 0)
        std::memcpy(curve.mValues.data(), data.mData, count * sizeof(float));
    float sum = 0.0f;
    for (const float v : curve.mValues)
        sum += v;
    // The engine sends values of 60 dB and more for a filter it does not run.
    curve.mHasData = count > 0 && sum < 60.0f * static_cast<float>(count);
    // A hidden curve still takes its new values, so it is up to date when DisplayFilter shows it
    // again.
    if (curve.mDisplayed)
        repaint();
}

void EQSpectrum::OnParamValueChanged(std::uint32_t paramId)
{
    const auto feedback = std::find(mBinding.mFeedbackIds.begin(), mBinding.mFeedbackIds.end(), paramId);
    if (mBinding.mType == CurveType::Feedback && feedback != mBinding.mFeedbackIds.end())
        return ReadFeedback(static_cast<std::size_t>(feedback - mBinding.mFeedbackIds.begin()));
    if (mBinding.mType != CurveType::Feedback
        && std::find(mBinding.mBandIds.begin(), mBinding.mBandIds.end(), paramId) != mBinding.mBandIds.end())
    {
        // Only marked here: several band changes between two ticks then cost one computation.
        mCurveDirty = true;
        repaint();
        return;
    }
    // An unbound edited band is itself kNoParam, so without the first test a call with kNoParam
    // would match it.
    if (paramId != kNoParam && paramId == mBinding.mEditedBandId)
    {
        DeclarativeUI::IParameterController* c = GetParameterController(static_cast<int>(paramId));
        // A continuous value is spread over the points: with three points, 0.5 gives index 1 and
        // 1.0 gives index 2. The lower limit of 1 covers a mode without points.
        const float steps = static_cast<float>(std::max(GetPointCount() - 1, 1));
        mSelected = c->IsDiscrete() ? c->GetDiscreteIndex() : static_cast<int>(std::lround(c->GetValue() * steps));
        repaint();
        return;
    }
    // Taken before the base handles the change, since that call may alter the rate compared below.
    const float rate = GetAnalysis().GetSampleRate();
    Spectrum::OnParamValueChanged(paramId);
    // A stream at another rate moves every column's frequency.
    if (GetAnalysis().GetSampleRate() != rate && mBinding.mType != CurveType::Feedback)
        mCurveDirty = true;
}

std::uint32_t EQSpectrum::TooltipParam() const
{
    if (mBinding.mType != CurveType::SimpleHpLp || mSelected < 0)
        return kNoParam;
    // Point 0 belongs to the first band parameter and every later index to the second.
    return Band(mSelected == 0 ? 0 : 1);
}

void EQSpectrum::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    // Cleared first, so the caller gets an empty list when no point is selected or the mode has no
    // tooltip.
    entries.clear();
    const std::uint32_t id = TooltipParam();
    if (id == kNoParam)
        return;
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = static_cast<std::int32_t>(id);
    entry.mName = GetTooltipName(kCurrent);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %s", static_cast<double>(RealValue(id)),
                  GetParameterController(static_cast<int>(id))->GetUnitText().c_str());
    // Cuts the text to 29 characters, however long the unit is; the value itself is rounded to a
    // whole number.
    entry.mText = std::string(text).substr(0, 29);
    entries.push_back(std::move(entry));
}

void EQSpectrum::AddDescriptionTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    entries.clear();
    const std::uint32_t id = TooltipParam();
    if (id == kNoParam)
        return;
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = static_cast<std::int32_t>(id);
    entry.mName = GetTooltipName(static_cast<int>(id));
    // Takes the parameter's own text here, where AddTooltipEntries formats the value itself.
    entry.mText = GetParamValueText(static_cast<int>(id));
    entries.push_back(std::move(entry));
}

void EQSpectrum::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("EQSpectrum timer", [this] {
        Spectrum::timerCallback();
        // While the display is not showing, the dirty flag is kept, so the curve is computed on
        // the first tick after it appears.
        if (isShowing())
            Tick();
    });
}

void EQSpectrum::Tick()
{
    if (mCurveDirty)
    {
        ComputeCurve();
        // Cleared even when a zero width left nothing to compute; LayoutChildren sets the flag
        // again for the next size.
        mCurveDirty = false;
        repaint();
    }
    else if (IsFading())
        repaint();
}

bool EQSpectrum::IsFading() const
{
    return mFillFade.IsRunning()
           || std::any_of(mCurves.begin(), mCurves.end(), [](const Curve& c) { return c.mFade.IsRunning(); });
}

void EQSpectrum::LayoutChildren()
{
    Spectrum::LayoutChildren();
    // Before a stream tells its rate the computed curves still need frequencies for their columns.
    if (GetAnalysis().GetSampleRate() <= 0.0f)
        PlanForRate(44100.0f);
    // Passes on the display's width in pixels, normalised through the width parameter's own
    // mapping.
    if (mBinding.mType == CurveType::Feedback && mBinding.mWidthId != kNoParam)
        SetParamValueById(static_cast<int>(mBinding.mWidthId), false,
                          NormalizedValue(mBinding.mWidthId, static_cast<float>(getWidth())));
    for (Curve& c : mCurves)
    {
        // One zero per pixel column for the computed modes; feedback curves keep the values last
        // received.
        if (mBinding.mType != CurveType::Feedback)
            c.mValues.assign(static_cast<std::size_t>(std::max(getWidth(), 0)), 0.0f);
        c.mFade.StopAt(c.mColour);
    }
    // At another width each column stands for another frequency, so the old values no longer fit.
    if (mBinding.mType != CurveType::Feedback)
        mCurveDirty = true;
    mFillFade.StopAt(mOptions.mFillPairs.empty() ? mOptions.mFill.withAlpha(0.0f) : mOptions.mFill);
    // Computed at once, so the first drawing shows the response rather than a flat line.
    Tick();
}

bool EQSpectrum::RegisterSlotImpl(const std::string& name)
{
    using Colour = const std::string&;
    if (name == "DisplayFilter")
        CreateSlot<void(int, int)>(name, [this](int curve, int visible) { DisplayFilter(curve, visible); });
    else if (name == "SetFilterMindB")
        CreateSlot<void(int)>(name, [this](int db) {
            // The limits are not read by ComputeCurve, so a repaint is enough and the curve is not
            // marked dirty.
            mOptions.mMinDb = static_cast<float>(db);
            repaint();
        });
    else if (name == "SetFilterMaxdB")
        CreateSlot<void(int)>(name, [this](int db) {
            mOptions.mMaxDb = static_cast<float>(db);
            repaint();
        });
    else if (name == "FillBetweenFilters")
        CreateSlot<void(Colour, int)>(name, [this](Colour pair, int enable) { FillBetween(pair, enable); });
    else if (name == "SetFillBetweenFiltersColor")
        CreateSlot<void(Colour)>(name, [this](Colour text) { SetFillColour(EqSpectrumSlotColour(text)); });
    else if (name == "SetFilterColor")
        CreateSlot<void(Colour, int)>(name,
                                      [this](Colour text, int curve) { SetCurveColour(EqSpectrumSlotColour(text), curve); });
    else if (name == "SetControlPointsColor")
        CreateSlot<void(Colour)>(name, [this](Colour text) {
            mOptions.mPoints = EqSpectrumSlotColour(text);
            repaint();
        });
    else if (name == "SetFilterControlSelectedPointBorderColor")
        CreateSlot<void(Colour)>(name, [this](Colour text) {
            mOptions.mSelectedBorder = EqSpectrumSlotColour(text);
            repaint();
        });
    else
        return Spectrum::RegisterSlotImpl(name);
    return true;
}

void EQSpectrum::DisplayFilter(int curve, int visible)
{
    // Curve numbers come from descriptions and connections: one naming no curve changes nothing.
    if (curve < 1 || static_cast<std::size_t>(curve) > mCurves.size())
        return;
    // Curves are numbered from 1 outside and from 0 in mCurves.
    Curve& c = mCurves[static_cast<std::size_t>(curve - 1)];
    if (visible <= 0)
    {
        c.mDisplayed = false;
        // Hiding is immediate and also makes the transparent colour the fade's target. Showing the
        // curve again therefore finds a different target and fades in, where an unchanged one
        // would be ignored by Towards.
        c.mFade.StopAt(c.mColour.withAlpha(0.0f));
    }
    else
    {
        c.mDisplayed = true;
        c.mFade.Towards(c.mColour);
    }
    repaint();
}

void EQSpectrum::FillBetween(const std::string& text, int enable)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return;
    // atoi gives 0 for text that is no number, so "x,2" and "1," are refused by the lower limit
    // below.
    const int a = std::atoi(text.substr(0, comma).c_str());
    const int b = std::atoi(text.substr(comma + 1).c_str());
    const auto n = static_cast<int>(mCurves.size());
    if (a < 1 || b < 1 || a > n || b > n)
        return;
    const std::pair<std::size_t, std::size_t> pair{static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - 1)};
    auto& pairs = mOptions.mFillPairs;
    // The order within a pair does not matter: after "1,2" is stored as {0, 1}, "2,1" finds the
    // same entry, so it adds no duplicate and can also remove it.
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
        return p == pair || (p.first == pair.second && p.second == pair.first);
    });
    if (enable != 0 && found == pairs.end())
    {
        pairs.push_back(pair);
        mFillFade.Towards(mOptions.mFill);
    }
    else if (enable == 0 && found != pairs.end())
    {
        pairs.erase(found);
        mFillFade.StopAt(mOptions.mFill.withAlpha(0.0f));
    }
    repaint();
}

void EQSpectrum::SetFillColour(juce::Colour colour)
{
    mOptions.mFill = colour;
    mFillFade.Towards(colour);
    repaint();
}

void EQSpectrum::SetCurveColour(juce::Colour colour, int curve)
{
    if (curve < 1 || static_cast<std::size_t>(curve) > mCurves.size())
        return;
    Curve& c = mCurves[static_cast<std::size_t>(curve - 1)];
    // Stored as the resting colour too, since DisplayFilter and LayoutChildren set the fade from
    // it.
    c.mColour = colour;
    c.mFade.Towards(colour);
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
