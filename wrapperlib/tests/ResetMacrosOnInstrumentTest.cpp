// The sound-design tools' Reset Macros over the running instrument and real preset files: one
// macro is rebuilt by the instrument's macro manager from the mapping configuration while the
// other macros keep what the preset gave them; all four are cleared so that the instrument gives
// its defaults at the next load; a preset the instrument refuses is reported, not passed off.
#include "RunningInstrumentSupport.h"

#include "Authoring/SoundDesign/BatchPresetOperations.h"
#include "Authoring/SoundDesign/PresetFixes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;
namespace SD = Norvane::JuceNorvaneLib::SoundDesignManager;

// Stores a changed preset back over the file it was listed with (a pack without a database).
class FileStore : public SD::IPresetStore
{
public:
    std::string Save(const PresetData& preset) override
    {
        const auto found = mPaths.find(preset.mId.mName);
        if (found == mPaths.end() || !PresetData::WritePresetFile(found->second, preset))
            return {};
        return found->second;
    }
    bool Delete(const std::string&) override { return false; }
    std::map<std::string, std::string> mPaths;
};

class ResetMacrosOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The destinations macro n (1-4) holds in a preset, in slot order.
    static std::vector<std::string> Destinations(const PresetData& preset, int macro)
    {
        std::vector<std::string> values;
        for (int slot = 1; slot <= 4; ++slot)
        {
            const auto found =
                preset.mDataParamValues.find("Macro" + std::to_string(macro) + "_Mapped" + std::to_string(slot));
            values.push_back(found == preset.mDataParamValues.end() ? std::string("absent") : found->second);
        }
        return values;
    }

    // A preset of the pack, written to its file: the instrument's own sound with its macro
    // destinations changed.
    SD::ListedPreset WritePreset(PresetData preset, const std::string& name,
                                 const std::function<void(PresetData&)>& change)
    {
        preset.mId.mName = name;
        preset.mId.mBank = "Pack";
        change(preset);
        const std::string path = mFolder.Slash() + name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        mStore.mPaths[name] = path;
        return {preset.mId, path};
    }
    static void SetDestinations(PresetData& preset, int macro, const std::vector<std::string>& values)
    {
        for (int slot = 1; slot <= 4; ++slot)
            preset.mDataParamValues["Macro" + std::to_string(macro) + "_Mapped" + std::to_string(slot)] =
                values[static_cast<std::size_t>(slot - 1)];
    }
    // The name of the parameter a destination entry (4 bytes: its id) names; empty when unmapped.
    static std::string DestinationName(BaseController& instrument, const std::string& entry)
    {
        std::int32_t id = -1;
        if (entry.size() >= sizeof id)
            std::memcpy(&id, entry.data(), sizeof id);
        if (id == -1)
            return {};
        return OnMessageThread([&] {
            const auto* descriptor = instrument.Params().GetParamDescriptorById(static_cast<ParamId>(id));
            return descriptor != nullptr ? descriptor->name : std::string();
        });
    }
    static std::vector<std::string> Unmapped() { return std::vector<std::string>(4, std::string(4, '\xFF')); }

    static PresetData ReadBack(const SD::ListedPreset& listed)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(listed.mPath, preset, PresetData::UpgradeOnRead));
        return preset;
    }

    SD::UtilityStatus Reset(BaseController& instrument, const std::vector<SD::ListedPreset>& presets,
                            SD::MacroChoice choice)
    {
        return OnMessageThread([&] {
            return SD::ResetMacros(presets, choice, ManagerOf(instrument), mStore, SD::UtilityControl{});
        });
    }

    TestSupport::TempFolder mFolder;
    FileStore mStore;
};

TEST_F(ResetMacrosOnInstrumentTest, OneMacroIsRebuiltFromTheConfigurationAndTheOthersKeepThePresets)
{
    BaseController& instrument = MakeInstance();
    const PresetData defaults = Held(instrument);
    const std::vector<std::string> first = Destinations(defaults, 1);
    ASSERT_NE(first, Unmapped()) << "the configuration gives the first macro destinations";
    // Macro 1 drives its destinations in another order, macro 2 drives nothing.
    const auto change = [&](PresetData& preset) {
        SetDestinations(preset, 1, {first[1], first[2], first[0], first[3]});
        SetDestinations(preset, 2, Unmapped());
    };
    const std::vector<SD::ListedPreset> pack = {WritePreset(defaults, "Edited A", change),
                                                WritePreset(defaults, "Edited B", change)};
    ASSERT_NE(Destinations(ReadBack(pack[0]), 1), first);

    const SD::UtilityStatus status = Reset(instrument, pack, {0, true});
    EXPECT_EQ(status.mLevel, SD::UtilityLevel::Ok) << status.mText;
    EXPECT_EQ(status.mText, "Reset Macros Done");
    for (const SD::ListedPreset& listed : pack)
    {
        const PresetData stored = ReadBack(listed);
        EXPECT_EQ(stored.mId.mName, listed.mId.mName) << "stored under its own name";
        EXPECT_EQ(Destinations(stored, 1), first) << listed.mId.mName << ": macro 1 back to its defaults";
        EXPECT_EQ(Destinations(stored, 2), Unmapped()) << listed.mId.mName << ": macro 2 as the preset had it";
        EXPECT_EQ(Destinations(stored, 3), Destinations(defaults, 3)) << listed.mId.mName;
    }
    EXPECT_EQ(Held(instrument).mId.mName, "Edited B") << "the instrument keeps the last preset it played";
}

