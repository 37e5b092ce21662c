/*
 * Turns one band's parameter values into a magnitude curve, and edits of the band back into
 * parameter writes. Parameter changes enter through OnParamValueChanged, which converts a
 * normalised value to hertz, decibels or Q. Edits enter through SetFrequencyAndGain and AdjustQ,
 * which set the field first and then write the parameter. A change on either path ends in
 * ComputeResponse, which refills the response and tells the owner. SetFrequencies only stores the
 * columns, so ComputeResponse must run after it before the response matches them.
 */
#include "Widgets/Screens/MultiBandEQBand.h"

#include "DeclarativeUI/IParameterController.h"

#include <math/mapping/ExponentialPotardMapping.h>
#include <math/mapping/LinearPotardMapping.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

using MappingTools::PotardMappingHolder;

// Frequency and frequency control may be the same parameter, so repeated ids are dropped and each
// parameter is bound once. Roles without a parameter are left out.
std::vector<std::uint32_t> MultiBandBoundIds(const MultiBandEQBand::Ids& ids)
{
    std::vector<std::uint32_t> bound;
    for (const std::uint32_t id : ids)
        if (id != MultiBandEQBand::kNoParam && std::find(bound.begin(), bound.end(), id) == bound.end())
            bound.push_back(id);
    return bound;
}

PotardMappingHolder MultiBandLinearMapping(float min, float max)
{
    PotardMappingHolder holder;
    holder.Build(MappingTools::LinearPotardMapping(), min, max, PotardMappingHolder::kUnset);
    return holder;
}

} // namespace

// The owner can be called back from inside this constructor, as soon as a starting value differs
// from the field's default, so it must accept OnBandChanged for a band it does not hold yet.
MultiBandEQBand::MultiBandEQBand(Owner* owner, Type type, std::size_t index,
                                 DeclarativeUI::IParameterControllerGenerator* generator, Ids ids,
                                 DefaultMappings defaults)
    : IViewControlled(generator, MultiBandBoundIds(ids), nullptr), mOwner(owner), mType(type), mIndex(index), mIds(ids)
{
    // After this the mapping lookup and the later writes can use FreqControl without a special
    // case. The base received the ids before the change, which is enough because Freq is already
    // among them.
    if (mIds[FreqControl] == kNoParam)
        mIds[FreqControl] = mIds[Freq];
    const auto mappingOf = [this](Role role) { return GetParameterController(static_cast<int>(mIds[role]))->GetValueMapping(); };
    if (defaults.frequency)
        mFrequencyMapping.Build(MappingTools::ExponentialPotardMapping(6.0f, 0.0024849116f), 20.0f, 20000.0f,
                                PotardMappingHolder::kUnset);
    else
        mFrequencyMapping = mappingOf(FreqControl);
    mGainMapping = defaults.gain ? MultiBandLinearMapping(-15.0f, 15.0f) : mappingOf(Gain);
    if (HasQ())
        mQMapping = defaults.q ? MultiBandLinearMapping(0.1f, 2.0f) : mappingOf(Q);
    // The band starts from what its parameters hold.
    for (const Role role : {Freq, Gain, Q, Active})
        if (mIds[role] != kNoParam)
            OnParamValueChanged(mIds[role]);
}

float MultiBandEQBand::Real(const PotardMappingHolder& mapping, float normalised)
{
    return mapping.NormalizedToPlain(normalised);
}

float MultiBandEQBand::Normalised(const PotardMappingHolder& mapping, float real)
{
    return mapping.PlainToNormalized(real);
}

void MultiBandEQBand::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    const float v = GetParameterController(static_cast<int>(paramId))->GetValue();
    bool changed = false;
    const auto update = [&](float& field, float value) {
        if (value != field)
        {
            field = value;
            changed = true;
        }
    };
    // Freq is tested first, so an id shared between roles acts as the earlier one. A separate
    // FreqControl matches no branch: the band follows Freq and only writes FreqControl.
    if (paramId == mIds[Freq])
        update(mFrequency, Real(mFrequencyMapping, v));
    else if (paramId == mIds[Gain])
        update(mGain, Real(mGainMapping, v));
    else if (paramId == mIds[Q])
        update(mQ, Real(mQMapping, v));
    else if (paramId == mIds[Active] && (v > 0.5f) != mActive)
    {
        mActive = v > 0.5f;
        changed = true;
    }
    if (changed)
        ComputeResponse(true);
}

