// The transfer of a changed parameter to the parts the hardware controller has selected, the
// screen text that tells it, and the computer keyboard's notes, which a change of the input channel
// releases.

#include "PartTransfer/PartTransfer.h"

#include "HostValues/IChangeRoad.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// The velocity a key of the computer keyboard plays with: 100 of 127.
constexpr float kKeyboardNoteVelocity = 100.0f / 127.0f;
constexpr std::int32_t kKeyboardNoteCount = 128;
constexpr auto kTransferOrigin = static_cast<std::uint32_t>(kOriginInternal);

} // namespace

void PartTransfer::FollowChange(ParamId id, std::uint32_t slot, const BaseParameter& parameter,
                                const ParameterDescriptor& descriptor)
{
    if (mSite.IsPartSelected(0))
        return;
    const bool part1 = mSite.IsPartSelected(1);
    const bool part2 = mSite.IsPartSelected(2);
    if (!part1 && !part2)
        return;
    IChangeRoad& changes = mSite.Changes();

    // Only the main part's parameters are transferred; a part's own changes (among them the values
    // a transfer hands it) must not switch the transfer back.
    if (slot != 0)
        return;
    // A change that comes back to the parameter within the same outer change (through its macros or
    // linked parameters) must not switch the transfer a second time, which would undo the first.
    if (mTransferChange != changes.GetOuterChangeNumber())
    {
        mTransferredIds.clear();
        mTransferChange = changes.GetOuterChangeNumber();
    }
    if (std::find(mTransferredIds.begin(), mTransferredIds.end(), id) != mTransferredIds.end())
        return;
    mTransferredIds.push_back(id);

    std::optional<float> toggled;
    for (const std::uint32_t part : {1u, 2u})
        if (mSite.IsPartSelected(part))
            if (const std::optional<float> value = ToggleSlotTransfer(part, parameter.GetName()))
                toggled = value;
    if (!toggled)
        return;

    const std::string label = part1 && part2 ? "Part 1 & 2 : " : part1 ? "Part 1 " : "Part 2 ";
    const std::string state = *toggled == 1.0f ? "On" : "Off";
    ShowHardwareText(descriptor.display_name + ":\n" + label + state);
    mSite.AnnounceForAccessibility(descriptor.display_name + label + state);
}

std::optional<float> PartTransfer::ToggleSlotTransfer(std::uint32_t part, const std::string& parameterName)
{
    const IParamReads& params = mSite.Params();
    const std::optional<ParamId> id =
        params.FindParamId(0, "SlotTransfer" + std::to_string(part) + "_" + parameterName);
    if (!id)
        return std::nullopt;
    const BaseParameter* transfer = params.FindParamInterface(*id, 0);
    if (transfer == nullptr || !transfer->GetValue().IsFloat())
        return std::nullopt;
    const float value = 1.0f - transfer->GetValue().GetFloat();
    ParamValue written(value);
    mSite.Changes().SetParamValue(kTransferOrigin, *id, written);
    return value;
}

void PartTransfer::ShowHardwareText(const std::string& text)
{
    const IParamReads& params = mSite.Params();
    const std::optional<ParamId> display = params.GetReservedInternalParamId(ReservedInternal::HardwareDisplay, 0);
    if (!display)
        return;
    // The display parameter holds a fixed number of bytes; a longer text is cut to them.
    const ParameterDescriptor& d = params.DescriptorOf(*display);
    const std::uint64_t capacity = d.mDefaultValue.IsData() ? d.mDefaultValue.GetLength() : 0;
    const std::uint64_t length =
        d.HasFlag(ParamFlags::VariableSize) ? text.size() : std::min<std::uint64_t>(text.size(), capacity);
    ParamValue value;
    value.SetData(text.data(), length);
    mSite.Changes().SetParamValue(kTransferOrigin, *display, value);
}

void PartTransfer::SendComputerKeyboardNote(std::int32_t note, bool on, bool force)
{
    const IParamReads& params = mSite.Params();
    const std::optional<ParamId> first = params.GetReservedStateParamId(ReservedState::KeyboardNote1, 0);
    if (!first || note < 0 || note >= kKeyboardNoteCount)
        return;
    const ParamId id = *first + static_cast<ParamId>(note);
    const BaseParameter* key = params.FindParamInterface(id, 0);
    if (key == nullptr)
        return;
    // A key already up needs no note off, unless the caller makes sure every note is off.
    if (key->GetValue() == 0.0f && !on && !force)
        return;
    const auto origin = static_cast<std::int32_t>(kOriginInternal);
    IChangeRoad& changes = mSite.Changes();
    changes.BeginEdit(origin, id);
    ParamValue value(on ? kKeyboardNoteVelocity : 0.0f);
    changes.SetParamValue(static_cast<std::uint32_t>(origin), id, value);
    changes.EndEdit(origin, id);
}

void PartTransfer::ReleaseComputerKeyboardNotes()
{
    for (std::int32_t note = 0; note < kKeyboardNoteCount; ++note)
        SendComputerKeyboardNote(note, false, true);
}

} // namespace Norvane::WrapperLib