// "All" takes every macro entry out of the file and leaves the rest of the preset as it was; the
// instrument is not asked (a factory preset without macros takes the configuration's at its load).
TEST_F(ResetMacrosOnInstrumentTest, AllMacrosAreClearedAndNothingElseChanges)
{
    BaseController& instrument = MakeInstance();
    const PresetData defaults = Held(instrument);
    const SD::ListedPreset listed =
        WritePreset(defaults, "Factory Pad", [](PresetData& preset) { preset.mId.mIsFactory = true; });
    const PresetData before = ReadBack(listed);

    const SD::UtilityStatus status = Reset(instrument, {listed}, {0, false});
    EXPECT_EQ(status.mText, "Reset Macros Done");
    const PresetData stored = ReadBack(listed);
    for (int macro = 1; macro <= 4; ++macro)
        EXPECT_EQ(Destinations(stored, macro), std::vector<std::string>(4, "absent")) << macro;
    for (const auto& [name, value] : before.mParamValues)
        if (!name.starts_with("Macro") && !name.starts_with("__Macro"))
        {
            EXPECT_EQ(stored.mParamValues.count(name), 1u) << name;
        }
    EXPECT_EQ(stored.mParamValues.at("VOLUME_VCA1"), before.mParamValues.at("VOLUME_VCA1"));
    EXPECT_EQ(stored.mId.mName, "Factory Pad");
    EXPECT_TRUE(stored.mId.mIsFactory);
    EXPECT_NE(Held(instrument).mId.mName, "Factory Pad") << "not played";
}

// A preset of another instrument is never played by this one (its values would be stored under
// the other instrument's name): it is reported and stored with the macro removed.
TEST_F(ResetMacrosOnInstrumentTest, APresetOfAnotherInstrumentIsReportedAndKeptWithTheMacroRemoved)
{
    BaseController& instrument = MakeInstance();
    const PresetData defaults = Held(instrument);
    const SD::ListedPreset foreign =
        WritePreset(defaults, "Foreign", [](PresetData& preset) { preset.mId.mInstrument = 3; });

    const SD::UtilityStatus status = Reset(instrument, {foreign}, {1, true});
    EXPECT_EQ(status.mLevel, SD::UtilityLevel::Error);
    EXPECT_EQ(status.mText, "Error when loading preset Foreign");
    const PresetData stored = ReadBack(foreign);
    EXPECT_EQ(stored.mId.mInstrument, 3);
    EXPECT_EQ(Destinations(stored, 2), std::vector<std::string>(4, "absent"));
    EXPECT_EQ(Destinations(stored, 1), Destinations(defaults, 1)) << "the other macros as the preset had them";
    EXPECT_NE(Held(instrument).mId.mName, "Foreign");
}

// A finding of a macro range end outside 0..1 is repaired through the running instrument: the
// finding's preset is played, the instrument repairs its macros, and the finding's copy takes the
// instrument's values: the whole range back to 0..1, the destination at the value it played with
// (its base value takes up the difference) and the macro where it stood.
// With nothing to repair the finding fails and its copy stays as it was.
TEST_F(ResetMacrosOnInstrumentTest, AMacroRangeFindingIsRepairedThroughTheInstrument)
{
    BaseController& instrument = MakeInstance();
    PresetData preset = Held(instrument);
    preset.mId.mName = "Wide Macro";
    preset.mId.mBank = "Pack";
    ASSERT_TRUE(preset.mParamValues.count("Macro1_0_Min"));
    const std::string destination = DestinationName(instrument, Destinations(preset, 1)[0]);
    ASSERT_FALSE(destination.empty()) << "the configuration gives the first macro a destination";
    preset.mParamValues["Macro1_0_Min"] = -0.25f;
    preset.mParamValues["Macro1_0_Max"] = 0.6f;
    // What the destination plays with the broken range: the repair must keep it.
    const float played = OnMessageThread([&] {
        EXPECT_TRUE(ManagerOf(instrument).ApplyPresetData(preset));
        return ManagerOf(instrument).GetCurrentPresetData().mParamValues.at(destination);
    });
    SD::PresetCheckResult finding;
    finding.code = 12;
    finding.preset = preset;
    const bool fixed = OnMessageThread([&] { return SD::FixPresetFinding(finding, &ManagerOf(instrument)); });
    EXPECT_TRUE(fixed);
    const auto& repaired = finding.preset.mParamValues;
    EXPECT_EQ(repaired.at("Macro1_0_Min"), 0.0f);
    EXPECT_EQ(repaired.at("Macro1_0_Max"), 1.0f) << "the whole range back to 0..1";
    EXPECT_NEAR(repaired.at(destination), played, 1e-6f) << "the destination keeps its value";
    EXPECT_EQ(repaired.at("Macro1"), preset.mParamValues.at("Macro1")) << "the macro stays where it stood";

    SD::PresetCheckResult clean;
    clean.code = 12;
    clean.preset = Held(instrument);
    clean.preset.mId.mName = "Clean";
    clean.preset.mId.mBank = "Pack";
    const PresetData before = clean.preset;
    EXPECT_FALSE(OnMessageThread([&] { return SD::FixPresetFinding(clean, &ManagerOf(instrument)); }));
    EXPECT_EQ(clean.preset.mParamValues, before.mParamValues);
}

} // namespace
