// The notices of the running instrument as the user meets them: in the editor's message popup, at
// once while the editor's interface is built and at the next opening of the editor otherwise.

#include "MessagePopupSupport.h"
#include "RunningInstrumentSupport.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "Notices/PortFailure.h"
#include "Notices/UserNotices.h"

#include "Assembly/WidgetLibraryServices.h"
#include "HostValues/IControllerCore.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "Standalone/IStandaloneHost.h"
#include "Standalone/StandaloneHost.h"
#include "EditorHost/JucedBaseView.h"
#include "VST3/IStandaloneHostLink.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "HostValues/UndoSystem.h"
#include "Widgets/MessageManager.h"
#include "CSingleton.h"
#include "Resources.h"
#include "HostLink/WrapperHostNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using TestSupport::ClickMessagePopupButton;
using TestSupport::PopupState;
using TestSupport::ReadMessagePopup;

constexpr const char* kRateTitle = "Unsupported Sample Rate";
constexpr const char* kRateMessage =
    "This sample rate is not supported. Please select a sample rate between 44100 Hz and 96000 Hz.";

class NoticesOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // Stops processing, sets the rate up and starts again, as a host does when its rate changes.
    static void Restart(BaseController& instrument, double rate)
    {
        instrument.setProcessing(false);
        instrument.setActive(false);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, rate};
        EXPECT_EQ(instrument.setupProcessing(setup), Steinberg::kResultOk);
        instrument.setActive(true);
        instrument.setProcessing(true);
        Flush();
    }

    // The host's editor, open until the test closes it: made, and asked its size as a host does
    // first (which builds the interface).
    static Steinberg::IPlugView* OpenEditor(BaseController& instrument)
    {
        return OnMessageThread([&] {
            Steinberg::IPlugView* view = instrument.createView(Steinberg::Vst::ViewType::kEditor);
            Steinberg::ViewRect size;
            if (view != nullptr)
                view->getSize(&size);
            return view;
        });
    }
    static void CloseEditor(Steinberg::IPlugView* view)
    {
        OnMessageThread([view] { view->release(); });
    }

    static PopupState Popup(BaseController& instrument)
    {
        return OnMessageThread([&] { return ReadMessagePopup(instrument); });
    }

    // What the editor's first opening shows of a refused file, read before the user's click on Ok closes it; empty
    // when no message shows.
    static std::string ShownAtTheFirstOpening(BaseController& instrument)
    {
        Steinberg::IPlugView* view = OpenEditor(instrument);
        if (view == nullptr)
            return {};
        const PopupState popup = Popup(instrument);
        OnMessageThread([&] { ClickMessagePopupButton(instrument, 0); });
        EXPECT_FALSE(Popup(instrument).mShown) << "Ok closes the message";
        CloseEditor(view);
        return popup.mShown ? popup.mMessage : std::string();
    }
};

TEST_F(NoticesOnInstrumentTest, AnUnsupportedRateIsShownInTheEditorUntilASupportedRateReturns)
{
    BaseController& instrument = MakeInstance();
    // Chosen before the editor ever opened: the opening shows it.
    Restart(instrument, 32000.0);
    Steinberg::IPlugView* view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    PopupState popup = Popup(instrument);
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mTitle, kRateTitle);
    EXPECT_EQ(popup.mMessage, kRateMessage);
    EXPECT_EQ(popup.mButtons, std::vector<std::string>{"Ok"});

    Restart(instrument, 48000.0);
    EXPECT_FALSE(Popup(instrument).mShown);

    // While the editor is open the notice comes at once; in a host "Ok" only closes it.
    Restart(instrument, 192000.0);
    EXPECT_TRUE(Popup(instrument).mShown);
    EXPECT_EQ(Popup(instrument).mTitle, kRateTitle);
    OnMessageThread([&] { ClickMessagePopupButton(instrument, 0); });
    EXPECT_FALSE(Popup(instrument).mShown);

    // Another message that took the popup since stays when the rate becomes supported.
    Restart(instrument, 48000.0);
    Restart(instrument, 22050.0);
    EXPECT_TRUE(Popup(instrument).mShown);
    OnMessageThread([&] { instrument.Notices().ShowPortFailureNotice(PortFailure{.mControllerName = "Tonedeck mk3"}); });
    Restart(instrument, 44100.0);
    popup = Popup(instrument);
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mTitle, "Information");
    CloseEditor(view);
}

