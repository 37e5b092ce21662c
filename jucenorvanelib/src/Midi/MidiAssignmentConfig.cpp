/*
 * Holds one MIDI configuration as three forward tables (CC, RPN, NRPN), keyed by number and
 * channel, and a reverse index from parameter to the controllers that drive it. Adding an
 * assignment frees its slot, then takes the parameter from other controllers unless a
 * non-exclusive entry is involved, and last writes the slot. Both sides must change together: code
 * that writes paramId directly leaves the reverse index behind. Lookups by controller read the
 * forward tables, lookups by parameter start from the reverse index. Normalized ranges become
 * integers on the way in and are divided back when read.
 */
#include "Midi/MidiAssignmentConfig.h"

#include "CLog.h"
#include "CSingleton.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib {

namespace {

// Index checks report like the framework's assertions; the caller is refused with -1 whatever the
// log settings (an exception from here would reach the host through the MIDI calls).
void ReportFailedCheck(const char* condition, int line, const char* message)
{
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "assert fail  => ", condition, "\nat file : ",
                                        Detail::SourceFileName(__FILE__), ':', line, '\n', message);
}

template <class Stored>
Stored ToStored(float value, float scale)
{
    if (!(value > 0.0f)) // NaN included
        return 0;
    // Both ends are settled before the multiplication, so an infinite or huge value does not reach
    // lround, whose result would be unspecified for it.
    if (value >= 1.0f)
        return static_cast<Stored>(scale);
    // With scale 127, 0.5 gives 63.5 and is stored as 64; with scale 16383 it gives 8191.5 and is
    // stored as 8192.
    return static_cast<Stored>(std::lround(value * scale));
}

} // namespace

std::uint8_t ToStoredCCValue(float value)
{
    return ToStored<std::uint8_t>(value, 127.0f);
}

std::uint16_t ToStoredRPNValue(float value)
{
    return ToStored<std::uint16_t>(value, 16383.0f);
}

MidiAssignmentConfig::MidiAssignmentConfig()
{
    ccAssignments.max_load_factor(1.0f);
    rpnAssignments.max_load_factor(1.0f);
    nrpnAssignments.max_load_factor(1.0f);
    controllersByParam.max_load_factor(1.0f);
    Clear();
}

// Empties the name and all four tables together. The modified, readonly and factory flags keep
// their values, so a caller that reuses the object has to set those itself.
void MidiAssignmentConfig::Clear()
{
    name.fill('\0');
    ccAssignments.clear();
    rpnAssignments.clear();
    nrpnAssignments.clear();
    controllersByParam.clear();
}

std::int32_t MidiAssignmentConfig::GetControllerIndex(std::int32_t controller, std::int32_t channel)
{
    if (controller < 0 || controller >= kNbControllersPerChannel)
    {
        ReportFailedCheck("inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", __LINE__, "out of range CC");
        return -1;
    }
    if (channel < 0 || channel >= kNbChannels)
    {
        ReportFailedCheck("channel < MidiAssignmentConfig::kNbChannels", __LINE__, "out of range channel");
        return -1;
    }
    // Channel 2, controller 7 gives 7 + 2 x 130 = 267. The highest pair, controller 129 on channel
    // 15, gives 2079, one below kNbAssignableControllers.
    const std::int32_t result = controller + channel * kNbControllersPerChannel;
    if (result < 0 || result >= kNbAssignableControllers)
    {
        ReportFailedCheck("result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers", __LINE__,
                          "out of range controller index");
        return -1;
    }
    return result;
}

void MidiAssignmentConfig::SetName(std::string_view text)
{
    // Zero-filling the whole array supplies the terminator and wipes the tail of a longer earlier
    // name. It also means text must not be a view of this object's own name, which is gone before
    // the copy.
    name.fill('\0');
    // Never cut inside a UTF-8 sequence: the XML printer refuses a broken one.
    const std::string_view kept = stlutils::Utf8Prefix(text, kNameCapacity - 1);
    std::memcpy(name.data(), kept.data(), kept.size());
}

MidiCCAssignment* MidiAssignmentConfig::FindCC(std::int32_t controller, std::int32_t channel)
{
    // The key is computed without a range check, so callers must pass a controller in 0..129: 130
    // on channel 0 would give key 130, which belongs to controller 0 on channel 1.
    const auto found = ccAssignments.find(controller + channel * kNbControllersPerChannel);
    return found == ccAssignments.end() ? nullptr : &found->second;
}

const MidiCCAssignment* MidiAssignmentConfig::FindCC(std::int32_t controller, std::int32_t channel) const
{
    const auto found = ccAssignments.find(controller + channel * kNbControllersPerChannel);
    return found == ccAssignments.end() ? nullptr : &found->second;
}

MidiRPNAssignment* MidiAssignmentConfig::FindRPN(std::int32_t number, std::int32_t channel, bool isNRPN)
{
    // RPN and NRPN use the same key formula, so number 5 on channel 2 is key 32773 for both kinds.
    // Separate tables keep them apart.
    RPNTable& table = isNRPN ? nrpnAssignments : rpnAssignments;
    const auto found = table.find(GetRPNIndex(number, channel));
    return found == table.end() ? nullptr : &found->second;
}

