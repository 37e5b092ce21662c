// What a change of a slot-0 parameter does besides setting it: hand its value to dependent
// parameters, or, while the hardware controller has a part selected, switch the parameter's transfer
// to that part; and the computer keyboard's notes, which a change of the input channel releases.

#include "VST3/BaseController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

namespace {

// The velocity a key of the computer keyboard plays with: 100 of 127.
constexpr float kComputerKeyboardVelocity = 100.0f / 127.0f;
constexpr std::int32_t kMidiNoteCount = 128;

} // namespace

void BaseController::ApplyPartTransfer(std::uint32_t origin, ParamId id, std::uint32_t slot,
                                       const BaseParameter& parameter, const ParameterDescriptor& descriptor)
{
    if (mHardware->IsPartSelected(0))
        return;
    const bool part1 = mHardware->IsPartSelected(1);
    const bool part2 = mHardware->IsPartSelected(2);
    if (!part1 && !part2)
    {
        if (!parameter.GetValue().IsFloat())
            return;
        for (const auto& [dependent, value] : GetDependentParamValues(slot, id, parameter.GetValue().GetFloat()))
        {
            ParamValue written(value);
            mChanges.SetParamValue(origin, dependent, written);
        }
        return;
    }

    // Only the main part's parameters are transferred; a part's own changes (among them the values
    // a transfer hands it) must not switch the transfer back.
    if (slot != 0)
        return;
    // A change that comes back to the parameter within the same outer change (through its macros or
    // linked parameters) must not switch the transfer a second time, which would undo the first.
    if (mTransferChange != mChanges.GetOuterChangeNumber())
    {
        mTransferredIds.clear();
        mTransferChange = mChanges.GetOuterChangeNumber();
    }
    if (std::find(mTransferredIds.begin(), mTransferredIds.end(), id) != mTransferredIds.end())
        return;
    mTransferredIds.push_back(id);

    std::optional<float> toggled;
    for (const std::uint32_t part : {1u, 2u})
        if (mHardware->IsPartSelected(part))
            if (const std::optional<float> value = ToggleSlotTransfer(part, parameter.GetName()))
                toggled = value;
    if (!toggled)
        return;

    const std::string label = part1 && part2 ? "Part 1 & 2 : " : part1 ? "Part 1 " : "Part 2 ";
    const std::string state = *toggled == 1.0f ? "On" : "Off";
    ShowHardwareText(descriptor.display_name + ":\n" + label + state);
    AnnounceForAccessibility(descriptor.display_name + label + state);
}

std::optional<float> BaseController::ToggleSlotTransfer(std::uint32_t part, const std::string& parameterName)
{
    const std::optional<ParamId> id = mParams.FindParamId(0, "SlotTransfer" + std::to_string(part) + "_" + parameterName);
    if (!id)
        return std::nullopt;
    const BaseParameter* transfer = mParams.FindParamInterface(*id, 0);
    if (transfer == nullptr || !transfer->GetValue().IsFloat())
        return std::nullopt;
    const float value = 1.0f - transfer->GetValue().GetFloat();
    ParamValue written(value);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, written);
    return value;
}

void BaseController::ShowHardwareText(const std::string& text)
{
    const std::optional<ParamId> display = mParams.GetReservedInternalParamId(ReservedInternal::HardwareDisplay, 0);
    if (!display)
        return;
    // The display parameter holds a fixed number of bytes; a longer text is cut to them.
    const ParameterDescriptor& d = mParams.DescriptorOf(*display);
    const std::uint64_t capacity = d.mDefaultValue.IsData() ? d.mDefaultValue.GetLength() : 0;
    const std::uint64_t length =
        d.HasFlag(ParamFlags::VariableSize) ? text.size() : std::min<std::uint64_t>(text.size(), capacity);
    ParamValue value;
    value.SetData(text.data(), length);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *display, value);
}

void BaseController::SendComputerKeyboardNote(std::int32_t note, bool on, bool force)
{
    const std::optional<ParamId> first = mParams.GetReservedStateParamId(ReservedState::KeyboardNote1, 0);
    if (!first || note < 0 || note >= kMidiNoteCount)
        return;
    const ParamId id = *first + static_cast<ParamId>(note);
    const BaseParameter* key = mParams.FindParamInterface(id, 0);
    if (key == nullptr)
        return;
    // A key already up needs no note off, unless the caller makes sure every note is off.
    if (key->GetValue() == 0.0f && !on && !force)
        return;
    const auto origin = static_cast<std::int32_t>(kOriginInternal);
    BeginEdit(origin, id);
    ParamValue value(on ? kComputerKeyboardVelocity : 0.0f);
    mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, value);
    EndEdit(origin, id);
}

void BaseController::ReleaseComputerKeyboardNotes()
{
    for (std::int32_t note = 0; note < kMidiNoteCount; ++note)
        SendComputerKeyboardNote(note, false, true);
}

} // namespace Norvane::WrapperLib
