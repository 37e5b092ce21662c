/*
 * Stands in for the host of a hardware manager, gives mostly fixed answers and keeps a text log of
 * LED writes. A described index becomes a parameter id by adding a base, and a write is turned
 * back into its index by subtracting it. Tests steer the outcome through the public controller
 * name and modified flag, let the manager run, then take the log and compare it.
 */
#pragma once

#include "MidiOut/HardwarePreset.h"
#include "MidiOut/IOutputHWHost.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"
#include "Params/SItemList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// A hardware manager's host for a controller with save, undo and redo LEDs of three states (off,
// lit, pressed): each LED write is noted as "<described index>=<value>".
class LedHost final : public Norvane::WrapperLib::IOutputHWHost
{
public:
    using HardwarePreset = Norvane::WrapperLib::HardwarePreset;
    using IHardwareBrowser = Norvane::WrapperLib::IHardwareBrowser;
    using ParamId = Norvane::WrapperLib::ParamId;
    using ParameterDescriptor = Norvane::WrapperLib::ParameterDescriptor;
    using ParamValue = Norvane::WrapperLib::ParamValue;
    using SItemList = Norvane::WrapperLib::SItemList;

    std::optional<ParamId> GetFrameworkParamId(std::int32_t) const override { return std::nullopt; }
    std::optional<ParamId> GetDescribedParamId(std::int32_t index) const override
    {
        // Index 57 becomes id 5057. Every index gets an id, even one that is no LED; the filter is
        // in SetHardwareParam.
        return kLedIds + static_cast<ParamId>(index);
    }
    // The same three-state descriptor serves every id. It lives in this object, so the pointer is
    // good only as long as the host is.
    const ParameterDescriptor* GetDescriptor(ParamId) const override { return &mLed; }
    std::optional<ParamValue> GetParamValue(std::uint32_t) const override { return ParamValue(0.0f); }
    void SetHardwareParam(ParamId id, const ParamValue& value) override
    {
        const std::int32_t index = static_cast<std::int32_t>(id - kLedIds);
        // Other indices and values that are not floats are dropped silently. The text is cut, not
        // rounded: 0.5 prints as "0.500000" and is noted for the undo LED as "58=0.50".
        if ((index == kSaveLed || index == kUndoLed || index == kRedoLed) && value.IsFloat())
            mWrites.push_back(std::to_string(index) + "=" + std::to_string(value.GetFloat()).substr(0, 4));
    }
    std::uint32_t GetParamSlot(ParamId) const override { return 0; }
    std::string GetCurrentControllerName() const override { return mControllerName; }
    std::uint32_t GetCurrentControllerFlags() const override { return 0; }
    void SelectSlotFromHardware(int, int) override {}
    bool CanUndo() const override { return true; }
    bool CanRedo() const override { return true; }
    std::optional<HardwarePreset> GetCurrentPreset() const override { return std::nullopt; }
    // The preset manager's own view of the loaded preset; the LED also needs the display's mark.
    bool IsCurrentPresetModified() const override { return mPresetModified; }
    bool CanSaveCurrentPreset() const override { return true; }
    IHardwareBrowser* GetHardwareBrowser() override { return nullptr; }
    void ToggleCurrentPresetLiked() override {}
    void BrowseFilterFromHardware(int, float) override {}
    void ValidateFilterFromHardware(bool) override {}
    void Announce(const std::string&) override {}
    void SetHardwareDisplayText(const std::string&) override {}
    bool IsMakerStandalone() const override { return false; }
    void SendSoftDisconnectIfUnlocked() override {}

    // Empties the log as it returns it, so each call yields just the writes since the one before.
    std::vector<std::string> TakeWrites() { return std::exchange(mWrites, {}); }

    // The controller whose LEDs these are: the save LED is that controller's.
    std::string mControllerName = "Tonedeck mk3";
    bool mPresetModified = true;

    static constexpr ParamId kLedIds = 5000;
    static constexpr std::int32_t kSaveLed = 57;
    static constexpr std::int32_t kUndoLed = 58;
    static constexpr std::int32_t kRedoLed = 59;

private:
    SItemList mStates{{"Off", "Lit", "Pressed"}, {}, true};
    // The descriptor points at the list in this same object. A copied host would still point at
    // the first one's list, so pass it by reference.
    ParameterDescriptor mLed = [this] {
        ParameterDescriptor led;
        led.mItemList = &mStates;
        return led;
    }();
    std::vector<std::string> mWrites;
};

} // namespace TestSupport