namespace {

// Erases the first reverse entry of paramId that names (number, channel, kind).
void EraseReverseEntry(MidiAssignmentConfig::ReverseIndex& index, std::int32_t paramId, std::int32_t number,
                       std::int32_t channel, std::int32_t kind)
{
    // A paramId of -1 becomes 4294967295 here and matches nothing, because the add methods put no
    // entry for -1 into the index. Clearing an empty slot is therefore harmless to it.
    auto [first, last] = index.equal_range(static_cast<std::uint32_t>(paramId));
    for (auto it = first; it != last; ++it)
        if (it->second.kind == kind && it->second.number == number && it->second.channel == channel)
        {
            // Erasing invalidates the iterator, so the loop must end here and not advance it.
            index.erase(it);
            return;
        }
}

} // namespace

void MidiAssignmentConfig::AddCCAssignment(std::int32_t controller, std::int32_t channel, std::int32_t paramId,
                                           bool ignore, bool onlyIfChanged)
{
    // Drops the reverse entry of the parameter this slot drove before. An editable or
    // non-exclusive slot survives this with paramId -1, which keeps its flags readable for
    // RemoveExclusiveAssignments below.
    RemoveCCAssignment(controller, channel);
    // An empty layout slot (-1) drives nothing: it neither takes a parameter from another
    // controller nor appears in the reverse index.
    if (paramId != -1)
    {
        // Must run before the new reverse entry goes in: it clears whatever the index lists for
        // paramId and would otherwise take out the assignment being added.
        RemoveExclusiveAssignments(paramId, controller, channel, kMidiControllerCC);
        controllersByParam.emplace(static_cast<std::uint32_t>(paramId),
                                   MidiControllerRef{controller, channel, kMidiControllerCC});
    }
    // Creates the slot or reuses one that survived the removal. The range and relative mode start
    // afresh, while takeoverMode, editable and nonExclusive are not written here: a reused slot
    // keeps them and a new one has the defaults.
    MidiCCAssignment& entry = ccAssignments[controller + channel * kNbControllersPerChannel];
    entry.paramId = paramId;
    entry.isRelative = 0;
    entry.min = 0;
    entry.max = 127;
    entry.ignore = ignore;
    entry.onlyIfChanged = onlyIfChanged;
}

void MidiAssignmentConfig::AddRPNAssignment(std::int32_t number, std::int32_t channel, bool isNRPN,
                                            std::int32_t paramId, bool sendRPNByAction)
{
    RemoveRPNAssignment(number, channel, isNRPN);
    const std::int32_t kind = isNRPN ? kMidiControllerNRPN : kMidiControllerRPN;
    if (paramId != -1)
    {
        RemoveExclusiveAssignments(paramId, number, channel, kind);
        controllersByParam.emplace(static_cast<std::uint32_t>(paramId), MidiControllerRef{number, channel, kind});
    }
    // Unlike the CC variant, the range is not reset: a new slot starts at 0..16383 and a reused
    // one keeps its own until the caller writes it.
    MidiRPNAssignment& entry = (isNRPN ? nrpnAssignments : rpnAssignments)[GetRPNIndex(number, channel)];
    entry.paramId = paramId;
    entry.sendRPNByAction = sendRPNByAction;
}

void MidiAssignmentConfig::RemoveCCAssignment(std::int32_t controller, std::int32_t channel)
{
    const auto found = ccAssignments.find(controller + channel * kNbControllersPerChannel);
    // An entry marked ignore stays in the table, with its parameter, and the reverse index is left
    // alone as well.
    if (found == ccAssignments.end() || found->second.ignore)
        return;
    // Copied before the erase below, which invalidates found; the reverse entry can be located
    // only through this id.
    const std::int32_t paramId = found->second.paramId;
    // Slots that belong to a controller layout outlive their assignment: they lose the parameter
    // but keep their flags, so they can be assigned again.
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        ccAssignments.erase(found);
    EraseReverseEntry(controllersByParam, paramId, controller, channel, kMidiControllerCC);
}

void MidiAssignmentConfig::RemoveRPNAssignment(std::int32_t number, std::int32_t channel, bool isNRPN)
{
    RPNTable& table = isNRPN ? nrpnAssignments : rpnAssignments;
    const auto found = table.find(GetRPNIndex(number, channel));
    if (found == table.end())
        return;
    const std::int32_t paramId = found->second.paramId;
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        table.erase(found);
    EraseReverseEntry(controllersByParam, paramId, number, channel,
                      isNRPN ? kMidiControllerNRPN : kMidiControllerRPN);
}

