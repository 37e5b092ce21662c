#include "StateTestSupport.h"
#include "State/StateKeeper.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "State/StateStream.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "Preset/StatePresetBrowserController.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "Params/ParameterDescriptor.h"

#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "Resources.h"
#include "InstrumentBundle.h"
#include "RealInstrumentTest.h"
#include "SmartComponentTestSupport.h"
#include "PresetBrowser/Views/TagDetailComponent.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace Norvane::WrapperLib;
using namespace StateTestSupport;
using Norvane::JuceNorvaneLib::PresetData;
using namespace std::chrono_literals;

namespace {

// A tags list reduced to the updates the tags controller posts it.
class UpdatesHeard final : public Norvane::JuceNorvaneLib::Browser::ITagsView
{
public:
    void UpdateTags(bool) override { ++mUpdates; }
    void RefreshTagStates() override {}
    void FocusResults() override {}
    int mUpdates = 0;
};

bool IsStateParameter(BaseController& controller, ParamId id)
{
    const ParameterDescriptor* descriptor = controller.Params().GetParamDescriptorById(id);
    return descriptor != nullptr && descriptor->HasFlag(ParamFlags::SavedInState);
}

// Moves every third host parameter the state holds away from its value: the macros, their slots'
// ranges and curves and the destinations they drive among them, each moved alone.
void EditSome(BaseController& controller)
{
    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); i += 3)
    {
        Steinberg::Vst::ParameterInfo info{};
        controller.getParameterInfo(i, info);
        if ((info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) != 0 || !IsStateParameter(controller, info.id))
            continue;
        const double now = controller.getParamNormalized(info.id);
        ParamValue value(static_cast<float>(now > 0.5 ? now - 0.37 : now + 0.41));
        controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), info.id, value);
    }
}

// The built instrument laid out as in its bundle: resources in Contents/Resources, the engine in
// Contents, where the description's library path ".." finds it.
class ControllerStateTest : public TestSupport::RealInstrumentTest
{
protected:
    // The host's view of every parameter the state holds.
    static std::vector<double> HostValues(BaseController& controller)
    {
        std::vector<double> values;
        for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            controller.getParameterInfo(i, info);
            if (IsStateParameter(controller, info.id))
                values.push_back(controller.getParamNormalized(info.id));
        }
        return values;
    }

    static PresetData StateOf(BaseController& controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller.getState(&stream), Steinberg::kResultOk);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        PresetData record;
        EXPECT_EQ(ReadHostState(&stream, record), kStateRead);
        return record;
    }

    // A test's logging outlives the instances: their timers log until terminate.
    std::unique_ptr<TestSupport::LogRecorder> mRecorder = std::make_unique<TestSupport::LogRecorder>();
    std::unique_ptr<TestSupport::ScopedLogging> mLogging;
};


TEST_F(ControllerStateTest, GetStateThenSetStateOnAFreshInstanceRestoresEveryParameter)
{
    BaseController& edited = MakeInstance();
    const std::vector<double> before = HostValues(edited);
    EditSome(edited);
    Flush();
    const std::vector<double> saved = HostValues(edited);
    ASSERT_NE(saved, before);

    Steinberg::MemoryStream stream;
    TestSupport::LogRecorder stateLines;
    std::optional<TestSupport::ScopedLogCapture> capture(std::in_place,
                                                         TestSupport::CategoryLevels{{"state", CLog::Info}}, &stateLines);
    ASSERT_EQ(edited.getState(&stream), Steinberg::kResultOk);
    capture.reset();
    const PresetData savedRecord = StateOf(edited);
    EXPECT_EQ(savedRecord.mId.mName, "STATE");
    EXPECT_EQ(savedRecord.mDataParamValues.at(kStateModified), "1");
    EXPECT_FALSE(savedRecord.mDataParamValues.contains(kStateLiked));

    BaseController& fresh = MakeInstance();
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    capture.emplace(TestSupport::CategoryLevels{{"state", CLog::Info}}, &stateLines);
    EXPECT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    capture.reset();
    // Each call says the bank and the preset it wrote or read, as one line.
    for (const char* call : {"[getState]", "[setState]"})
        EXPECT_TRUE(stateLines.WaitForLine(std::string(call) + " Bank:" + savedRecord.mId.mBank + " Preset:STATE",
                                           std::chrono::milliseconds(0)))
            << call << ::testing::PrintToString(stateLines.lines);
    Flush();
    EXPECT_TRUE(fresh.State().IsStateReceived());
    EXPECT_FALSE(fresh.State().IsRestoringState());
    EXPECT_EQ(HostValues(fresh), saved);
    const PresetData restored = StateOf(fresh);
    for (const auto& [name, value] : savedRecord.mParamValues)
        EXPECT_EQ(restored.mParamValues.at(name), value) << name;
    EXPECT_EQ(restored.mParamValues.size(), savedRecord.mParamValues.size());
}

