#pragma once

#include "Notices/PortFailure.h"
#include "Processing/SampleRateRange.h"

#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}
namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::WrapperLib {

class INoticeHost;

// The notices the user must see: an unsupported sample rate, a hardware controller's port that
// could not be opened, missing files, a file of the user's refused. Each is shown in the editor's
// one shared message popup; while no interface is built they wait (the rate notice is shown again
// at every opening, the others run with the editor's deferred calls).
//
// Threads: the message thread; HideSampleRateNotice from any thread (where processing is set up).
class UserNotices
{
public:
    // The popup every notice takes ("MessagePopup").
    static constexpr const char* kMessagePopupName = "MessagePopup";
    // The hardware controller's port is tried again after this long: the application holding it
    // may just be letting go.
    static constexpr int kPortRetryDelayMs = 200;

    explicit UserNotices(INoticeHost& host) : mHost(host) {}
    UserNotices(const UserNotices&) = delete;
    UserNotices& operator=(const UserNotices&) = delete;

    // The builder of the editor's interface the notices show in, handed by the editor each time it
    // makes one and null when it goes (the editor's outlives its use here); null at first.
    void UseInterfaceBuilder(JuceNorvaneLib::DeclarativeUI::UIBuilder* builder) { mBuilder = builder; }
    // The editor's shared message popup; null while no interface is built or when it declares none.
    JuceNorvaneLib::Dialogs::MessagePopup* FindMessagePopup() const;
    // The notice the user is shown; none when nothing is shown.
    const std::optional<UserNotice>& GetShownNotice() const { return mShownNotice; }

    // Shows the unsupported-rate notice while the rate is unsupported, in the message popup when
    // the interface is built (kept for the editor while none exists), and asks the host to read the
    // latency again. Throws std::runtime_error when the interface has no message popup.
    void NotifySampleRateUnsupported();
    // The rate notice goes, unless another message took the popup since.
    void HideSampleRateNotice();
    // The notice that the hardware controller's port could not be opened, naming the port asked
    // for (else the controller) in the port library's words (plain ones in the standalone
    // application or without them); its "Retry" runs the failure's retry kPortRetryDelayMs later,
    // unless the instance is terminating by then. Nothing while no interface is built or it has no
    // message popup.
    void ShowPortFailureNotice(const PortFailure& failure);
    // The port library is missing: the missing-files notice at the next editor's creation.
    void DisplayMissingFilePopup();
    // The missing-files notice now; nothing while no interface is built or it has no message popup.
    void ShowMissingFilesNotice();
    // A file of the user's the instance refused to read or write (its preferences as a link): the
    // reason in the message popup.
    void ShowRefusedFileNotice(const std::string& message);
    // The same notice at the next editor's creation, so the user hears why, not only the log; an
    // empty reason (nothing refused) shows nothing.
    void PostRefusedFileNotice(std::string message);

private:
    // The "Ok" of the unsupported-rate notice: the standalone application opens its audio settings.
    bool OnSampleRateNoticeOk();

    INoticeHost& mHost;
    JuceNorvaneLib::DeclarativeUI::UIBuilder* mBuilder = nullptr;
    std::optional<UserNotice> mShownNotice;
    // Lets posted work find out whether the notices are still there.
    std::shared_ptr<const void> mAliveToken = std::make_shared<int>(0);
};

} // namespace Norvane::WrapperLib
