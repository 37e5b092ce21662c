/*
 * Answers a controller's questions about slots and descriptors from the shared registry, keeping
 * just the slot count and a fallback descriptor of its own. A full id is first split into its
 * slot; descriptor lookups and range checks then work on an index within the slot.
 */
#include "Params/InstrumentParamDescProxy.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"

namespace Norvane::WrapperLib {

InstrumentParamDescProxy::InstrumentParamDescProxy(std::uint32_t slotCount, InstrumentId mainInstrument)
    : mSlotNb(slotCount)
{
    RegisterInstrument(mainInstrument);
}

bool InstrumentParamDescProxy::GetSlotIdFromParamId(ParamId id, std::uint32_t& outSlotId) const
{
    // The internal bit is cleared first, otherwise it would count towards the slot:
    // kInternalParamBit | (2 * kParamIdsPerSlot) gives slot 2, the same as without the bit.
    outSlotId = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    if (outSlotId < mSlotNb)
        return true;
    NORVANE_LOG("internal", CLog::Error, "out of range slot id ", "\n[LOG] ## outSlotId = ", outSlotId,
                "\n[LOG] ## mSlotNb = ", mSlotNb);
    return false;
}

const ParameterDescriptor& InstrumentParamDescProxy::GetParamDescriptor(InstrumentId instrument, ParamId index) const
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    // The fallback is a member, so a reference to it lasts no longer than this proxy.
    return descriptors ? descriptors->GetDescriptor(index) : mDefaultDescriptor;
}

bool InstrumentParamDescProxy::IsParamIndexOutOfRange(InstrumentId inInstrumentId, std::uint32_t inSlotParamIdx,
                                                      bool vst)
{
    const ParameterDescriptors& descriptors = GetParameterDescriptors(inInstrumentId);
    const std::size_t count = vst ? descriptors.GetNbVstParams() : descriptors.GetNbInternalParams();
    // With a count of 10, index 9 is in range and 10 is not; an empty list has no valid index.
    if (inSlotParamIdx < count)
        return false;
    CLog& log = CSingleton<CLog>::GetInstance();
    if (log.IsEnabled("parameters", CLog::Error))
        log.Log("parameters", CLog::Error,
                vst ? "InstrumentParamDescProxy: out of range vst param index "
                    : "InstrumentParamDescProxy: out of range internal param index ",
                "\n[LOG] ## inSlotParamIdx = ", inSlotParamIdx,
                "\n[LOG] ## inInstrumentId = ", GetInstrumentName(inInstrumentId));
    return true;
}

} // namespace Norvane::WrapperLib
