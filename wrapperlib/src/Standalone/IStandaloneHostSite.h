#pragma once

#include "MidiOut/ControllerDefinition.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib {

// What the channel to the maker's standalone application reaches of its instrument: the hardware
// controllers' definitions and devices, the supported rates, the parameters the application sets,
// the editor and the console. The plug-in object answers it for the channel it owns.
//
// Threads: the message thread.
class IStandaloneHostSite
{
public:
    // The MIDI port set-up the controllers file asks of the application; null while no hardware
    // controllers' definitions were read.
    virtual const StandaloneMidiConfig* GetStandaloneMidiConfig() const = 0;
    // The hardware controllers of the controllers file; empty while none were read.
    virtual std::span<const ControllerDefinition> GetControllers() const = 0;
    // The devices the application opens for the current controller: (output, input), each empty
    // for none.
    virtual std::pair<std::string, std::string> GetControllerDeviceNames() const = 0;
    virtual std::pair<std::int32_t, std::int32_t> GetSupportedSampleRatesHz() const = 0;

    // The editor's settings menu offers the application's audio settings (nothing while no editor
    // is built).
    virtual void OfferAudioSettingsInEditor() = 0;
    // The application opened the outputs of the hardware controller of that name: it becomes the
    // instrument's controller, as a host's choice would (nothing when the controller parameter
    // lists no such item).
    virtual void ChooseMidiController(const std::string& controllerName) = 0;
    // The application's tempo and whether it follows an external clock, on their reserved
    // parameters; the tempo as it came, possibly not finite or out of range.
    virtual void SetTempo(float beatsPerMinute, bool externalSync) = 0;
    // The welcome popup, when the open editor shows it, takes the keyboard.
    virtual void FocusFirstStartPopup() = 0;
    // The console starts under that name (none: its own), after the one running has gone; may throw.
    virtual void StartRemoteConsole(std::optional<std::string_view> name) = 0;
    virtual bool IsRemoteConsoleServing() const = 0;

protected:
    ~IStandaloneHostSite() = default;
};

} // namespace Norvane::WrapperLib
