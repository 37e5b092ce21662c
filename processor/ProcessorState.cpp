// The state block as the host saves and restores it, the init patch and the reset.

#include "TarselProcessor.h"

#include "InitPatch.h"
#include "ParameterIds.h"
#include "ParameterTable.h"

#include <algorithm>
#include <cstring>

namespace Norvane::Processor {

namespace {

constexpr std::int32_t kStateBytes = static_cast<std::int32_t>(sizeof(float)) * kStateFieldCount;
constexpr float kStateFormat = 2.0f;
constexpr std::size_t kPatchNameOffset = 3344;
constexpr char kPatchName[] = "defaut";

} // namespace

bool TarselProcessor::GetState(void* data, std::int32_t* size)
{
    if (!size)
        return false;
    if (*size == 0)
    {
        *size = kStateBytes;
        return true;
    }
    if (*size != kStateBytes)
    {
        *size = kStateBytes;
        return false;
    }
    if (!data)
        return false;
    std::memcpy(data, mStateBlock.data(), sizeof(mStateBlock));
    return true;
}

bool TarselProcessor::SetState(const void* data, std::int32_t size)
{
    Reset();
    LoadInitPatch();
    const auto bytes = data ? static_cast<std::size_t>(std::clamp<std::int32_t>(size, 0, kStateBytes)) : 0;
    std::memcpy(mStateBlock.data(), data, bytes);
    // The block keeps each step's next-step choice; the raw control value it came from lives only in
    // this processor. Without this, re-applying would replace the restored choices with whatever was
    // last set here.
    for (std::int32_t s = 0; s < 8; ++s)
        mReadoutCache.mNextStep[static_cast<std::size_t>(s)] = Stored(Param::SUIVANT_PAS1_SEQUENCEUR + s);
    ApplyAllParameters();
    return true;
}

void TarselProcessor::ApplyAllParameters()
{
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        // Driver parameters have no storage: re-applying one would copy oscillator 1, 4 or 7 over its
        // two neighbours and lose their own settings.
        if (DriverTargetOfParameter(index) >= 0)
            continue;
        float value = 0.0f;
        if (GetParameter(index, &value))
            SetParameter(index, value);
    }
}

void TarselProcessor::LoadInitPatch()
{
    for (std::int32_t index = Param::TRANCHE2U_1; index <= Param::TRANCHE1U_8; ++index)
        SetParameter(index, -1.0f);
    for (const InitPatchValue& entry : Generated::kInitPatch)
        mStateBlock[static_cast<std::size_t>(entry.mField)] = entry.mValue;
    mStateBlock.front() = kStateFormat;
    mStateBlock.back() = 0.0f;
    std::memcpy(reinterpret_cast<char*>(mStateBlock.data()) + kPatchNameOffset, kPatchName, sizeof(kPatchName));
    // The spare fields inside the module records.
    for (const std::int32_t before : {Param::CHOIX_FILTRE3, Param::RATE_LFO1, Param::RATE_LFO2, Param::FORMANT_VOYELLE})
        mStateBlock[static_cast<std::size_t>(StateFieldOfParameter(before) + 1)] = 0.0f;
}

void TarselProcessor::Reset()
{
    mAppliedVoiceMode = -1;
    mVoiceDetuneSent = false;
    SetParameter(Param::OFF_LFO_SEQUENCEUR, 0.0f);
    TransportStop();
    EngineCommandRecord release{};
    release.mMode = kNoteOffEvent;
    release.mNote = -1;
    mEngine.Dispatch(release, static_cast<std::uint64_t>(EngineCommand::NoteEvent));
    mEngine.AllVoicesOff();
}

} // namespace Norvane::Processor