TEST_F(ControllerStateTest, BrowserEntriesAreWrittenAndRestored)
{
    BaseController& liked = MakeInstance();
    auto* browser = dynamic_cast<StatePresetBrowserController*>(
        liked.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(browser, nullptr);
    // The instance's own fill holds the index's write lock in batches; on a busy machine a save
    // meanwhile has its row put off to the timer. This test reads the row at once.
    browser->WaitForPopulationTask();

    // A liked user preset of this instrument, indexed and chosen in the browser.
    PresetData preset = StateOf(liked);
    preset.mDataParamValues.clear();
    preset.mId = {};
    preset.mId.mName = "Liked One";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    preset.mId.mSoundDesigner = "Me";
    preset.mId.mType = "Bass";
    preset.mId.mIsFavorite = true;
    const std::string path = browser->GetUserFolder() + "/Mine/Liked One";
    std::filesystem::create_directories(browser->GetUserFolder() + "/Mine");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    ASSERT_TRUE(browser->AddOrUpdatePreset(preset.mId, path, 0, false));
    browser->SetBrowserMode(true);
    ASSERT_EQ(browser->GetResultRows().size(), 1u);
    ASSERT_TRUE(browser->SelectPresetAt(0));
    // The current preset is written on the message thread: read it there.
    const auto onMessageThread = [](auto read) {
        auto result = std::make_shared<std::promise<decltype(read())>>();
        std::future<decltype(read())> value = result->get_future();
        juce::MessageManager::callAsync([read, result] { result->set_value(read()); });
        EXPECT_EQ(value.wait_for(10s), std::future_status::ready);
        return value.get();
    };
    const auto loadedName = [&](BaseController& controller) {
        return onMessageThread([&controller] { return controller.PresetHost().Manager()->mCurrentPreset.mId.mName; });
    };
    // The load runs on the loader thread and finishes on the message thread.
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         loadedName(liked) != "Liked One" && std::chrono::steady_clock::now() < until;)
        Flush();
    ASSERT_EQ(loadedName(liked), "Liked One");

    const PresetData saved = StateOf(liked);
    EXPECT_EQ(saved.mDataParamValues.at(kStateLiked), "1");
    EXPECT_FALSE(saved.mDataParamValues.contains(kStateStageView));

    BaseController& fresh = MakeInstance();
    auto* restored = dynamic_cast<StatePresetBrowserController*>(
        fresh.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetBrowserMode(), 0);
    // An open editor's tags list hears of the liked presets restored, as of any way into them.
    UpdatesHeard tagsList;
    onMessageThread([&] {
        restored->GetTagsController().SetView(&tagsList);
        return true;
    });
    Flush();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(liked.getState(&stream), Steinberg::kResultOk);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_EQ(restored->GetBrowserMode(), 1);
    EXPECT_GE(onMessageThread([&] {
        restored->GetTagsController().SetView(nullptr);
        return tagsList.mUpdates;
    }),
              1)
        << "the liked view restored is told to the tags list";
    EXPECT_TRUE(restored->WasRestoredFromState());
    EXPECT_EQ(loadedName(fresh), "Liked One");
    ASSERT_EQ(restored->GetResultRows().size(), 1u);
    EXPECT_EQ(restored->GetResultRows()[0].mId.mName, "Liked One");
    // The entries go to the browser, never into the preset.
    EXPECT_FALSE(onMessageThread(
        [&fresh] { return fresh.PresetHost().Manager()->mCurrentPreset.mDataParamValues.contains(kStateLiked); }));
}

