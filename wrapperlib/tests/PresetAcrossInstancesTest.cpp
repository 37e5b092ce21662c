// A preset saved from one running instrument and loaded into another: the real plug-in object,
// its preset manager and the engine library, as the bundle lays them out.

#include "HostBlockSupport.h"
#include "VST3/BaseController.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/PresetManager.h"

#include "Resources.h"
#include "InstrumentBundle.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::PresetData;
using namespace std::chrono_literals;

namespace {

constexpr int kBlock = 256;
constexpr double kSampleRate = 48000.0;

// Oscillator 1 into amp 1 with the keyboard gate on amp 1's envelope (an audible patch), and a few
// values away from their defaults that change the sound.
const std::vector<std::pair<const char*, float>> kPatch = {
    {"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.625f},
    {"RANGE_OSC1", 0.25f},         {"AMOUNT_FM1_OSC2", 0.875f},
};

// A note sequence over many host blocks, the same for every instance.
struct Note
{
    int block;
    int offset;
    int pitch;
    bool on;
};
const std::vector<Note> kNotes = {{42, 17, 69, true}, {49, 200, 72, true}, {60, 3, 69, false},
                                  {68, 100, 72, false}, {71, 0, 57, true}, {84, 130, 57, false}};
constexpr int kRenderedBlocks = 100;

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

private:
    std::mutex mMutex;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> mEdits;
};

class PresetAcrossInstancesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sBundle = std::make_unique<TestSupport::InstrumentBundle>(TARSEL_RESOURCES_FOLDER, TARSEL_PROCESSOR_LIBRARY);
    }
    static void TearDownTestSuite() { sBundle.reset(); }

    ~PresetAcrossInstancesTest() override
    {
        for (auto& controller : mControllers)
        {
            controller->setProcessing(false);
            controller->setActive(false);
            controller->terminate();
        }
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

    static PresetManager& ManagerOf(BaseController& controller)
    {
        auto* manager = dynamic_cast<PresetManager*>(controller.GetPresetManager());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    // Waits until everything posted to the message thread so far has run.
    static void Flush()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([done] { done->set_value(); });
        ASSERT_EQ(ran.wait_for(10s), std::future_status::ready);
    }

    // The preset manager and the parameters belong to the message thread: what the test asks of
    // them runs there, and the test waits for the answer.
    template <typename Work>
    static auto OnMessageThread(Work work) -> decltype(work())
    {
        auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
        auto result = task->get_future();
        juce::MessageManager::callAsync([task] { (*task)(); });
        if (result.wait_for(20s) != std::future_status::ready)
            throw std::runtime_error("the message thread did not answer");
        return result.get();
    }

    // Both channels of every rendered block, one after the other.
    std::vector<float> Render(BaseController& controller)
    {
        const auto position = std::find(mControllers.begin(), mControllers.end(), &controller) - mControllers.begin();
        EditingHost& host = *mEditingHosts.at(static_cast<std::size_t>(position));
        TestSupport::HostBlock block(kBlock);
        std::vector<float> rendered;
        rendered.reserve(std::size_t(kRenderedBlocks) * kBlock * 2);
        for (int index = 0; index < kRenderedBlocks; ++index)
        {
            block.ClearEvents();
            host.MoveEditsInto(block.mChanges);
            for (const Note& note : kNotes)
                if (note.block == index)
                {
                    if (note.on)
                        block.mInputEvents.NoteOn(note.offset, note.pitch, 0.8f);
                    else
                        block.mInputEvents.NoteOff(note.offset, note.pitch);
                }
            for (auto& channel : block.mOutputStorage)
                std::fill(channel.begin(), channel.end(), 0.0f);
            EXPECT_EQ(controller.process(block.mData), Steinberg::kResultOk);
            for (const auto& channel : block.mOutputStorage)
                rendered.insert(rendered.end(), channel.begin(), channel.begin() + kBlock);
        }
        return rendered;
    }

    // What a preset of this instrument holds, as the instrument reads it back.
    static PresetData Held(BaseController& controller)
    {
        return OnMessageThread([&controller] { return ManagerOf(controller).GetCurrentPresetData(); });
    }

    static std::unique_ptr<TestSupport::InstrumentBundle> sBundle;
    Steinberg::Vst::HostApplication mHost;
    std::vector<std::unique_ptr<EditingHost>> mEditingHosts;
    std::vector<Steinberg::IPtr<BaseController>> mControllers;
};