// The maker's standalone application and its receiver of the plug-in's messages.
class StandaloneApplication final : public Steinberg::Vst::HostApplication, public Norvane::JuceNorvaneLib::IStandaloneHost
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        const std::string text = kStandaloneName;
        std::fill(name, name + 128, 0);
        std::copy(text.begin(), text.end(), name);
        return Steinberg::kResultOk;
    }
    void ReceiveMessage(std::int32_t messageId, const void*) override
    {
        if (mReceiverFails)
            throw std::runtime_error("the application's receiver failed");
        mReceived.push_back(messageId);
    }
    std::vector<std::int32_t> mReceived;
    // Set on the test's thread while no call of the instrument's runs.
    bool mReceiverFails = false;
};

// In the standalone application "Ok" also hands it the supported range and opens its audio settings.
TEST_F(NoticesOnInstrumentTest, InTheStandaloneApplicationOkOpensItsAudioSettings)
{
    // An instance of the suite keeps the message loop while this one comes and goes.
    MakeInstance();
    StandaloneApplication application;
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    OnMessageThread([&] { instrument->Standalone().SetHostListener(&application); });
    Restart(*instrument, 32000.0);
    Steinberg::IPlugView* view = OpenEditor(*instrument);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Popup(*instrument).mTitle, kRateTitle);
    OnMessageThread([&] {
        application.mReceived.clear();
        ClickMessagePopupButton(*instrument, 0);
    });
    EXPECT_FALSE(Popup(*instrument).mShown);
    EXPECT_EQ(OnMessageThread([&] { return application.mReceived; }), (std::vector<std::int32_t>{17, 18, 0}));
    CloseEditor(view);
    OnMessageThread([&] {
        instrument->Standalone().RemoveHostListener();
        return instrument->terminate();
    });
}

// The standalone application has audio settings of its own: once it attaches, the editor's root
// tells its description so ("SetAudioSettingsEnabled" with 1, which the preset toolbar's settings
// menu hears), and again for each tree built anew; the root's "OpenAudioSettings" asks the
// application to open them (message 0).
TEST_F(NoticesOnInstrumentTest, TheEditorOffersTheStandaloneApplicationsAudioSettingsOnceItAttaches)
{
    MakeInstance();
    StandaloneApplication application;
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    Steinberg::IPlugView* view = OpenEditor(*instrument);
    ASSERT_NE(view, nullptr);
    std::vector<int> told;
    OnMessageThread([&] {
        JucedViewComp* root = instrument->Editor().GetRootView();
        ASSERT_NE(root, nullptr);
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(root->GetSignal("SetAudioSettingsEnabled", info));
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect(
            [&told](int enabled) { told.push_back(enabled); });
    });
    EXPECT_TRUE(OnMessageThread([&] { return told; }).empty()) << "no application yet";

    void* object = nullptr;
    ASSERT_EQ(instrument->queryInterface(kStandaloneHostLinkIid, &object), Steinberg::kResultOk);
    auto* link = static_cast<IStandaloneHostLink*>(object);
    // From this thread, as the application's own thread attaches.
    ASSERT_EQ(link->attachStandaloneHost(&application), Steinberg::kResultOk);
    EXPECT_EQ(OnMessageThread([&] { return told; }), std::vector<int>{1});

    // The debug reload builds the tree again: the new toolbar learns it too.
    OnMessageThread([&] { instrument->Editor().BuildInterface(false); });
    EXPECT_EQ(OnMessageThread([&] { return told; }), (std::vector<int>{1, 1}));

    OnMessageThread([&] {
        application.mReceived.clear();
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(instrument->Editor().GetRootView()->GetSlot("OpenAudioSettings", info));
        boost::any_cast<std::function<void()>>(info.mValue)();
    });
    EXPECT_EQ(OnMessageThread([&] { return application.mReceived; }), std::vector<std::int32_t>{0});

    CloseEditor(view);
    EXPECT_EQ(link->attachStandaloneHost(nullptr), Steinberg::kResultOk);
    link->release();
    OnMessageThread([&] { return instrument->terminate(); });
}

