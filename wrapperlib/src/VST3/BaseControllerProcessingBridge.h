#pragma once

#include "Macros/MacroHosting.h"
#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// The engine hosting's view of the object, and the slot mixer's reset of the MIDI take-over when
// playback starts. A bridge rather than a base, because its value and descriptor queries share
// names with the other faces but answer in other forms. On the threads IProcessingController
// gives each call.
class BaseController::ProcessingBridge final : public IProcessingController, public IMidiTakeoverReset
{
public:
    explicit ProcessingBridge(BaseController& owner) : mOwner(owner) {}
    void UpdateTakeoverForTransport(bool playingOrOffline) override;
    std::uint32_t GetSlotCount() const override { return kSlotCount; }
    const ParameterDescriptor& GetParamDescriptorById(ParamId id) const override;
    InstrumentId GetSlotInstrumentId(std::uint32_t slot) const override;
    bool IsProcessingActive() const override { return mOwner.mProcessingActivity.IsActive(); }
    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t slot, std::int32_t index) const override;
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::int32_t index) const override;
    ParamValue GetParamValue(ParamId id) const override;
    void SetParamValueFromEngine(ParamId id, const ParamValue& value) override;
    void SetParamValueFromController(ParamId id, float value) override;
    void DeliverPendingEngineValues() override;
    bool IsMidiControllerSwitchOn() const override;
    MidiCcAssignment GetMidiAssignment(std::int32_t controller, std::int32_t channel) const override;
    bool ApplyMidiTakeover(std::int32_t controller, std::int32_t channel, std::int32_t mode, float& value,
                           float controllerValue) override;
    MidiLearnWatch* GetMidiLearnWatch() override;
    void LearnHeardController(std::int32_t controller, std::int32_t channel) override;
    IMacroMappings* GetParamMappingMgr() override { return mOwner.mMacros->AudioMappings(); }
    OutputMidiQueues* GetOutputMidiManager() override;

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
