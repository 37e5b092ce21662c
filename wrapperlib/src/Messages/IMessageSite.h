#pragma once

#include "Messages/ControllerByName.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace juce {
class Component;
}
namespace Norvane::JuceNorvaneLib {
struct VariationSet;
}

namespace Norvane::WrapperLib {

// What the message thread's work reaches of its instrument: the parameter road the posted values
// take, the state and slots the requests refresh, the hardware controller's read-outs and long
// presses, the default presets, the retired engines, the editor's root view, the listener's
// timers and the MIDI controller parameter. The plug-in object answers it for the message handling it owns.
//
// Threads: the message thread, where the requests and timers run, but for the work handed to it,
// which any thread hands.
class IMessageSite : public IControllerByNameSite
{
public:
    // ---- What the posted requests ask
    virtual void SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // The last state the host gave becomes the sound.
    virtual void ApplyReceivedState() = 0;
    // Throws what the slots' refresh throws.
    virtual void UpdateSlots(std::uint32_t slot, std::int32_t mode) = 0;
    // Throws when the editor cannot show the notice.
    virtual void NotifySampleRateUnsupported() = 0;
    virtual void ChooseHardwareController() = 0;
    virtual void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value) = 0;
    virtual void ShowHardwarePresetState() = 0;

    // ---- The default preset of a mono or stereo insert
    virtual std::int32_t GetHostKind() const = 0;
    // Whether the host gave a state, which no default preset replaces.
    virtual bool IsStateReceived() const = 0;
    // Reads the bank's default preset as the one to apply; false when the bank has none.
    virtual bool LoadDefaultPreset(const char* bankName) = 0;
    virtual const JuceNorvaneLib::PresetData& GetDefaultPreset() const = 0;
    // The ids of slot 0's internal parameters of that name, in the slot's order.
    virtual std::vector<ParamId> FindSlotInternalParamIds(const std::string& name) const = 0;
    // The variations of an instrument (Instruments/InstrumentTable.h); null when it has none.
    virtual const JuceNorvaneLib::VariationSet* FindInstrumentVariations(std::int64_t instrument) const = 0;
    // The default preset read last becomes the sound, as a state without its modified mark.
    virtual void ApplyDefaultPreset() = 0;

    // ---- What the listener's timers poll
    // Frees the engines faded out; true once none is left.
    virtual bool ReleaseRetiredProcessors() = 0;
    virtual void OnHardwareLongPress() = 0;
    virtual void OnPartButtonLongPress() = 0;
    // The open editor's root view; null without an editor.
    virtual juce::Component* GetRootView() const = 0;
    // Stops the listener's timer; nothing without a listener.
    virtual void StopTimer(int timerId) = 0;

    // The MIDI controller a state or a preset names, the parameter road the posted values take and
    // the presets' browser and variation: IControllerByNameSite.

    // ---- Work handed to the message thread: any thread
    virtual bool IsMessageThread() const = 0;
    // Whether the listener the work is posted to is there (not before the set-up, nor at the end).
    virtual bool HasMessageQueue() const = 0;
    // Posts the work behind the requests posted before it; only while there is a queue.
    virtual void PostWork(std::function<void()> work) = 0;

protected:
    ~IMessageSite() = default;
};

} // namespace Norvane::WrapperLib
