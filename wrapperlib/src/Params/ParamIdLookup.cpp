/*
 * Parameter names and engine indices are resolved to slot-0 ids through the descriptor tables of
 * an instrument. The two slot-aware functions then add the slot's offset with MakeSlotParamId,
 * once the result is known to fit. An instrument without descriptors gives an empty result or
 * false.
 */
#include "Params/ParamIdLookup.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"

#include <charconv>

namespace Norvane::WrapperLib {

std::optional<ParamId> GetParamIdFromName(InstrumentId instrument, std::string_view name)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (!descriptors)
        return std::nullopt;
    return descriptors->FindParamId(name);
}

std::optional<ParamId> GetParamIdFromSlotParamName(InstrumentId instrument, std::string_view name)
{
    constexpr std::string_view prefix = "_Slot";
    std::uint32_t slot = 0;
    std::string_view lookup = name;
    if (name.starts_with(prefix))
    {
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        // A prefix without digits, without the closing underscore or with a number too large for
        // 32 bits is no slot prefix: the whole text is then looked up in slot 0. "_Slot2_Gain"
        // gives slot 2 and the name "Gain".
        if (error == std::errc() && end != last && *end == '_')
        {
            slot = number;
            lookup = name.substr(static_cast<std::size_t>(end + 1 - name.data()));
        }
    }
    const std::optional<ParamId> id = GetParamIdFromName(instrument, lookup);
    if (!id)
        return std::nullopt;
    // The slot comes from outside text: slot × 1,000,000 must stay below bit 31, or the id would
    // turn internal or wrap into another slot's parameter; the all-ones id means "no parameter".
    const std::uint64_t low = std::uint64_t{slot} * kParamIdsPerSlot + (*id & ~kInternalParamBit);
    // Slot 2147 with index 483,648 adds up to 2,147,483,648, exactly bit 31, and is refused. The
    // 64-bit sum cannot wrap before this test.
    if (low >= kInternalParamBit || (low | (*id & kInternalParamBit)) == kNoParamId)
        return std::nullopt;
    return MakeSlotParamId(*id, slot);
}

bool GetParamIdFromEngineIndex(InstrumentId instrument, std::uint32_t slot, std::int32_t engineIndex, ParamId& outId)
{
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (!descriptors)
        return false;
    const std::optional<ParamId> bound = descriptors->FindParamIdOfEngineIndex(engineIndex);
    if (!bound)
        return false;
    const bool vst = !IsInternalParamId(*bound);
    // The earlier returns leave outId untouched; from here on it is always written.
    if (InstrumentParamDescProxy::IsParamIndexOutOfRange(instrument, *bound & ~kInternalParamBit, vst))
    {
        outId = kNoParamId;
        return false;
    }
    outId = MakeSlotParamId(*bound, slot);
    return true;
}

} // namespace Norvane::WrapperLib