// Clears the way for (number, channel, kind) to drive paramId. If parameter 7 is on CC 20 and CC
// 21 is being added, CC 20 is released, unless the slot of CC 21 or the entry of CC 20 is
// non-exclusive. One non-exclusive target slot spares every present controller of the parameter, a
// non-exclusive holder spares just itself.
void MidiAssignmentConfig::RemoveExclusiveAssignments(std::int32_t paramId, std::int32_t number,
                                                      std::int32_t channel, std::int32_t kind)
{
    bool keepAll = false;
    if (kind == kMidiControllerCC)
    {
        if (const MidiCCAssignment* entry = FindCC(number, channel))
            keepAll = entry->nonExclusive;
    }
    else if (const MidiRPNAssignment* entry = FindRPN(number, channel, kind == kMidiControllerNRPN))
        keepAll = entry->nonExclusive;

    // Removing an assignment edits the reverse index, so decide on a copy of the parameter's entries.
    std::vector<MidiControllerRef> refs;
    auto [first, last] = controllersByParam.equal_range(static_cast<std::uint32_t>(paramId));
    for (auto it = first; it != last; ++it)
        refs.push_back(it->second);

    for (const MidiControllerRef& ref : refs)
    {
        if (ref.number == -1)
            continue;
        if (ref.kind == kMidiControllerCC)
        {
            const MidiCCAssignment* entry = FindCC(ref.number, ref.channel);
            if (keepAll || (entry && entry->nonExclusive))
                continue;
            // Erased explicitly because RemoveCCAssignment returns early for an ignored or absent
            // entry and would then leave this reference in the index.
            EraseReverseEntry(controllersByParam, paramId, ref.number, ref.channel, ref.kind);
            RemoveCCAssignment(ref.number, ref.channel);
        }
        else
        {
            const bool isNRPN = ref.kind == kMidiControllerNRPN;
            const MidiRPNAssignment* entry = FindRPN(ref.number, ref.channel, isNRPN);
            if (keepAll || (entry && entry->nonExclusive))
                continue;
            EraseReverseEntry(controllersByParam, paramId, ref.number, ref.channel, ref.kind);
            RemoveRPNAssignment(ref.number, ref.channel, isNRPN);
        }
    }
}

void MidiAssignmentConfig::SetCCRange(std::int32_t controller, std::int32_t channel, float min, float max)
{
    if (MidiCCAssignment* entry = FindCC(controller, channel))
    {
        // The ends are stored as given, without ordering them, so a min above max is kept.
        // AddCCAssignment resets the range to 0..127, hence a range has to be set after it.
        entry->min = ToStoredCCValue(min);
        entry->max = ToStoredCCValue(max);
    }
}

MidiAssignment MidiAssignmentConfig::GetCCAssignment(std::int32_t controller, std::int32_t channel) const
{
    const MidiCCAssignment* entry = FindCC(controller, channel);
    // The default answer has paramId 0, so callers must test found. An existing empty slot is the
    // other case: found is true and paramId is -1.
    if (!entry)
        return {};
    MidiAssignment answer;
    answer.paramId = entry->paramId;
    answer.found = true;
    answer.min = static_cast<float>(entry->min) / 127.0f;
    answer.max = static_cast<float>(entry->max) / 127.0f;
    answer.takeoverMode = entry->takeoverMode;
    answer.isRelative = entry->isRelative != 0;
    answer.ignore = entry->ignore;
    answer.onlyIfChanged = entry->onlyIfChanged;
    return answer;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
MidiAssignmentConfig::GetAssignedControllers(std::int32_t paramId, bool onlyNonExclusive) const
{
    std::vector<std::pair<std::int32_t, std::int32_t>> controllers;
    // The order of the result follows the hash table and is not sorted by channel or controller.
    auto [first, last] = controllersByParam.equal_range(static_cast<std::uint32_t>(paramId));
    for (auto it = first; it != last; ++it)
    {
        const MidiControllerRef& ref = it->second;
        if (ref.kind != kMidiControllerCC)
            continue;
        if (onlyNonExclusive)
        {
            const MidiCCAssignment* entry = FindCC(ref.number, ref.channel);
            if (!entry || !entry->nonExclusive)
                continue;
        }
        controllers.emplace_back(ref.number, ref.channel);
    }
    return controllers;
}

bool MidiAssignmentConfig::HasSameControllerTable(const MidiAssignmentConfig& other) const
{
    // With equal counts, finding each of our keys on the other side is enough; no pass in the
    // opposite direction is needed. RPN and NRPN tables take no part in the comparison.
    if (ccAssignments.size() != other.ccAssignments.size())
        return false;
    for (const auto& [index, entry] : ccAssignments)
    {
        const auto found = other.ccAssignments.find(index);
        if (found == other.ccAssignments.end())
            return false;
        const MidiCCAssignment& theirs = found->second;
        if (entry.paramId != theirs.paramId || entry.isRelative != theirs.isRelative || entry.min != theirs.min ||
            entry.max != theirs.max || entry.takeoverMode != theirs.takeoverMode || entry.ignore != theirs.ignore ||
            entry.editable != theirs.editable || entry.nonExclusive != theirs.nonExclusive)
            return false;
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib
