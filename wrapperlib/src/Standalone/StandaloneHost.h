#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Standalone/StandaloneHostNotifier.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IStandaloneHostSite;
struct StandaloneMidiConfig;

// The instrument's channel to the maker's standalone application, both ways: what the instrument
// tells it (kept until it attaches), the MIDI port set-up and the supported rates it is handed when
// it attaches, and the numbered messages it sends (the devices it opened, its tempo, the welcome
// popup's focus, the console). It reaches the instrument only through the site it is handed; what
// a message asks of the editor or the console it returns, for the plug-in object to hand to them,
// so the parts above that send through this channel are never called back by it.
//
// Threads: the message thread; the plug-in object carries the application's calls over to it.
class StandaloneHost final : public JuceNorvaneLib::StandaloneHostNotifier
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

    // What a message asks of a part above the channel.
    struct Ask
    {
        enum class Kind
        {
            kNothing,
            // The welcome popup, when the open editor shows it, takes the keyboard.
            kFocusFirstStartPopup,
            // The console starts under mConsoleName, after the one running has gone; the link's
            // answer is whether it serves.
            kStartRemoteConsole,
        };
        Kind mKind = Kind::kNothing;
        // The name the application asked the console under, when it is a plain one; none: the
        // console's own.
        std::optional<std::string> mConsoleName;

        bool operator==(const Ask&) const = default;
    };

    // The site outlives the channel.
    explicit StandaloneHost(IStandaloneHostSite& site) : mSite(site) {}

    // The application attaches: what was kept for it, then the MIDI port set-up of the controllers
    // file (the current controller's devices when it names no inputs), the values kept for it and
    // the supported rates. Null detaches.
    void OnStandaloneHostAttached(JuceNorvaneLib::IStandaloneHost* host);
    // One numbered message; the payload's extent follows from the number. The channel's own are
    // handled here; the welcome popup's focus and the console's start are returned. Unknown ones
    // are logged and ignored.
    Ask OnStandaloneHostMessage(std::int32_t messageId, const void* payload);
    // The message as the application's link hands it: none when handling it failed (logged).
    std::optional<Ask> HandleLinkMessage(std::int32_t messageId, const void* payload);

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
    static Ask ConsoleAsked(const void* payload);

    IStandaloneHostSite& mSite;
};

} // namespace Norvane::WrapperLib