// The application attaches from its own thread; what fails on the message thread while it attaches
// (its receiver throws as it hears the supported rates) reaches the link's caller, whose entry
// guard refuses the call, instead of leaving the application's thread waiting for good. The link
// answers again afterwards.
TEST_F(NoticesOnInstrumentTest, AThrowWhileTheApplicationAttachesRefusesTheLinksCallInsteadOfHangingIt)
{
    MakeInstance();
    StandaloneApplication application;
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    void* object = nullptr;
    ASSERT_EQ(instrument->queryInterface(kStandaloneHostLinkIid, &object), Steinberg::kResultOk);
    auto* link = static_cast<IStandaloneHostLink*>(object);

    application.mReceiverFails = true;
    EXPECT_EQ(link->attachStandaloneHost(&application), Steinberg::kResultFalse);
    application.mReceiverFails = false;
    EXPECT_EQ(link->attachStandaloneHost(&application), Steinberg::kResultOk);
    EXPECT_FALSE(OnMessageThread([&] { return application.mReceived; }).empty());

    EXPECT_EQ(link->attachStandaloneHost(nullptr), Steinberg::kResultOk);
    link->release();
    OnMessageThread([&] { return instrument->terminate(); });
}

// The preset toolbar's settings menu, as the user opens it in the built editor: "Audio Midi
// Settings" is there in the standalone application, also in a tree built anew, and asks the
// application to open its settings (message 0); a plug-in host has its own settings, so the entry is
// absent there.
TEST_F(NoticesOnInstrumentTest, TheSettingsMenuOffersAudioMidiSettingsInTheStandaloneApplicationOnly)
{
    using Toolbar = Norvane::JuceNorvaneLib::Browser::Views::BrowserToolbarPreset;
    // The entry's id in the toolbar's settings menu, 0 when it is not offered.
    const auto audioEntry = [](BaseController& instrument) {
        return OnMessageThread([&] {
            auto* toolbar = dynamic_cast<Toolbar*>(instrument.Editor().GetBuilder()->FindComponent("ToolbarPreset"));
            EXPECT_NE(toolbar, nullptr);
            if (toolbar == nullptr)
                return 0;
            for (const Toolbar::MenuEntry& entry : toolbar->SettingsEntries())
                if (entry.mText == "Audio Midi Settings")
                    return entry.mId;
            return 0;
        });
    };
    const auto choose = [](BaseController& instrument, int id) {
        OnMessageThread([&] {
            dynamic_cast<Toolbar&>(*instrument.Editor().GetBuilder()->FindComponent("ToolbarPreset")).ChooseSetting(id);
        });
    };

    BaseController& hosted = MakeInstance();
    Steinberg::IPlugView* hostedView = OpenEditor(hosted);
    ASSERT_NE(hostedView, nullptr);
    EXPECT_EQ(audioEntry(hosted), 0) << "a plug-in host";
    CloseEditor(hostedView);

    StandaloneApplication application;
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    Steinberg::IPlugView* view = OpenEditor(*instrument);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(audioEntry(*instrument), 0) << "no application attached yet";
    void* object = nullptr;
    ASSERT_EQ(instrument->queryInterface(kStandaloneHostLinkIid, &object), Steinberg::kResultOk);
    auto* link = static_cast<IStandaloneHostLink*>(object);
    ASSERT_EQ(link->attachStandaloneHost(&application), Steinberg::kResultOk);
    const int id = audioEntry(*instrument);
    ASSERT_NE(id, 0) << "the application attached";
    OnMessageThread([&] { application.mReceived.clear(); });
    choose(*instrument, id);
    EXPECT_EQ(OnMessageThread([&] { return application.mReceived; }), std::vector<std::int32_t>{0});

    // The tree built again has a toolbar of its own, wired as the first.
    OnMessageThread([&] { instrument->Editor().BuildInterface(false); });
    const int rebuiltId = audioEntry(*instrument);
    ASSERT_NE(rebuiltId, 0) << "after a rebuild";
    OnMessageThread([&] { application.mReceived.clear(); });
    choose(*instrument, rebuiltId);
    EXPECT_EQ(OnMessageThread([&] { return application.mReceived; }), std::vector<std::int32_t>{0});

    CloseEditor(view);
    EXPECT_EQ(link->attachStandaloneHost(nullptr), Steinberg::kResultOk);
    link->release();
    OnMessageThread([&] { return instrument->terminate(); });
}

