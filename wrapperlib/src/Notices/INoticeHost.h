#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

struct SampleRateRange;

// What the user's notices reach of their instrument: the rates the engine supports, the host and
// the standalone application, whether the instance is being torn down, the work that waits for an
// editor. The plug-in object answers it for the notices it owns; the editor's interface is handed
// to the notices by the editor itself (UserNotices::UseInterfaceBuilder).
//
// Threads: the message thread; RunOnMessageThread from any thread.
class INoticeHost
{
public:
    virtual const SampleRateRange& GetSupportedSampleRates() const = 0;
    // Whether processing runs at a rate of that range (written where the processing is set up).
    virtual bool IsSampleRateSupported() const = 0;
    // The host is asked to read the latency again.
    virtual void TellHostLatencyChanged() = 0;

    // The maker's standalone application: whether the instance runs in it; the supported range
    // handed to it (kept until it attaches), and its audio settings opened from the open editor.
    virtual bool IsStandalone() const = 0;
    virtual void SendSampleRateRange(std::int32_t minimumHz, std::int32_t maximumHz) = 0;
    virtual void OpenAudioSettings() = 0;

    // Whether the instance is being torn down: a port's retry then would open a port nobody closes.
    virtual bool IsTerminating() const = 0;

    // Work queued until the next editor is created (never run when none is).
    virtual void RunWhenEditorCreated(std::function<void()> work) = 0;
    // Work run on the message thread: at once when called there, else posted without waiting.
    virtual void RunOnMessageThread(std::function<void()> work) = 0;
    // Work run on the message thread once the delay has passed.
    virtual void RunAfter(int delayMs, std::function<void()> work) = 0;

protected:
    ~INoticeHost() = default;
};

} // namespace Norvane::WrapperLib
