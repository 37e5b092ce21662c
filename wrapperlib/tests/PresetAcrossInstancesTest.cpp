// A preset saved from one running instrument and loaded into another: the real plug-in object,
// its preset manager and the engine library, as the bundle lays them out.

#include "RunningInstrumentSupport.h"

#include "HostValues/IControllerCore.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/AsyncPresetLoader.h"
#include "Slots/SlotHosting.h"

#include <algorithm>
#include <filesystem>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;

namespace {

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

class PresetAcrossInstancesTest : public RunningInstrumentTest
{
protected:
    // Both channels of every rendered block, one after the other.
    std::vector<float> Render(BaseController& controller)
    {
        EditingHost& host = HostOf(controller);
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
};

TEST_F(PresetAcrossInstancesTest, APresetSavedFromOneInstrumentPlaysTheSameOnAnother)
{
    BaseController& source = MakeInstance();
    for (const auto& [name, value] : kPatch)
    {
        const std::optional<ParamId> id = source.Params().FindParamId(0, name);
        ASSERT_TRUE(id) << name;
        source.Core().SetParamValue(BaseController::kOriginInternal, *id, ParamValue(value));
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
    OnMessageThread([&source] { source.Slots().SendSlotValuesToEngine(0); });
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
        LoadedPresets announced(manager);
        OnMessageThread([&] { manager.mListeners.insert(&announced); });
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); }));
        EXPECT_TRUE(announced.WaitFor("Across"));
        OnMessageThread([&] { manager.mListeners.erase(&announced); });
        Flush();
        ASSERT_EQ(OnMessageThread([&manager] { return manager.mCurrentPreset.mId.mName; }), "Across");
        EXPECT_FALSE(OnMessageThread([&manager] { return manager.IsControllerBusy(); }));

        const PresetData loaded = Held(target);
        const PresetData reference = Held(source);
        EXPECT_EQ(loaded.mParamValues, reference.mParamValues);
        EXPECT_EQ(loaded.mDataParamValues, reference.mDataParamValues);
        for (const auto& [name, value] : kPatch)
        {
            const std::optional<ParamId> id = target.Params().FindParamId(0, name);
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
