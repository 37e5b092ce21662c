// Presets loaded on the loader thread of the real instrument while the host's audio thread renders
// it through the whole hosting chain; run under ThreadSanitizer in CI.

#include "RunningInstrumentSupport.h"

#include "Preset/AsyncPresetLoader.h"

#include <filesystem>
#include <string>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;

namespace {

class PresetLoaderThreadTest : public RunningInstrumentTest
{
};

// An audible patch (oscillator 1 into amp 1 with the keyboard gate on amp 1's envelope), with the
// values that tell the presets apart.
// Named as its file: a read takes the preset's name from its path.
PresetData MakePreset(PresetData base, int index)
{
    base.mId.mName = "Loaded" + std::to_string(index);
    base.mId.mBank = "User";
    base.mId.mInstrument = 2;
    base.mParamValues["INPUT_VCA1"] = 3.0f / 159.0f;
    base.mParamValues["IN_TRIGG_ADSR_VCA1"] = 78.0f / 159.0f;
    base.mParamValues["VOLUME_VCA1"] = 0.4f + 0.05f * static_cast<float>(index);
    base.mParamValues["AMOUNT_FM1_OSC2"] = 0.1f * static_cast<float>(index);
    base.mParamValues["RANGE_OSC1"] = index % 2 == 0 ? 0.25f : 0.5f;
    return base;
}

TEST_F(PresetLoaderThreadTest, PresetsLoadOnTheLoaderThreadWhileTheAudioThreadRenders)
{
    BaseController& instrument = MakeInstance();
    PresetManager& manager = ManagerOf(instrument);
    const PresetData base = Held(instrument);
    std::vector<std::string> paths;
    std::vector<PresetData> presets;
    for (int index = 0; index < 8; ++index)
    {
        presets.push_back(MakePreset(base, index));
        paths.push_back((sBundle->Path() / presets.back().mId.mName).string());
        ASSERT_TRUE(PresetData::WritePresetFile(paths.back(), presets.back()));
    }
    LoadedPresets loaded(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loaded); });
    const auto request = [&](std::size_t index) {
        PresetLoadRequest load;
        load.mPath = paths[index];
        load.mInstrumentId = 2;
        load.mAsync = 1;
        return OnMessageThread([&] { return manager.RequestLoad(load); });
    };

    HostAudioThread audio(instrument, HostOf(instrument));
    audio.WaitForBlocks(4);
    // One at a time, each landing between blocks the audio thread renders.
    for (std::size_t index = 0; index < 4; ++index)
    {
        ASSERT_TRUE(request(index));
        ASSERT_TRUE(loaded.WaitFor(presets[index].mId.mName));
        audio.WaitForBlocks(2);
    }
    // Back to back: queued requests give way to the newest.
    for (std::size_t index = 4; index < paths.size(); ++index)
        ASSERT_TRUE(request(index));
    ASSERT_TRUE(loaded.WaitFor(presets.back().mId.mName));
    // The last preset plays: a struck note sounds.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
    audio.Stop();
    OnMessageThread([&] { manager.mListeners.erase(&loaded); });

    EXPECT_TRUE(audio.AllFinite());
    EXPECT_TRUE(audio.AllProcessed());
    const PresetData held = Held(instrument);
    EXPECT_EQ(held.mId.mName, presets.back().mId.mName);
    for (const char* name : {"VOLUME_VCA1", "AMOUNT_FM1_OSC2", "RANGE_OSC1"})
        EXPECT_FLOAT_EQ(held.mParamValues.at(name), presets.back().mParamValues.at(name)) << name;
}

} // namespace
