#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IPresetBrowserSelection;

// How the instrument listens to MIDI input: its channel (0: every channel, else 1 to 16) and its
// MPE zone.
struct MidiInputSettings
{
    std::int32_t mInputChannel = 0;
    bool mMpeEnabled = false;
    std::int32_t mMpeGlobalChannel = 0;
    std::int32_t mMpeSlideController = 74;
    std::int32_t mMpeNoteChannelCount = 15;
};

// Where the preset browser stands for a MIDI message that selects presets: the preset manager
// makes the browser after the controller, so a message may come before it.
enum class PresetBrowserReach
{
    NoPresetManager,
    NotReady,
    Ready,
};

// What the instrument's MIDI mapping reaches beyond the parameters and the road of changes: the
// host, the processor's side of the controllers, the preset browser, the macros and the hardware
// controller's name and screen. The plug-in object answers it for the mapping it owns.
//
// Threads: the message thread; GetMidiInputSettings also on the host's thread that asks for a
// controller's parameter.
class IMidiMappingHost
{
public:
    // The host is told that the controllers' assignments changed, where it wants to hear of it.
    virtual void TellHostAssignmentsChanged() = 0;
    virtual MidiInputSettings GetMidiInputSettings() const = 0;
    // Whether this instrument lets (controller, channel) be learnt.
    virtual bool AcceptsMidiAssignment(std::int32_t controller, std::int32_t channel) const = 0;
    // Whether a click selects a hardware control's parameter instead of a learn target.
    virtual bool IsHardwareAssignModeOn() const = 0;

    // The host set a controller on its helper parameter: the processor's answer, true when this side
    // applies its moves, false when the processor took the controller first (it applies them on the
    // audio thread); none while there is no processor to ask.
    virtual std::optional<bool> AskProcessorForController(std::int32_t controller, std::int32_t channel) = 0;

    virtual PresetBrowserReach GetPresetBrowserReach() const = 0;
    // The browser's selection side; null while the browser is not ready or keeps no playlists.
    virtual IPresetBrowserSelection* GetPresetBrowserSelection() = 0;

    // A parameter moved from a controller: its read-out on the hardware controller's screen.
    virtual void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value) = 0;
    // The connected hardware controller's name, empty while none is named: its encoders and
    // buttons are decoded by it.
    virtual const std::string& GetHardwareControllerName() const = 0;
    // The host kind found at initialize: some hosts read a button's value as a level.
    virtual std::int32_t GetHostApplication() const = 0;

protected:
    ~IMidiMappingHost() = default;
};

} // namespace Norvane::WrapperLib
