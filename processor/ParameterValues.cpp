// Reading parameters back, the engine's readouts after each block, and the one data parameter.

#include "TarselProcessor.h"

#include "CLog.h"
#include "ParameterConversions.h"
#include "ParameterIds.h"
#include "ParameterTable.h"

#include <algorithm>
#include <cstring>

namespace Norvane::Processor {

namespace {

constexpr std::int64_t kTooltipBytes = 256;
constexpr std::int64_t kFilterAudioInputs[] = {84, 89, 94};
constexpr std::int64_t kFirstPadSource = 117;

bool In(std::int32_t index, std::int32_t first, std::int32_t last)
{
    return index >= first && index <= last;
}

} // namespace

bool TarselProcessor::GetParameter(std::int32_t index, float* value)
{
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kParameterCount) || !value)
        return false;
    float result = 0.0f;
    if (index == Param::OFF_LFO_SEQUENCEUR)
        result = mReadoutCache.mSequencerOff;
    else if (In(index, Param::SUIVANT_PAS1_SEQUENCEUR, Param::SUIVANT_PAS8_SEQUENCEUR))
        result = mReadoutCache.mNextStep[static_cast<std::size_t>(index - Param::SUIVANT_PAS1_SEQUENCEUR)];
    else if (In(index, Param::SET_LIGNE1_SEQUENCEUR, Param::SET_LIGNE3_SEQUENCEUR))
        result = mReadoutCache.mSetRow[static_cast<std::size_t>(index - Param::SET_LIGNE1_SEQUENCEUR)];
    else if (In(index, Param::SET_PAS1_SEQUENCEUR, Param::SET_PAS8_SEQUENCEUR))
        result = mReadoutCache.mSetStep[static_cast<std::size_t>(index - Param::SET_PAS1_SEQUENCEUR)];
    else if (index == Param::HOLD_CONTROL)
        result = mReadoutCache.mHold;
    else if (index == Param::ALL_NOTES_OFF)
        result = mReadoutCache.mAllNotesOff;
    else if (In(index, kFirstReadoutParameter, kFirstReadoutParameter + kReadoutCount - 1))
        result = mReadoutCache.mReadouts[static_cast<std::size_t>(index - kFirstReadoutParameter)];
    else if (index == Param::AFTERTOUCH_CONTROL)
        result = mCommand.mPressure;
    else if (index == Param::Panic || index == Param::TOOLTIP_UPDATE)
        result = 0.0f;
    else if (index == Param::PresetLoading)
        result = mRenderDisabled != 0 ? 1.0f : 0.0f;
    else if (index == Param::TOOLTIP_TEXT)
        return false;
    else if (const std::int32_t target = DriverTargetOfParameter(index);
             target >= 0 && PatchInputOfParameter(target) >= 0)
        return GetParameter(target, value);
    else
    {
        result = Stored(index);
        if (In(index, Param::TRANCHE2U_1, Param::TRANCHE2U_4))
            result *= 1.0f / 6.0f;
        else if (In(index, Param::TRANCHE1U_1, Param::TRANCHE1U_8))
            result *= 0.0625f;
        else if (PatchInputOfParameter(index) >= 0)
        {
            // (s + 1) / 159: no cable (-1) reads 0.
            constexpr float k = 1.0f / 159.0f;
            result = result * k + k;
        }
    }
    *value = result;
    return true;
}

bool TarselProcessor::GetDataParameter(std::int32_t index, void* data, std::int32_t* size)
{
    if (index != Param::TOOLTIP_TEXT)
    {
        if (size)
            *size = 0;
        return false;
    }
    if (!size)
        return false;
    if (data)
    {
        // The caller's size says how much its buffer holds: never write past it, and keep a
        // shortened text terminated.
        const auto capacity = static_cast<std::size_t>(std::clamp<std::int64_t>(*size, 0, kTooltipBytes));
        std::memcpy(data, mTooltipText, capacity);
        if (capacity > 0 && capacity < static_cast<std::size_t>(kTooltipBytes))
            static_cast<char*>(data)[capacity - 1] = '\0';
    }
    *size = static_cast<std::int32_t>(kTooltipBytes);
    return true;
}