// In the standalone application Ctrl+Z and Ctrl+Y undo and redo, and the message line names what was
// undone or redone; in another host the keys are the host's.
TEST_F(NoticesOnInstrumentTest, InTheStandaloneApplicationTheUndoKeysSayWhatTheyUndidAndRedid)
{
    BaseController& hosted = MakeInstance();
    StandaloneApplication application;
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    const ParamId level = *instrument->Params().FindParamId(0, "VOLUME_VCA1");
    const auto edit = [&](BaseController& on) {
        OnMessageThread([&] {
            on.History().GetUndo().SetEnabled(true);
            ParamValue value(0.75f);
            on.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginSingleGesture), level, value);
        });
    };
    const auto press = [](Steinberg::IPlugView* view, int code, int modifiers) {
        return OnMessageThread([&] {
            return dynamic_cast<JucedBaseView&>(*view).keyPressed(
                juce::KeyPress(code, juce::ModifierKeys(modifiers), static_cast<juce::juce_wchar>(code)));
        });
    };
    const auto lineText = [](BaseController& on) {
        return OnMessageThread([&] {
            Norvane::JuceNorvaneLib::Widgets::MessageManager* line =
                Norvane::JuceNorvaneLib::Assembly::MessageLineOf(on.Editor().GetBuilder()->GetContext());
            return line != nullptr && line->GetLabel() != nullptr ? line->GetLabel()->GetText() : std::string("no line");
        });
    };
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int shift = juce::ModifierKeys::shiftModifier;

    Steinberg::IPlugView* view = OpenEditor(*instrument);
    ASSERT_NE(view, nullptr);
    const double before = OnMessageThread([&] { return instrument->getParamNormalized(level); });
    edit(*instrument);
    const std::string name = OnMessageThread([&] {
        UndoSystem& undo = instrument->History().GetUndo();
        return undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex()));
    });
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(press(view, 'z', ctrl));
    EXPECT_EQ(lineText(*instrument), "\"" + name + "\" Undone !");
    EXPECT_DOUBLE_EQ(OnMessageThread([&] { return instrument->getParamNormalized(level); }), before);
    EXPECT_FALSE(press(view, 'z', ctrl)) << "nothing left to undo";
    EXPECT_TRUE(press(view, 'z', ctrl | shift));
    EXPECT_EQ(lineText(*instrument), "\"" + name + "\" Redone !");
    EXPECT_FLOAT_EQ(static_cast<float>(OnMessageThread([&] { return instrument->getParamNormalized(level); })), 0.75f);
    EXPECT_FALSE(press(view, 'y', ctrl)) << "nothing left to redo";
    EXPECT_TRUE(press(view, 'z', ctrl));
    EXPECT_TRUE(press(view, 'y', ctrl));
    EXPECT_EQ(lineText(*instrument), "\"" + name + "\" Redone !");
    EXPECT_FLOAT_EQ(static_cast<float>(OnMessageThread([&] { return instrument->getParamNormalized(level); })), 0.75f);
    CloseEditor(view);
    OnMessageThread([&] { return instrument->terminate(); });

    // In another host the same keys stay the host's.
    Steinberg::IPlugView* hostedView = OpenEditor(hosted);
    ASSERT_NE(hostedView, nullptr);
    edit(hosted);
    EXPECT_FALSE(press(hostedView, 'z', ctrl));
    EXPECT_FLOAT_EQ(static_cast<float>(OnMessageThread([&] { return hosted.getParamNormalized(level); })), 0.75f);
    CloseEditor(hostedView);
}