// A project restored with an editor open leaves its tags list showing the view the state holds:
// the liked presets when it holds them, and when it does not, the liked view gives way to every
// preset (the state tells no tag), while a tag's view, of which the state tells nothing, stays.
TEST_F(ControllerStateTest, ARestoreLeavesTheTagsListShowingTheViewTheStateHolds)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    BaseController& saved = MakeInstance();
    auto* browser = dynamic_cast<StatePresetBrowserController*>(saved.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(browser, nullptr);
    browser->WaitForPopulationTask();
    PresetData preset = StateOf(saved);
    preset.mDataParamValues.clear();
    preset.mId = {};
    preset.mId.mName = "Liked One";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    preset.mId.mType = "Bass";
    preset.mId.mIsFavorite = true;
    const std::string path = browser->GetUserFolder() + "/Mine/Liked One";
    std::filesystem::create_directories(browser->GetUserFolder() + "/Mine");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    ASSERT_TRUE(browser->AddOrUpdatePreset(preset.mId, path, 0, false));
    browser->SetBrowserMode(true);
    ASSERT_TRUE(browser->SelectPresetAt(0));
    const auto onMessageThread = [](auto run) {
        auto result = std::make_shared<std::promise<decltype(run())>>();
        std::future<decltype(run())> value = result->get_future();
        juce::MessageManager::callAsync([run, result] { result->set_value(run()); });
        EXPECT_EQ(value.wait_for(10s), std::future_status::ready);
        return value.get();
    };
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         onMessageThread([&] { return saved.PresetHost().Manager()->mCurrentPreset.mId.mName; }) != "Liked One" &&
         std::chrono::steady_clock::now() < until;)
        Flush();
    ASSERT_EQ(onMessageThread([&] { return saved.PresetHost().Manager()->mCurrentPreset.mId.mName; }), "Liked One");
    const auto stateOf = [&] {
        auto stream = Steinberg::owned(new Steinberg::MemoryStream());
        EXPECT_EQ(saved.getState(stream), Steinberg::kResultOk);
        return stream;
    };
    const auto likedState = stateOf();
    onMessageThread([&] {
        browser->SetResultMode(0, false);
        return true;
    });
    const auto allState = stateOf();
    ASSERT_EQ(StateOf(saved).mDataParamValues.count(kStateLiked), 0u);

    BaseController& restored = MakeInstance();
    auto* restoredBrowser =
        dynamic_cast<StatePresetBrowserController*>(restored.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(restoredBrowser, nullptr);
    restoredBrowser->WaitForPopulationTask();
    std::vector<std::string> told;
    auto list = onMessageThread([&] {
        auto made = std::make_shared<Views::TagsListComponent>("Tags List", restored.PresetHost().Manager(),
                                                               Views::TagsListComponent::Look{});
        for (const char* signal : {"OpenTagsView", "OpenFavoritesView", "OpenAllSoundsView"})
            UiTest::SignalOf<void()>(*made, signal).connect([&told, signal] { told.emplace_back(signal); });
        UiTest::SignalOf<void(const std::string&)>(*made, "SelectTag").connect([&told](const std::string& text) {
            told.push_back("SelectTag(" + text + ")");
        });
        return made;
    });
    Flush();
    ASSERT_TRUE(onMessageThread([&] { return list->GetTagOfRow(1) != nullptr; })) << "the list shows the tags";

    // What the list shows: the row lit (0 "Liked Sounds", -1 none) and the tag rows drawn as chosen.
    const auto shown = [&] {
        return onMessageThread([&] {
            std::string text = "row " + std::to_string(list->GetActiveRow()) + ", tag rows lit:";
            for (std::size_t i = 0; i < list->GetTagRows().size(); ++i)
                if (list->GetTagRows()[i]->GetState().mSelected)
                    text += " " + std::to_string(i + 1);
            return text;
        });
    };
    const auto chooseTag = [&] {
        onMessageThread([&] {
            list->ClickRow(1);
            return true;
        });
    };
    const auto showAll = [&] {
        onMessageThread([&] {
            restoredBrowser->SetResultMode(0, true);
            return true;
        });
    };
    using Strings = std::vector<std::string>;
    const struct
    {
        const char* what;
        std::function<void()> before;
        Steinberg::IPtr<Steinberg::MemoryStream> state;
        int mode;
        std::string shown;
        Strings told;
    } cases[] = {
        {"from every preset into the liked presets", showAll, likedState, 1, "row 0, tag rows lit:",
         {"OpenFavoritesView", "SelectTag(Liked)"}},
        {"out of the liked presets into every preset", [] {}, allState, 0, "row -1, tag rows lit:", {}},
        {"from a tag into the liked presets", chooseTag, likedState, 1, "row 0, tag rows lit:",
         {"OpenFavoritesView", "SelectTag(Liked)"}},
        {"out of the liked presets, chosen over a tag, into every preset", [] {}, allState, 0,
         "row -1, tag rows lit:", {}},
        {"a tag's view stays", chooseTag, allState, 2, "row 1, tag rows lit: 1", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        Flush();
        told.clear();
        c.state->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(restored.setState(c.state), Steinberg::kResultOk);
        Flush();
        Flush();
        EXPECT_EQ(restoredBrowser->GetBrowserMode(), c.mode);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(told, c.told);
    }
    onMessageThread([&] {
        list.reset();
        return true;
    });
}

TEST_F(ControllerStateTest, TheLivePlaylistAndItsEntryComeBackWithTheProject)
{
    BaseController& played = MakeInstance();
    auto* browser = dynamic_cast<StatePresetBrowserController*>(played.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(browser, nullptr);
    browser->WaitForPopulationTask();
    std::vector<std::string> paths;
    for (const char* name : {"Opener", "Closer"})
    {
        PresetData preset = StateOf(played);
        preset.mDataParamValues.clear();
        preset.mId = {};
        preset.mId.mName = name;
        preset.mId.mBank = "Mine";
        preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        preset.mId.mType = "Bass";
        paths.push_back(browser->GetUserFolder() + "/Mine/" + name);
        std::filesystem::create_directories(browser->GetUserFolder() + "/Mine");
        ASSERT_TRUE(PresetData::WritePresetFile(paths.back(), preset));
        ASSERT_TRUE(browser->AddOrUpdatePreset(preset.mId, paths.back(), 0, false));
    }
    std::string playlist = "Stage Set";
    std::string error;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*browser).CreatePlaylist(playlist, paths, false, error))
        << error;
    Norvane::JuceNorvaneLib::LivePlaylist& live = browser->GetLivePlaylist();
    live.SetPlaylist(playlist);
    ASSERT_TRUE(live.SelectEntryAt(1, false));
    const std::string uuid = live.GetEntryUuid();

    const PresetData saved = StateOf(played);
    EXPECT_EQ(saved.mDataParamValues.at(kStatePlaylist), "Stage Set");
    EXPECT_EQ(saved.mDataParamValues.at(kStatePlaylistEntry), uuid);

    BaseController& fresh = MakeInstance();
    auto* restored = dynamic_cast<StatePresetBrowserController*>(fresh.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(restored, nullptr);
    Steinberg::MemoryStream stream;
    ASSERT_EQ(played.getState(&stream), Steinberg::kResultOk);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_EQ(restored->GetCurrentPlaylistName(), "Stage Set");
    EXPECT_EQ(restored->GetCurrentPlaylistEntryId(), uuid);
    EXPECT_EQ(restored->GetLivePlaylist().GetEntryIndex(), 1);
    EXPECT_TRUE(restored->WasRestoredFromState());

    // An entry removed since the project was saved: the playlist's first preset becomes current.
    EXPECT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*browser).RemovePreset("Stage Set", uuid, error)) << error;
    BaseController& later = MakeInstance();
    auto* again = dynamic_cast<StatePresetBrowserController*>(later.PresetHost().Manager()->mPresetBrowserController.get());
    ASSERT_NE(again, nullptr);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(later.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_EQ(again->GetCurrentPlaylistName(), "Stage Set");
    EXPECT_EQ(again->GetLivePlaylist().GetEntryIndex(), 0);
}

TEST_F(ControllerStateTest, UnusablePresetsFolderLeavesTheInstrumentWorkingWithoutBrowser)
{
    // A file where the presets folder should be, in the system-wide root and in the user's data
    // folder that stands in for it: no database can be opened there, for any user.
    const std::filesystem::path root = Norvane::JuceNorvaneLib::GetPresetsRootFolder();
    const std::filesystem::path aside = root.string() + ".aside";
    std::error_code ignored;
    std::filesystem::rename(root, aside, ignored);
    std::ofstream(root) << "not a folder";
    const std::filesystem::path userData = std::filesystem::path(sBundle->ResourcesFolder()).parent_path() / "xdg";
    std::filesystem::create_directories(userData);
    std::ofstream(userData / "Norvane") << "not a folder";
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string previousValue = previous != nullptr ? previous : "";
    ::setenv("XDG_DATA_HOME", userData.c_str(), 1);

    BaseController& instrument = MakeInstance(); // initialises: checked inside
    EXPECT_EQ(instrument.PresetHost().Manager()->mPresetBrowserController, nullptr);
    EXPECT_TRUE(StateOf(instrument).mDataParamValues.contains(kStateModified));

    if (previous != nullptr)
        ::setenv("XDG_DATA_HOME", previousValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(userData, ignored);
    std::filesystem::remove(root);
    std::filesystem::rename(aside, root, ignored);
}

TEST_F(ControllerStateTest, DamagedStatesAreRefusedAndKeepTheSound)
{
    BaseController& donor = MakeInstance();
    EditSome(donor);
    Flush();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(donor.getState(&stream), Steinberg::kResultOk);
    const std::string text(stream.getData(), static_cast<std::size_t>(stream.getSize()));

    BaseController& target = MakeInstance();
    const std::vector<double> sound = HostValues(target);
    HostStream cut(text.substr(0, text.size() * 2 / 3));
    EXPECT_EQ(target.setState(&cut), Steinberg::kResultFalse);
    HostStream vst2Empty(Vst2State("FBCh", "", true));
    EXPECT_EQ(target.setState(&vst2Empty), Steinberg::kResultFalse);
    HostStream empty;
    EXPECT_EQ(target.setState(&empty), Steinberg::kResultOk);
    EXPECT_EQ(target.setState(nullptr), Steinberg::kResultOk);
    Flush();
    EXPECT_EQ(HostValues(target), sound);
    EXPECT_FALSE(target.State().IsStateReceived());

    // A host that gives a fixed-size buffer too small for the state is told so.
    HostStream tooSmall({}, 100);
    EXPECT_EQ(donor.getState(&tooSmall), Steinberg::kResultFalse);
    EXPECT_EQ(donor.getState(nullptr), Steinberg::kResultFalse);
}

TEST_F(ControllerStateTest, StatesPostedBackToBackApplyEachTheirOwnRecord)
{
    BaseController& donor = MakeInstance();
    Steinberg::MemoryStream first;
    ASSERT_EQ(donor.getState(&first), Steinberg::kResultOk);
    EditSome(donor);
    Flush();
    Steinberg::MemoryStream second;
    ASSERT_EQ(donor.getState(&second), Steinberg::kResultOk);
    const std::vector<double> secondValues = HostValues(donor);

    // Both arrive before the message thread runs either: the second must win, whole.
    BaseController& target = MakeInstance();
    first.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    second.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    auto block = std::make_shared<std::promise<void>>();
    juce::MessageManager::callAsync([ready = block->get_future().share()] { ready.wait(); });
    EXPECT_EQ(target.setState(&first), Steinberg::kResultOk);
    EXPECT_EQ(target.setState(&second), Steinberg::kResultOk);
    block->set_value();
    Flush();
    EXPECT_EQ(HostValues(target), secondValues);
}

TEST_F(ControllerStateTest, ExceptionsStopAtTheListenersBorders)
{
    TestSupport::LogRecorder& recorder = *mRecorder;
    mLogging = std::make_unique<TestSupport::ScopedLogging>(TestSupport::CategoryLevels{{"message", CLog::Debug}},
                                                            &recorder);
    BaseController& controller = MakeInstance();
    BaseControllerMessageListener* listener = controller.MessageListener();
    ASSERT_NE(listener, nullptr);
    // The sample-rate notice waits for the editor while none exists: the request runs quietly.
    listener->postMessage(new PostMessageToMessageQueue(BaseController::eNotifySamplerateUnsupported, 0, -1,
                                                        ParamValue(0.0f)));
    // Without a preset browser the like button's timer throws on its first tick.
    controller.PresetHost().Manager()->mPresetBrowserController.reset();
    listener->startTimer(BaseControllerMessageListener::kLikeFromHardwareTimer, 20);
    EXPECT_TRUE(recorder.WaitForLine(
        "Exception caught in timerCallback: The preset Browser Controller hasn't been created yet"));
    listener->stopTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
    Flush();
    std::lock_guard lock(recorder.mutex);
    const auto count = [&](const std::string& text) {
        return std::count_if(recorder.lines.begin(), recorder.lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Exception caught in handleMessage"), 0);
    EXPECT_GE(count("Exception caught in timerCallback: The preset Browser Controller hasn't been created yet"), 1);
}

} // namespace

TEST_F(ControllerStateTest, StateSavedOnTheHostsThreadHoldsTheEditsGivenJustBefore)
{
    BaseController& edited = MakeInstance();
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> edits;
    for (Steinberg::int32 i = 0; i < edited.getParameterCount() && edits.size() < 3; i += 7)
    {
        Steinberg::Vst::ParameterInfo info{};
        edited.getParameterInfo(i, info);
        if ((info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) != 0 || !IsStateParameter(edited, info.id)
            || (info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) == 0)
            continue;
        const double now = edited.getParamNormalized(info.id);
        edits.emplace_back(info.id, now > 0.5 ? 0.0 : 1.0);
    }
    ASSERT_EQ(edits.size(), 3u);

    // The host edits on its own thread while the message thread is busy, then saves at once: the
    // save does not wait for the message thread (the host's may be waiting for it in turn), and
    // holds the edits still queued there.
    auto busy = std::make_shared<std::promise<void>>();
    juce::MessageManager::callAsync([free = busy->get_future().share()] { free.wait(); });
    for (const auto& [id, value] : edits)
        ASSERT_EQ(edited.setParamNormalized(id, value), Steinberg::kResultOk);
    Steinberg::MemoryStream stream;
    std::future<Steinberg::tresult> saved =
        std::async(std::launch::async, [&] { return edited.getState(&stream); });
    EXPECT_EQ(saved.wait_for(60s), std::future_status::ready) << "the save waited for the busy message thread";
    busy->set_value();
    ASSERT_EQ(saved.get(), Steinberg::kResultOk);

    BaseController& fresh = MakeInstance();
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    Flush();
    for (const auto& [id, value] : edits)
        EXPECT_EQ(fresh.getParamNormalized(id), value) << "parameter " << id;
}

// A host saves on its own thread while the message thread builds the current preset (a save, the
// console, the hardware's screen): the state holds the state's parameters all the same, and the
// preset the preset's. Nothing orders the two.
TEST_F(ControllerStateTest, StateSavedOnTheHostsThreadWhileThePresetIsBuiltHoldsTheStatesParameters)
{
    BaseController& edited = MakeInstance();
    EditSome(edited);
    Flush();
    const PresetData alone = StateOf(edited);
    const auto buildPreset = [&edited] { return edited.PresetHost().Manager()->GetCurrentPresetData(); };
    const PresetData presetAlone = TestSupport::OnMessageThread(buildPreset);
    ASSERT_NE(alone.mParamValues.size(), presetAlone.mParamValues.size()) << "the two kinds hold the same";

    auto built = std::make_shared<std::promise<PresetData>>();
    std::future<PresetData> preset = built->get_future();
    juce::MessageManager::callAsync([built, buildPreset] { built->set_value(buildPreset()); });
    std::future<PresetData> state = std::async(std::launch::async, [&] { return StateOf(edited); });
    ASSERT_EQ(state.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(preset.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(state.get().mParamValues, alone.mParamValues);
    EXPECT_EQ(preset.get().mParamValues, presetAlone.mParamValues);
}

TEST_F(ControllerStateTest, UndoAndRedoTakeAnEditorEditBackAndForthInTheParametersAndTheState)
{
    BaseController& controller = MakeInstance();
    UndoSystem& undo = controller.History().GetUndo();
    // The history belongs to the message thread, where the editor moves it.
    const auto onMessageThread = [](std::function<void()> work) {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done, work] {
            work();
            done->set_value();
        });
        ASSERT_EQ(ran.wait_for(10s), std::future_status::ready);
    };
    onMessageThread([&] { undo.SetEnabled(true); });
    Steinberg::Vst::ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(0, info), Steinberg::kResultOk);
    ASSERT_TRUE(IsStateParameter(controller, info.id));
    const double before = controller.getParamNormalized(info.id);
    const float edited = before > 0.5 ? 0.25f : 0.75f;

    // One gesture of the editor: begin, value, end.
    ParamValue value(edited);
    ASSERT_TRUE(controller.Changes().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginSingleGesture), info.id,
                                         value));
    Flush();
    ASSERT_EQ(controller.getParamNormalized(info.id), edited);
    ASSERT_TRUE(undo.CanUndo());

    onMessageThread([&] { undo.Undo(); });
    EXPECT_EQ(controller.getParamNormalized(info.id), before);
    EXPECT_TRUE(undo.CanRedo());
    onMessageThread([&] { undo.Redo(); });
    EXPECT_EQ(controller.getParamNormalized(info.id), edited);

    // What the host saves follows the history.
    onMessageThread([&] { undo.Undo(); });
    BaseController& fresh = MakeInstance();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(controller.getState(&stream), Steinberg::kResultOk);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_EQ(fresh.getParamNormalized(info.id), before);
}

// A state the host saves on its own thread waits for the requests posted before it: the wait ends
// as the last of them runs, and answers false at its limit while the message thread cannot run them.
TEST_F(ControllerStateTest, WaitingForThePostedRequestsEndsAsTheLastRunsAndTimesOutWhileTheyCannotRun)
{
    BaseController& controller = MakeInstance();
    BaseControllerMessageListener* listener = controller.MessageListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->WaitForPosted(0ms)) << "a wait with nothing posted";

    // The message thread is held while the host's thread posts its requests.
    auto busy = std::make_shared<std::promise<void>>();
    juce::MessageManager::callAsync([held = busy->get_future().share()] { held.wait(); });
    std::atomic<int> ran{0};
    std::thread poster([listener, &ran] {
        for (int i = 0; i < 3; ++i)
            listener->Post(new BaseControllerMessageListener::WorkRequest([&ran] { ++ran; }));
    });
    poster.join();

    // No ASSERT before the message thread is let go: the instance's end waits for it.
    EXPECT_FALSE(listener->WaitForPosted(20ms)) << "the requests cannot have run";
    EXPECT_EQ(ran.load(), 0);

    std::future<int> seen =
        std::async(std::launch::async, [listener, &ran] { return listener->WaitForPosted(60s) ? ran.load() : -1; });
    busy->set_value();
    ASSERT_EQ(seen.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(seen.get(), 3) << "woken before every request had run (-1: timed out)";
}