bool TarselProcessor::SetDataParameter(std::int32_t index, const void*, std::int32_t* size)
{
    if (index != Param::TOOLTIP_TEXT || !size)
        return false;
    if (*size != kTooltipBytes)
    {
        CSingleton<CLog>::GetInstance().Log("dsp", CLog::Error, "Set Parameter size failed for paramId ",
                                            Param::TOOLTIP_TEXT, "\n", "[LOG] ## ", "inByteSize", " = ",
                                            static_cast<std::uint32_t>(*size));
        return false;
    }
    // The tooltip text is written by the engine only; the host's copy is not taken.
    SetParameter(Param::TOOLTIP_TEXT, 1.0f);
    return true;
}

void TarselProcessor::RefreshReadouts()
{
    auto& r = mReadoutCache.mReadouts;
    const auto flag = [](std::int64_t& f) {
        const float v = f != 0 ? 1.0f : 0.0f;
        f = 0;
        return v;
    };
    r[0] = flag(mEngine.mSequencer.mClockTick);
    for (int step = 0; step < 8; ++step)
        r[static_cast<std::size_t>(1 + step)] = mEngine.mSequencer.mCurrentStep == step ? 1.0f : 0.0f;
    for (std::size_t lfo = 0; lfo < 2; ++lfo)
        r[9 + lfo] = flag(mEngine.mLfos[lfo].mCycleFlag);
    for (std::size_t f = 0; f < 3; ++f)
        r[11 + f] = mEngine.mSourceOfInput[static_cast<std::size_t>(kFilterAudioInputs[f])] >= 0 ? 1.0f : 0.0f;
    for (std::size_t f = 0; f < 4; ++f)
        r[14 + f] = mEngine.mFollowers[f].mGlobalGate != 0 ? 1.0f : 0.0f;
    r[18] = flag(mEngine.mInputActivity[0]);
    r[19] = flag(mEngine.mInputActivity[1]);
    for (std::size_t p = 0; p < 4; ++p)
    {
        const std::int64_t input = mEngine.mInputOfSource[static_cast<std::size_t>(kFirstPadSource) + p];
        r[20 + p] = static_cast<float>(input + 1) * (1.0f / 207.0f);
    }
}

void TarselProcessor::WriteBackFormantBands()
{
    const FormantFilter& formant = mEngine.mFormant;
    for (std::size_t b = 0; b < 4; ++b)
    {
        const auto base = static_cast<std::int32_t>(Param::FORMANT1_FREQ + 3 * static_cast<std::int32_t>(b));
        Store(base, FormantFrequencyToValue(formant.mFrequency[b]));
        Store(base + 1, FormantGainToValue(formant.mGain[b]));
        Store(base + 2, FormantResonanceToValue(formant.mResonance[b]));
    }
}

bool TarselProcessor::GetOutputValues(ParameterChange** records, std::int32_t* count)
{
    RefreshReadouts();
    if (mReadoutCache.mFormantChanged == 0)
        return false;
    WriteBackFormantBands();
    for (std::size_t k = 0; k < mReadoutCache.mChanges.size(); ++k)
    {
        ParameterChange& change = mReadoutCache.mChanges[k];
        change.mIndex = Param::FORMANT1_FREQ + static_cast<std::int32_t>(k);
        change.mSampleOffset = 0.0f;
        GetParameter(change.mIndex, &change.mValue);
    }
    mReadoutCache.mFormantChanged = 0;
    if (records)
        *records = mReadoutCache.mChanges.data();
    if (count)
        *count = kFormantChangeCount;
    return true;
}

bool TarselProcessor::GetDataParameterChanges(DataParameterChange** records, std::int32_t* count)
{
    DataParameterChange& change = mReadoutCache.mDataChange;
    change.mIndex = Param::TOOLTIP_TEXT;
    change.mSize = kTooltipBytes;
    change.mData = mTooltipText;
    if (mDataParameterChanged == 0)
        return false;
    mDataParameterChanged = 0;
    if (records)
        *records = &change;
    if (count)
        *count = 1;
    return true;
}

} // namespace Norvane::Processor
