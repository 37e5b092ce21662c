#pragma once

// The built instrument as a host runs it: the real plug-in object on the engine library laid out as
// in its bundle, initialised, active and processing; a host that plays the edits it is told about
// back in the next block; a host audio thread that renders blocks until stopped; and the message
// thread's work run from the test.

#include "HostBlockSupport.h"
#include "InstrumentBundle.h"
#include "InProcessInstrumentFolders.h"
#include "MessageThreadCall.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"

#include "Resources.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace RunningInstrument {

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;
using TestSupport::OnMessageThread;

inline constexpr int kBlock = 256;
inline constexpr double kSampleRate = 48000.0;

// The host's side of parameter edits: what the instrument announces with performEdit comes back
// to it in the next block's parameter changes, as a host that records and plays automation does.
class EditingHost : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        std::lock_guard lock(mMutex);
        mEdits[id] = value;
        mAnnounced[id] = value;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }

    // The edits made since the last block, at the start of the next one.
    void MoveEditsInto(TestSupport::HostParamChanges& changes)
    {
        std::lock_guard lock(mMutex);
        for (const auto& [id, value] : mEdits)
            changes.Add(id, {{0, value}});
        mEdits.clear();
    }

    // The last value the instrument announced for a parameter, if any.
    std::optional<double> Announced(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        const auto found = mAnnounced.find(id);
        return found == mAnnounced.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::mutex mMutex;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> mEdits;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> mAnnounced;
};

// An editing host that also writes down every gesture call about a parameter, in order; the
// widget tests read it back folded (a drag's many performs as one) or with the values.
class RecordingHost : public EditingHost
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Record("begin", id, 0.0);
        return EditingHost::beginEdit(id);
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        Record("perform", id, value);
        return EditingHost::performEdit(id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Record("end", id, 0.0);
        return EditingHost::endEdit(id);
    }

    // The kinds of call about id, with the repeats of one kind folded into one.
    std::vector<std::string> Gestures(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> folded;
        for (const Call& call : mCalls)
            if (call.id == id && (folded.empty() || folded.back() != call.what))
                folded.push_back(call.what);
        return folded;
    }

    // The calls about id, a perform with its value in thousandths ("perform 750"); forgets every call.
    std::vector<std::string> TakeCalls(Steinberg::Vst::ParamID id)
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> calls;
        for (const Call& call : mCalls)
            if (call.id == id)
                calls.push_back(call.what == "perform"
                                    ? "perform " + std::to_string(static_cast<int>(call.value * 1000.0 + 0.5))
                                    : call.what);
        mCalls.clear();
        return calls;
    }

    void Clear()
    {
        std::lock_guard lock(mMutex);
        mCalls.clear();
    }

private:
    struct Call
    {
        std::string what;
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
    };

    void Record(std::string what, Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value)
    {
        std::lock_guard lock(mMutex);
        mCalls.push_back({std::move(what), id, value});
    }

    std::mutex mMutex;
    std::vector<Call> mCalls;
};

struct HostAudioOptions
{
    // Off: only the notes of the events a test queues (the on-screen keyboard's) sound.
    bool mStrikeNotes = true;
};

// The host's audio thread: renders blocks one after the other until stopped, with the host's
// edits played back and a note struck every few blocks. What a block held is published as it ends,
// and waiters on the block count are woken. It renders as fast as it can: an effect that waits on
// another thread (the message thread applying an edit, a loader) may take any number of blocks on
// a busy machine, so a wait for it is bounded by a generous time, never by a count of blocks.
class HostAudioThread
{
public:
    HostAudioThread(BaseController& instrument, EditingHost& host, HostAudioOptions options = {})
        : mInstrument(instrument)
        , mHost(host)
        , mOptions(options)
        , mThread([this] { Run(); })
    {
    }
    ~HostAudioThread() { Stop(); }
    HostAudioThread(const HostAudioThread&) = delete;
    HostAudioThread& operator=(const HostAudioThread&) = delete;

    void Stop()
    {
        mStop.store(true);
        if (mThread.joinable())
            mThread.join();
    }

    // Waits until `count` more blocks than now have been rendered.
    void WaitForBlocks(int count)
    {
        const int target = mBlocks.load() + count;
        for (int now = mBlocks.load(); now < target && !mStopped.load(); now = mBlocks.load())
            mBlocks.wait(now);
    }
    // Waits, block by block, until a rendered block satisfies the condition; false when none did
    // within the deadline (only a hung instrument takes that long).
    bool WaitForBlock(const std::function<bool(float peak)>& condition,
                      std::chrono::seconds deadline = std::chrono::seconds(60))
    {
        const auto giveUp = std::chrono::steady_clock::now() + deadline;
        for (int now = mBlocks.load(); !mStopped.load() && std::chrono::steady_clock::now() < giveUp;
             now = mBlocks.load())
        {
            if (now > 0 && condition(mLastPeak.load()))
                return true;
            mBlocks.wait(now);
        }
        return false;
    }
    // Whether one of the next `count` blocks satisfies the condition: for what must not happen, once
    // its cause has had those blocks to show.
    bool AnyOfNextBlocks(int count, const std::function<bool(float peak)>& condition)
    {
        const int end = mBlocks.load() + count;
        for (int now = mBlocks.load(); now < end && !mStopped.load(); now = mBlocks.load())
        {
            if (now > 0 && condition(mLastPeak.load()))
                return true;
            mBlocks.wait(now);
        }
        return false;
    }

    int Blocks() const { return mBlocks.load(); }
    bool AllFinite() const { return mAllFinite.load(); }
    bool AllProcessed() const { return mAllProcessed.load(); }

private:
    void Run()
    {
        TestSupport::HostBlock block(kBlock);
        for (int index = 0; !mStop.load(); ++index)
        {
            block.ClearEvents();
            mHost.MoveEditsInto(block.mChanges);
            const int pitch = 57 + (index / 16) % 12;
            if (mOptions.mStrikeNotes && index % 16 == 0)
                block.mInputEvents.NoteOn(index % kBlock, pitch, 0.8f);
            else if (mOptions.mStrikeNotes && index % 16 == 12)
                block.mInputEvents.NoteOff(0, pitch);
            for (auto& channel : block.mOutputStorage)
                std::fill(channel.begin(), channel.end(), 0.0f);
            if (mInstrument.process(block.mData) != Steinberg::kResultOk)
                mAllProcessed.store(false);
            float peak = 0.0f;
            for (const auto& channel : block.mOutputStorage)
                for (int i = 0; i < kBlock; ++i)
                {
                    if (!std::isfinite(channel[std::size_t(i)]))
                        mAllFinite.store(false);
                    peak = std::max(peak, std::abs(channel[std::size_t(i)]));
                }
            mLastPeak.store(peak);
            mBlocks.fetch_add(1);
            mBlocks.notify_all();
        }
        mStopped.store(true);
        mBlocks.fetch_add(1);
        mBlocks.notify_all();
    }

    BaseController& mInstrument;
    EditingHost& mHost;
    HostAudioOptions mOptions;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mStopped{false};
    std::atomic<int> mBlocks{0};
    std::atomic<float> mLastPeak{0.0f};
    std::atomic<bool> mAllFinite{true};
    std::atomic<bool> mAllProcessed{true};
    std::thread mThread;
};

// Hears the loads that ended with a preset in force; told on the message thread.
class LoadedPresets : public Norvane::JuceNorvaneLib::IPresetManager::IListener
{
public:
    explicit LoadedPresets(PresetManager& manager)
        : mManager(manager)
    {
    }
    void OnPresetManagerChanged() override {}
    void OnPresetLoadingEnded() override {}
    void OnFocusedPresetChanged(const Norvane::JuceNorvaneLib::PresetDataId&, int, int) override {}
    void OnPresetLoaded() override
    {
        std::lock_guard lock(mMutex);
        mNames.push_back(mManager.mCurrentPreset.mId.mName);
        mChanged.notify_all();
    }

    // Waits until a load of the named preset has been announced.
    bool WaitFor(const std::string& name)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, 120s,
                                 [&] { return std::find(mNames.begin(), mNames.end(), name) != mNames.end(); });
    }