std::unique_ptr<TestSupport::InstrumentBundle> PresetAcrossInstancesTest::sBundle;

TEST_F(PresetAcrossInstancesTest, APresetSavedFromOneInstrumentPlaysTheSameOnAnother)
{
    BaseController& source = MakeInstance();
    for (const auto& [name, value] : kPatch)
    {
        const std::optional<ParamId> id = source.FindParamId(0, name);
        ASSERT_TRUE(id) << name;
        source.SetParamValue(BaseController::kOriginInternal, *id, ParamValue(value));
    }
    Flush();
    PresetData saved = Held(source);
    saved.mId.mName = "Across";
    saved.mId.mBank = "User";
    saved.mId.mInstrument = 2;
    ASSERT_EQ(saved.mParamValues.at("VOLUME_VCA1"), 0.625f);
    const std::string path = (std::filesystem::path(sBundle->Path()) / "Across").string();
    ASSERT_TRUE(PresetData::WritePresetFile(path, saved));
    // A fresh instrument's engine does not start with every value its parameters show (the voice
    // parameters differ): the source is brought to its own values first, so that what is compared
    // is the preset and its load, not that start.
    OnMessageThread([&source] { source.SendSlotValuesToEngine(0); });
    const std::vector<float> expected = Render(source);
    ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 0.05f) << "the patch must be heard";

    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "loaded on the loader thread" : "loaded on the calling thread");
        BaseController& target = MakeInstance();
        PresetManager& manager = ManagerOf(target);
        ASSERT_NE(Held(target).mParamValues, saved.mParamValues) << "a fresh instrument differs from the preset";
        PresetLoadRequest request;
        request.mPath = path;
        request.mInstrumentId = 2;
        request.mAsync = async ? 1 : 0;
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); }));
        const auto current = [&manager] {
            return OnMessageThread([&manager] { return manager.mCurrentPreset.mId.mName; });
        };
        const auto until = std::chrono::steady_clock::now() + 20s;
        while ((manager.GetLoader().IsLoading() || current() != "Across") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        Flush();
        ASSERT_EQ(current(), "Across");
        EXPECT_FALSE(OnMessageThread([&manager] { return manager.IsControllerBusy(); }));

        const PresetData loaded = Held(target);
        const PresetData reference = Held(source);
        EXPECT_EQ(loaded.mParamValues, reference.mParamValues);
        EXPECT_EQ(loaded.mDataParamValues, reference.mDataParamValues);
        for (const auto& [name, value] : kPatch)
        {
            const std::optional<ParamId> id = target.FindParamId(0, name);
            ASSERT_TRUE(id) << name;
            EXPECT_EQ(target.getParamNormalized(*id), source.getParamNormalized(*id)) << name;
        }

        // Sample for sample: the engine has no source of its own that could tell two instances apart.
        const std::vector<float> rendered = Render(target);
        ASSERT_EQ(rendered.size(), expected.size());
        std::size_t firstDifference = 0;
        while (firstDifference < rendered.size() && rendered[firstDifference] == expected[firstDifference])
            ++firstDifference;
        EXPECT_EQ(firstDifference, rendered.size())
            << "first differing sample " << firstDifference % kBlock << " of block "
            << firstDifference / (std::size_t(kBlock) * 2) << ": " << rendered[firstDifference] << " against "
            << expected[firstDifference];
    }
}

} // namespace