// Gives one linear magnitude per column, where 1.0 is 0 dB, whether or not the band is active.
void MultiBandEQBand::ComputeResponse(bool notify)
{
    mResponse.resize(mFrequencies.size());
    // The factor is ln(10) / 40, so a is the square root of the linear gain and g the gain itself:
    // +12 dB gives a = 1.995 and g = 3.98. A shelf runs between g and 1 and passes a at the band's
    // frequency; the peak reaches g there.
    const double a = std::exp(static_cast<double>(mGain) * 0.057564627);
    const double q2 = static_cast<double>(mQ) * static_cast<double>(mQ);
    const double g = a * a;
    for (std::size_t i = 0; i < mFrequencies.size(); ++i)
    {
        const double ratio = static_cast<double>(mFrequencies[i]) / static_cast<double>(mFrequency);
        const double x = ratio * ratio;
        double magnitude = 1.0;
        switch (mType)
        {
        case Type::LowShelf:
            magnitude = a * std::sqrt(((a - x) * (a - x) + a * x / q2) / ((1.0 - a * x) * (1.0 - a * x) + a * x / q2));
            break;
        case Type::HiShelf:
            magnitude = a * std::sqrt(((1.0 - a * x) * (1.0 - a * x) + a * x / q2) / ((a - x) * (a - x) + a * x / q2));
            break;
        case Type::Peak:
            magnitude = std::sqrt(((1.0 - x) * (1.0 - x) + x * g / q2) / ((1.0 - x) * (1.0 - x) + x / (g * q2)));
            break;
        }
        // A band of no frequency or Q would put NaN into every column of the sum.
        mResponse[i] = std::isfinite(magnitude) ? static_cast<float>(magnitude) : 1.0f;
    }
    if (notify && mOwner != nullptr)
        mOwner->OnBandChanged(*this, mIndex);
}

void MultiBandEQBand::Write(std::uint32_t id, float value)
{
    // A value the parameter already holds is not written, so repeating a position adds nothing to
    // the stroke.
    if (id != kNoParam && GetParameterController(static_cast<int>(id))->GetValue() != value)
        mStroke.Write(id, value);
}

void MultiBandEQBand::SetFrequencyAndGain(float frequency, float gain)
{
    // A mapping may run downwards, with its minimum above its maximum, and std::clamp needs its
    // bounds in rising order.
    const float fLow = std::min(mFrequencyMapping.GetMin(), mFrequencyMapping.GetMax());
    const float fHigh = std::max(mFrequencyMapping.GetMin(), mFrequencyMapping.GetMax());
    const float gLow = std::min(mGainMapping.GetMin(), mGainMapping.GetMax());
    const float gHigh = std::max(mGainMapping.GetMin(), mGainMapping.GetMax());
    // A non-finite value leaves the field as it was, since std::clamp would let NaN through.
    if (std::isfinite(frequency))
        mFrequency = std::clamp(frequency, fLow, fHigh);
    if (std::isfinite(gain))
        mGain = std::clamp(gain, gLow, gHigh);
    // Both fields are set before the first write, so anything that write triggers already sees the
    // new gain.
    Write(mIds[FreqControl], Normalised(mFrequencyMapping, mFrequency));
    Write(mIds[Gain], Normalised(mGainMapping, mGain));
    ComputeResponse(true);
}

void MultiBandEQBand::AdjustQ(float delta)
{
    if (!HasQ() || !std::isfinite(delta))
        return;
    // The step is taken on the normalised position, not on Q itself: position 0.95 plus 0.1 stops
    // at 1.0, the end of the range.
    const float p = std::clamp(Normalised(mQMapping, mQ) + delta, 0.0f, 1.0f);
    mQ = Real(mQMapping, p);
    Write(mIds[Q], p);
    ComputeResponse(true);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
