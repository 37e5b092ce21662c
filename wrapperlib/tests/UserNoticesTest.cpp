// The user's notices on a host of their own, without the plug-in object: a real interface built
// from a description with the shared message popup, the host's answers set by each case and its
// posted, delayed and deferred work run by the test when it chooses.

#include "MessagePopupSupport.h"

#include "Assembly/WidgetLibraryTables.h"
#include "Notices/INoticeHost.h"
#include "Notices/PortFailure.h"
#include "Notices/UserNotices.h"
#include "Processing/SampleRateRange.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace UserNoticesTesting {

using namespace Norvane::WrapperLib;
using TestSupport::ClickMessagePopupButton;
using TestSupport::PopupState;
using TestSupport::ReadMessagePopup;

constexpr const char* kRateTitle = "Unsupported Sample Rate";

// Answers what the notices ask and keeps what they hand over: the work to run later, the range
// sent to the application, the ports tried again.
class RecordingNoticeHost final : public INoticeHost
{
public:
    const SampleRateRange& GetSupportedSampleRates() const override { return mRates; }
    bool IsSampleRateSupported() const override { return mRateSupported; }
    void TellHostLatencyChanged() override { ++mLatencyTold; }
    bool IsStandalone() const override { return mStandalone; }
    void SendSampleRateRange(std::int32_t minimumHz, std::int32_t maximumHz) override
    {
        mRangesSent.emplace_back(minimumHz, maximumHz);
    }
    void OpenAudioSettings() override { ++mAudioSettingsOpened; }
    bool IsTerminating() const override { return mTerminating; }
    void RunWhenEditorCreated(std::function<void()> work) override { mAtEditorCreation.push_back(std::move(work)); }
    void RunOnMessageThread(std::function<void()> work) override { mPosted.push_back(std::move(work)); }
    void RunAfter(int delayMs, std::function<void()> work) override
    {
        mDelays.push_back(delayMs);
        mDelayed.push_back(std::move(work));
    }

    // The failure as the hosting of the managers gathers it: the port asked for, its library's
    // words when the manager gives them, a retry kept on this host's record (which outlives the
    // notices, as the instance does).
    PortFailure FailureOf(const std::string& controller)
    {
        PortFailure failure{.mControllerName = controller,
                            .mRequestedPort = mRequestedPort,
                            .mRetry = [this, controller] { mRetried.push_back(controller); }};
        if (mRequestedPort && mManagerAnswers)
            failure.mLibraryWords = "The library holds " + *mRequestedPort + ".";
        return failure;
    }

    // Runs the work of one list in order, the list emptied first.
    static void RunAll(std::vector<std::function<void()>>& work)
    {
        std::vector<std::function<void()>> taken = std::move(work);
        work.clear();
        for (const auto& one : taken)
            one();
    }

    SampleRateRange mRates{44100.0f, 96000.0f};
    bool mRateSupported = true;
    bool mStandalone = false;
    std::optional<std::string> mRequestedPort;
    // Whether a manager is still there to give the port library's words when asked.
    bool mManagerAnswers = true;
    bool mTerminating = false;
    int mLatencyTold = 0;
    int mAudioSettingsOpened = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> mRangesSent;
    std::vector<std::string> mRetried;
    std::vector<std::function<void()>> mAtEditorCreation;
    std::vector<std::function<void()>> mPosted;
    std::vector<int> mDelays;
    std::vector<std::function<void()>> mDelayed;
};

class UserNoticesTest : public UIBuilderTest::BuilderFixture
{
protected:
    // The interface built with the shared message popup, hidden until a notice shows it.
    void BuildInterface(bool withPopup = true)
    {
        Norvane::JuceNorvaneLib::Assembly::InstallWidgetLibraryTables();
        std::string popup = UiTest::kMessagePopupDescription;
        popup.insert(popup.find('>'), " hide=\"1\"");
        ASSERT_TRUE(Build(Description(withPopup ? popup : "<label title=\"Plain\"/>"))) << mBuilder->GetLastError();
        mNotices->UseInterfaceBuilder(mBuilder.get());
    }
    PopupState Popup() const { return ReadMessagePopup(mNotices->FindMessagePopup()); }
    void Click(int index) { ClickMessagePopupButton(mNotices->FindMessagePopup(), index); }

    RecordingNoticeHost mHost;
    std::unique_ptr<UserNotices> mNotices = std::make_unique<UserNotices>(mHost);
};

