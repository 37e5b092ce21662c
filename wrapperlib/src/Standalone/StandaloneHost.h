#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Standalone/IStandaloneHostListener.h"
#include "Standalone/StandaloneHostNotifier.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

class IStandaloneHostSite;
struct StandaloneMidiConfig;

// The instrument's channel to the maker's standalone application, both ways: what the instrument
// tells it (kept until it attaches), the MIDI port set-up and the supported rates it is handed when
// it attaches, and the numbered messages it sends (the devices it opened, its tempo, the welcome
// popup's focus, the console). It reaches the instrument only through the site it is handed.
//
// Threads: the message thread; the plug-in object carries the application's calls over to it.
class StandaloneHost final : public JuceNorvaneLib::StandaloneHostNotifier,
                             public JuceNorvaneLib::IStandaloneHostListener
{
public:
    // The application's messages, by number.
    enum Message : std::int32_t
    {
        kOutputDeviceChosen = 0,
        kInputDeviceChosen = 1,
        kStartRemoteConsole = 2,
        kTempo = 3,
        kFocusFirstStartPopup = 4,
    };
    // A device name is read up to its first zero, at most this many bytes.
    static constexpr std::size_t kMaxDeviceNameLength = 1024;
    // A console's name longer than this is refused: it ends up in the socket's path.
    static constexpr std::size_t kMaxConsoleNameLength = 64;

    // The site outlives the channel.
    explicit StandaloneHost(IStandaloneHostSite& site) : mSite(site) {}

    // The application attaches: what was kept for it, then the MIDI port set-up of the controllers
    // file (the current controller's devices when it names no inputs), the values kept for it and
    // the supported rates; the editor's settings menu offers its audio settings from then on.
    // Null detaches.
    void OnStandaloneHostAttached(JuceNorvaneLib::IStandaloneHost* host);
    // One numbered message; the payload's extent follows from the number. Unknown ones are logged
    // and ignored.
    void OnStandaloneHostMessage(std::int32_t messageId, const void* payload) override;
    // The message as the application's link answers it: false when handling it failed (logged), and
    // for the start of the console when the console does not serve.
    bool HandleLinkMessage(std::int32_t messageId, const void* payload);

private:
    void SendMidiSetUp(const StandaloneMidiConfig& config);
    void ChooseControllerOfDevice(const std::string& device);
    // The application opened the outputs of the hardware controller of that name: it becomes the
    // instrument's controller, as a host's choice would (nothing when the controller parameter
    // lists no such item).
    void ChooseMidiController(const std::string& controllerName);
    void TakeTempo(const void* payload);
    // The application's tempo and whether it follows an external clock, on their reserved
    // parameters; the tempo as it came, possibly not finite or out of range.
    void SetTempo(float beatsPerMinute, bool externalSync);
    // Sets the value with the host's origin unless the parameter holds it already.
    void SetIfChanged(ParamId id, const ParamValue& value);
    // The welcome popup, when the open editor shows it, takes the keyboard.
    void FocusFirstStartPopup();
    void StartConsole(const void* payload);

    IStandaloneHostSite& mSite;
};

} // namespace Norvane::WrapperLib