// The editor's interface (the preset toolbar's "IsStandalone") learns whether the instrument runs
// in the maker's standalone application or in another host.
TEST_F(NoticesOnInstrumentTest, TheInterfaceKnowsWhetherItRunsInTheStandaloneApplication)
{
    BaseController& hosted = MakeInstance();
    EXPECT_FALSE(ManagerOf(hosted).IsStandalone());
    StandaloneApplication application;
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&application), Steinberg::kResultOk);
    EXPECT_TRUE(ManagerOf(*instrument).IsStandalone());
    OnMessageThread([&] { return instrument->terminate(); });
}

// Files the instrument needs are missing: the editor says so when it opens.
TEST_F(NoticesOnInstrumentTest, MissingFilesAreShownWhenTheEditorOpens)
{
    BaseController& instrument = MakeInstance();
    const std::size_t queued = OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); });
    OnMessageThread([&] { instrument.Notices().DisplayMissingFilePopup(); });
    EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); }), queued + 1);
    Steinberg::IPlugView* view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    const PopupState popup = Popup(instrument);
    EXPECT_TRUE(popup.mShown);
    EXPECT_EQ(popup.mMessage, "Some files are missing\nSoftware can be used but you might miss some content.");
    EXPECT_EQ(popup.mButtons, std::vector<std::string>{"Ok"});
    OnMessageThread([&] { ClickMessagePopupButton(instrument, 0); });
    EXPECT_FALSE(Popup(instrument).mShown);
    CloseEditor(view);
}

// Preferences kept as a link (by a tool that manages the user's settings): refused unread, its
// target untouched, and the user is told why once the editor opens.
TEST_F(NoticesOnInstrumentTest, PreferencesThatAreALinkAreRefusedAndTheUserIsToldWhy)
{
    namespace fs = std::filesystem;
    const fs::path folder = CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder();
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    const fs::path preferences = folder / "plugin.pref.xml";
    const fs::path target = folder / "managed-settings.xml";
    const std::string bytes = "<rootnode><gui name=\"Zoom\" value=\"2\"/></rootnode>";
    std::ofstream(target, std::ios::binary) << bytes;
    std::error_code ignored;
    fs::remove(preferences, ignored);
    fs::create_symlink(target, preferences);

    BaseController& instrument = MakeInstance();
    EXPECT_EQ(ShownAtTheFirstOpening(instrument), "Your settings file " + preferences.string() +
                                                      " is a symbolic link, which is never followed there. The "
                                                      "instrument starts with its default settings and does not save "
                                                      "them there. Put the file itself in its place to keep your "
                                                      "settings.");
    EXPECT_TRUE(fs::is_symlink(preferences));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    fs::remove(preferences, ignored);
    fs::remove(target, ignored);
}

// An index the instrument refuses (a link at its name) leaves it without a browser: the editor's first opening says
// why, and the link's target is left as it was.
TEST_F(NoticesOnInstrumentTest, ARefusedPresetIndexIsShownWithItsReasonWhenTheEditorFirstOpens)
{
    namespace fs = std::filesystem;
    const fs::path root = Norvane::JuceNorvaneLib::GetPresetsRootFolder();
    fs::create_directories(root);
    const fs::path index = root / "db.db3";
    const fs::path kept = root / "db.db3.kept-by-test";
    const fs::path decoy = root.parent_path() / "notes.txt";
    std::ofstream(decoy, std::ios::binary) << "the user's notes";
    if (fs::exists(fs::symlink_status(index)))
        fs::rename(index, kept);
    fs::create_symlink(decoy, index);

    BaseController& instrument = MakeInstance();
    EXPECT_EQ(ShownAtTheFirstOpening(instrument), "The preset browser is off: the index is not opened: " +
                                                      index.string() + " is a symbolic link, which is never followed "
                                                      "there");
    std::ifstream in(decoy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's notes");
    fs::remove(index);
    fs::remove(decoy);
    if (fs::exists(fs::symlink_status(kept)))
        fs::rename(kept, index);
}

} // namespace