private:
    PresetManager& mManager;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mNames;
};

// The first oscillator through filter 1 into amplifier 1, whose envelope follows the keyboard
// gate, with the amplifier closed (cable values select a source: round(159 v - 1)). The host hears
// of each value as of an edit, so its next block plays them.
inline void PatchClosedVoice(BaseController& instrument, EditingHost& host)
{
    const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
    const std::vector<std::pair<std::string, double>> patch = {
        {"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
        {"FREQ_FILTRE1", 0.55},      {"VOLUME_VCA1", 0.0},
    };
    for (const auto& [name, value] : patch)
    {
        const ParamId id = instrument.Params().FindParamId(0, name).value_or(Norvane::WrapperLib::kNoParamId);
        ASSERT_NE(id, Norvane::WrapperLib::kNoParamId) << name;
        host.performEdit(id, value);
        ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
    }
}

// Instances of the built instrument for one test; the bundle is shared by the suite.
class RunningInstrumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolders = std::make_unique<TestSupport::InProcessInstrumentFolders>();
        sBundle = std::make_unique<TestSupport::InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite()
    {
        sBundle.reset();
        sFolders.reset();
    }

    ~RunningInstrumentTest() override
    {
        for (auto& controller : mControllers)
        {
            controller->setProcessing(false);
            controller->setActive(false);
            controller->terminate();
        }
        // A test skipped before it made an instrument has no message thread to wait for.
        if (!IsSkipped())
            Flush();
        mControllers.clear();
    }

    // An initialised instrument, active and processing at the host's rate.
    BaseController& MakeInstance()
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        auto controller = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        EXPECT_EQ(controller->initialize(&mHost), Steinberg::kResultOk);
        mEditingHosts.push_back(std::make_unique<EditingHost>());
        controller->setComponentHandler(mEditingHosts.back().get());
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, kSampleRate};
        EXPECT_EQ(controller->setupProcessing(setup), Steinberg::kResultOk);
        EXPECT_EQ(controller->setActive(true), Steinberg::kResultOk);
        EXPECT_EQ(controller->setProcessing(true), Steinberg::kResultOk);
        mControllers.push_back(controller);
        Flush();
        return *controller;
    }

    // Gives the instance its own host back as its handler when a test's handler of its own goes
    // (declared after that handler): terminate still tells the handler of the parameters it resets.
    class HostRestorer
    {
    public:
        HostRestorer(RunningInstrumentTest& test, BaseController& instrument) : mTest(test), mInstrument(instrument) {}
        ~HostRestorer()
        {
            try
            {
                OnMessageThread([this] { return mInstrument.setComponentHandler(&mTest.HostOf(mInstrument)); });
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << e.what();
            }
        }
        HostRestorer(const HostRestorer&) = delete;
        HostRestorer& operator=(const HostRestorer&) = delete;

    private:
        RunningInstrumentTest& mTest;
        BaseController& mInstrument;
    };

    // The host of an instance made by MakeInstance.
    EditingHost& HostOf(BaseController& controller)
    {
        const auto position = std::find(mControllers.begin(), mControllers.end(), &controller) - mControllers.begin();
        return *mEditingHosts.at(static_cast<std::size_t>(position));
    }

    static PresetManager& ManagerOf(BaseController& controller)
    {
        auto* manager = dynamic_cast<PresetManager*>(controller.PresetHost().Manager());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    // Writes a parameter of slot 0, by name, as the given origin does (on the message thread).
    static void WriteNamed(BaseController& instrument, const char* name, float value, ParamChangeOrigin origin)
    {
        OnMessageThread([&] {
            const std::optional<ParamId> id = instrument.Params().FindParamId(0, name);
            ASSERT_TRUE(id.has_value()) << name;
            ParamValue v(value);
            instrument.Core().SetParamValue(static_cast<std::uint32_t>(origin), *id, v);
        });
    }

    // Loads a preset file into slot 0 as a load that waits for it does (on the message thread), then
    // lets what the load posted run.
    static void LoadFile(BaseController& instrument, const std::filesystem::path& file)
    {
        PresetManager& manager = ManagerOf(instrument);
        PresetLoadRequest request;
        request.mPath = file.string();
        request.mInstrumentId = Norvane::JuceNorvaneLib::ThisInstrumentId;
        request.mAsync = 0;
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); })) << file;
        Flush();
    }

    // Waits until everything posted to the message thread so far has run. Without a message loop
    // (the last instance took the toolkit with it) nothing is pending and nothing can be posted.
    static void Flush()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        if (!juce::MessageManager::callAsync([done] { done->set_value(); }))
            return;
        ASSERT_EQ(ran.wait_for(60s), std::future_status::ready);
    }

    // What a preset of this instrument holds, as the instrument reads it back.
    static Norvane::JuceNorvaneLib::PresetData Held(BaseController& controller)
    {
        return OnMessageThread([&controller] { return ManagerOf(controller).GetCurrentPresetData(); });
    }

    // User presets of this instrument below root, each a copy of the preset the instrument holds
    // under a new name, type, subtype and bank.
    struct UserPreset
    {
        std::string mName;
        std::string mType{};
        std::string mSubtype{};
        std::string mBank = "Woods";
        std::map<std::string, std::vector<std::string>> mCharacteristics{};
    };
    struct UserPresetsOptions
    {
        bool mWithoutDataParams = false;
    };

    // Presets of one type in the bank "Woods".
    struct WoodsPresets
    {
        std::vector<std::string> mNames{};
        std::string mType{};
        bool mWithoutDataParams = false;
    };

    // Writes the presets and makes a browser over root the instrument's browser.
    static Norvane::WrapperLib::StatePresetBrowserController* AddUserBrowser(BaseController& controller,
                                                                             const std::string& root,
                                                                             const std::vector<UserPreset>& presets,
                                                                             const UserPresetsOptions& options)
    {
        namespace JNL = Norvane::JuceNorvaneLib;
        JNL::PresetData preset = Held(controller);
        if (options.mWithoutDataParams)
            preset.mDataParamValues.clear();
        for (const UserPreset& user : presets)
        {
            preset.mId = {};
            preset.mId.mName = user.mName;
            preset.mId.mBank = user.mBank;
            preset.mId.mInstrument = JNL::ThisInstrumentId;
            preset.mId.mType = user.mType;
            preset.mId.mSubtype = user.mSubtype;
            preset.mId.mCharacteristics = user.mCharacteristics;
            const std::string path =
                root + "/" + JNL::GetInstrumentName(2, true) + "/User/" + user.mBank + "/" + user.mName;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(JNL::PresetData::WritePresetFile(path, preset)) << path;
        }
        PresetManager& manager = ManagerOf(controller);
        return OnMessageThread([&] {
            auto made = Norvane::WrapperLib::StatePresetBrowserController::Create(root, manager);
            made->Initialize(true, false, false);
            made->filterPresetList(true, false);
            Norvane::WrapperLib::StatePresetBrowserController* raw = made.get();
            manager.mPresetsRoot = root;
            manager.mPresetBrowserController = std::move(made);
            return raw;
        });
    }

    static Norvane::WrapperLib::StatePresetBrowserController* AddWoodsBrowser(BaseController& controller,
                                                                              const std::string& root,
                                                                              const WoodsPresets& presets)
    {
        std::vector<UserPreset> users;
        for (const std::string& name : presets.mNames)
            users.push_back({name, presets.mType});
        return AddUserBrowser(controller, root, users, {presets.mWithoutDataParams});
    }

    static inline std::unique_ptr<TestSupport::InProcessInstrumentFolders> sFolders;
    static std::unique_ptr<TestSupport::InstrumentBundle> sBundle;
    Steinberg::Vst::HostApplication mHost;
    std::vector<std::unique_ptr<EditingHost>> mEditingHosts;
    std::vector<Steinberg::IPtr<BaseController>> mControllers;
};

inline std::unique_ptr<TestSupport::InstrumentBundle> RunningInstrumentTest::sBundle;

} // namespace RunningInstrument