TEST_F(UserNoticesTest, TheRateNoticeShowsWhileTheRateIsUnsupportedAndOkOpensTheApplicationsSettingsOnlyThere)
{
    struct Case
    {
        const char* what;
        bool standalone;
        // What "Ok" hands the application: the range and an opening of its audio settings.
        std::vector<std::pair<std::int32_t, std::int32_t>> sent;
        int opened;
    };
    const Case cases[] = {
        {"in a plug-in host Ok only closes it", false, {}, 0},
        {"in the standalone application Ok opens its audio settings", true, {{44100, 96000}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mHost = RecordingNoticeHost();
        mNotices = std::make_unique<UserNotices>(mHost);
        BuildInterface();
        mHost.mStandalone = c.standalone;

        mNotices->NotifySampleRateUnsupported();
        EXPECT_FALSE(Popup().mShown) << "a supported rate shows nothing";
        EXPECT_FALSE(mNotices->GetShownNotice().has_value());
        EXPECT_EQ(mHost.mLatencyTold, 0);

        mHost.mRateSupported = false;
        mNotices->NotifySampleRateUnsupported();
        const PopupState popup = Popup();
        EXPECT_TRUE(popup.mShown);
        EXPECT_EQ(popup.mTitle, kRateTitle);
        EXPECT_EQ(popup.mMessage,
                  "This sample rate is not supported. Please select a sample rate between 44100 Hz and 96000 Hz.");
        EXPECT_EQ(popup.mButtons, std::vector<std::string>{"Ok"});
        ASSERT_TRUE(mNotices->GetShownNotice().has_value());
        EXPECT_EQ(mNotices->GetShownNotice()->mTitle, kRateTitle);
        EXPECT_EQ(mHost.mLatencyTold, 1);

        Click(0);
        EXPECT_FALSE(Popup().mShown);
        EXPECT_EQ(mHost.mRangesSent, c.sent);
        EXPECT_EQ(mHost.mAudioSettingsOpened, c.opened);
    }
}

TEST_F(UserNoticesTest, WithoutAnInterfaceTheRateNoticeWaitsAndAnInterfaceWithoutThePopupRefusesIt)
{
    mHost.mRateSupported = false;
    mNotices->NotifySampleRateUnsupported();
    ASSERT_TRUE(mNotices->GetShownNotice().has_value()) << "kept for the editor's opening";
    EXPECT_EQ(mNotices->GetShownNotice()->mTitle, kRateTitle);
    EXPECT_EQ(mHost.mLatencyTold, 1);
    // Nothing to show them in: the other notices only leave their log line.
    mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
    mNotices->ShowRefusedFileNotice("Your settings file is a link.");
    EXPECT_TRUE(mHost.mDelayed.empty());

    BuildInterface(false);
    EXPECT_EQ(mNotices->FindMessagePopup(), nullptr);
    EXPECT_THROW(mNotices->NotifySampleRateUnsupported(), std::runtime_error);
}

// The rate becomes supported where processing is set up, off the message thread: the notice goes
// there later, unless another message took the popup since, and never once the notices are gone.
TEST_F(UserNoticesTest, ASupportedRateHidesTheRateNoticeOnTheMessageThreadButNotAnotherMessage)
{
    BuildInterface();
    mHost.mRateSupported = false;
    mNotices->NotifySampleRateUnsupported();
    std::thread([&] { mNotices->HideSampleRateNotice(); }).join();
    EXPECT_TRUE(Popup().mShown) << "nothing changes before the message thread runs it";
    ASSERT_EQ(mHost.mPosted.size(), 1u);
    RecordingNoticeHost::RunAll(mHost.mPosted);
    EXPECT_FALSE(Popup().mShown);
    EXPECT_FALSE(mNotices->GetShownNotice().has_value());

    mNotices->NotifySampleRateUnsupported();
    mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
    mNotices->HideSampleRateNotice();
    RecordingNoticeHost::RunAll(mHost.mPosted);
    EXPECT_TRUE(Popup().mShown);
    EXPECT_EQ(Popup().mTitle, "Information");
    EXPECT_FALSE(mNotices->GetShownNotice().has_value()) << "the rate notice is no longer the one shown";

    mNotices->NotifySampleRateUnsupported();
    mNotices->HideSampleRateNotice();
    mNotices.reset();
    RecordingNoticeHost::RunAll(mHost.mPosted);
    EXPECT_TRUE(ReadMessagePopup(dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(Find("MessagePopup")))
                    .mShown);
}

TEST_F(UserNoticesTest, APortThatWouldNotOpenIsNamedInTheWordsThatFitAndRetryTriesItAgainLater)
{
    struct Case
    {
        const char* what;
        bool standalone;
        std::optional<std::string> requested;
        std::string message;
        bool managerAnswers = true;
        // Terminating by the time the delay ends: the retry opens nothing.
        bool terminating = false;
    };
    const Case cases[] = {
        {"the manager's port in the port library's words", false, "Tonedeck Port 2",
         "The library holds Tonedeck Port 2."},
        {"the standalone application's plain words", true, "Tonedeck Port 2", "Couldn't open port Tonedeck Port 2."},
        {"no manager: the controller's name", false, std::nullopt, "Couldn't open port Tonedeck mk3."},
        {"a port asked for without the library's words: the plain words", false, "Tonedeck Port 2",
         "Couldn't open port Tonedeck Port 2.", false},
        {"terminating when the delay ends", false, "Tonedeck Port 2", "The library holds Tonedeck Port 2.", true,
         true},
    };
    BuildInterface();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mHost.mStandalone = c.standalone;
        mHost.mRequestedPort = c.requested;
        mHost.mManagerAnswers = c.managerAnswers;
        mHost.mTerminating = false;
        mHost.mRetried.clear();
        mHost.mDelays.clear();
        mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
        const PopupState popup = Popup();
        EXPECT_TRUE(popup.mShown);
        EXPECT_EQ(popup.mTitle, "Information");
        EXPECT_EQ(popup.mMessage, c.message);
        EXPECT_EQ(popup.mButtons, (std::vector<std::string>{"Retry", "Cancel"}));

        Click(0);
        EXPECT_FALSE(Popup().mShown);
        EXPECT_TRUE(mHost.mRetried.empty()) << "not before the delay";
        EXPECT_EQ(mHost.mDelays, std::vector<int>{UserNotices::kPortRetryDelayMs});
        mHost.mTerminating = c.terminating;
        RecordingNoticeHost::RunAll(mHost.mDelayed);
        if (c.terminating)
            EXPECT_TRUE(mHost.mRetried.empty());
        else
            EXPECT_EQ(mHost.mRetried, std::vector<std::string>{"Tonedeck mk3"}) << "the controller, not its port";
    }
    mHost.mTerminating = false;
    mHost.mManagerAnswers = true;

    mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
    Click(1);
    EXPECT_FALSE(Popup().mShown);
    EXPECT_TRUE(mHost.mDelayed.empty()) << "Cancel tries nothing";

    // The delayed retry reaches this host, not the notices: a retry that ran after they went would
    // be on the host's record, not a read of freed memory.
    mHost.mRetried.clear();
    mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
    Click(0);
    mNotices.reset();
    ASSERT_EQ(mHost.mDelayed.size(), 1u);
    RecordingNoticeHost::RunAll(mHost.mDelayed);
    EXPECT_TRUE(mHost.mRetried.empty()) << "the notices went before the delay ended";

    // The popup outlives the notices: its Retry clicked then tries nothing either.
    mNotices = std::make_unique<UserNotices>(mHost);
    mNotices->ShowPortFailureNotice(mHost.FailureOf("Tonedeck mk3"));
    auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(Find("MessagePopup"));
    mNotices.reset();
    ClickMessagePopupButton(popup, 0);
    RecordingNoticeHost::RunAll(mHost.mDelayed);
    EXPECT_TRUE(mHost.mRetried.empty()) << "Retry clicked after the notices went";
}

TEST_F(UserNoticesTest, ARefusedFileShowsItsReasonAndMissingFilesWaitForTheEditor)
{
    BuildInterface();
    mNotices->ShowRefusedFileNotice("Your settings file is a link.");
    PopupState popup = Popup();
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mTitle, "Information");
    EXPECT_EQ(popup.mMessage, "Your settings file is a link.");
    EXPECT_EQ(popup.mButtons, std::vector<std::string>{"Ok"});
    Click(0);
    EXPECT_FALSE(Popup().mShown);

    // Posted at start-up: nothing until the editor is created, then the reason; no reason, no work.
    mNotices->PostRefusedFileNotice("");
    EXPECT_TRUE(mHost.mAtEditorCreation.empty()) << "nothing refused";
    mNotices->PostRefusedFileNotice("Your index is a link.");
    EXPECT_FALSE(Popup().mShown);
    ASSERT_EQ(mHost.mAtEditorCreation.size(), 1u);
    RecordingNoticeHost::RunAll(mHost.mAtEditorCreation);
    popup = Popup();
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mMessage, "Your index is a link.");
    Click(0);

    mNotices->DisplayMissingFilePopup();
    EXPECT_FALSE(Popup().mShown) << "it waits for the editor's creation";
    ASSERT_EQ(mHost.mAtEditorCreation.size(), 1u);
    // The host has no presets: the notice needs none, and the editor's creation goes on.
    EXPECT_NO_THROW(RecordingNoticeHost::RunAll(mHost.mAtEditorCreation));
    popup = Popup();
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mTitle, "Error");
    EXPECT_EQ(popup.mMessage, "Some files are missing\nSoftware can be used but you might miss some content.");
    EXPECT_EQ(popup.mButtons, std::vector<std::string>{"Ok"});
    Click(0);

    mNotices->DisplayMissingFilePopup();
    mNotices.reset();
    RecordingNoticeHost::RunAll(mHost.mAtEditorCreation);
    EXPECT_FALSE(ReadMessagePopup(dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(Find("MessagePopup")))
                     .mShown)
        << "the notices went first";
}

} // namespace UserNoticesTesting
