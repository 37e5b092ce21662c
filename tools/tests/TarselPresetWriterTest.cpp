// The preset writer as a user runs it: what it writes the instrument reads as written, and what the
// instrument would misread (an unknown parameter, a name the save dialog refuses) is refused with
// the instrument's own reason, with nothing written.
#include "TempFolder.h"
#include "ToolRun.h"

#include "Preset/PresetData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::PresetData;

// Runs the preset writer as a separate process in a temporary folder and checks what it leaves
// behind. Preset builds a command line and RunPresetWriter runs it. A successful write is read
// back through PresetData, the instrument's own reader, while a refusal must give status 2, the
// expected reason in the error text and no new or changed file.
TestSupport::ToolRun RunPresetWriter(const TestSupport::TempFolder& folder, const std::vector<std::string>& arguments)
{
    return TestSupport::RunToolIn(folder.Path(), TARSEL_PRESET_WRITER, arguments);
}

// The first six arguments go by position, so their order must stay as it is; assignments and
// options follow them. The defaults make an acceptable user preset, so a case changes only what it
// is about, though setting the kind means giving name and bank too.
std::vector<std::string> Preset(const std::string& file, std::vector<std::string> rest,
                                 const std::string& name = "Lead", const std::string& bank = "Mine",
                                 const std::string& kind = "user")
{
    std::vector<std::string> arguments{file, name, bank, "Lead", kind, "Me"};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

} // namespace

TEST(TarselPresetWriter, WritesCodeNamesAndTakesTheNamesAHostShowsAsBundlePlayDoes)
{
    TestSupport::TempFolder folder;
    const std::string file = folder.Slash() + "Lead";
    // One parameter is given by its host name, spaces included, and one by its code name. Each
    // assignment is a single list element.
    const TestSupport::ToolRun run =
        RunPresetWriter(folder, Preset(file, {"Filter 1 Cutoff=0.2", "VOLUME_VCA1=0.75", "--comment=bright"}));
    ASSERT_EQ(run.status, 0) << run.err;
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(file, read, 0));
    // Compares the whole map: the host name must have become its code name, nothing else may be
    // stored, and the values must come back from the file exactly.
    EXPECT_EQ(read.mParamValues, (std::map<std::string, float>{{"FREQ_FILTRE1", 0.2f}, {"VOLUME_VCA1", 0.75f}}));
    EXPECT_EQ(read.mId.mName, "Lead");
    EXPECT_EQ(read.mId.mBank, "Mine");
    EXPECT_EQ(read.mId.mSoundDesigner, "Me");
    EXPECT_EQ(read.mId.mComment, "bright");
    EXPECT_FALSE(read.mId.mIsFactory);
}

TEST(TarselPresetWriter, RefusesWhatTheInstrumentWouldMisreadWithItsOwnReason)
{
    TestSupport::TempFolder folder;
    const std::string file = folder.Slash() + "Lead";
    struct Case
    {
        // The complete command line, positional arguments included.
        std::vector<std::string> arguments;
        std::string said;
    };
    // The assignments come first, then the preset names, then bank and kind. The reserved bank
    // name is tried in two spellings to show that letter case does not get round it, and the
    // reason repeats the name as typed.
    const Case cases[] = {
        {Preset(file, {"NOPE=0.5"}), "NOPE=0.5: the instrument has no parameter NOPE"},
        {Preset(file, {"Filter 9 Cutoff=0.5"}), "the instrument has no parameter Filter 9 Cutoff"},
        {Preset(file, {"ON_LFO_SEQUENCEUR=1"}), "a preset does not keep ON_LFO_SEQUENCEUR"},
        {Preset(file, {"FREQ_FILTRE1=1.5"}), "FREQ_FILTRE1=1.5: the value is the parameter's host value, a number from 0 to 1"},
        {Preset(file, {"FREQ_FILTRE1=abc"}), "FREQ_FILTRE1=abc: the value is the parameter's host value"},
        {Preset(file, {"FREQ_FILTRE1"}), "FREQ_FILTRE1 is not NAME=VALUE"},
        {Preset(file, {"--characteristic=Styles"}), "a characteristic is GROUP|VALUE, not Styles"},
        {Preset(file, {}, " lead"), "This preset name cannot start or end with a space."},
        {Preset(file, {}, "lead."), "This preset name cannot start or end with a dot."},
        {Preset(file, {}, "Lead", "Factory"), "Factory is a reserved bank name"},
        {Preset(file, {}, "Lead", "factory"), "factory is a reserved bank name"},
        {Preset(file, {}, "Lead", "Mine", "maybe"), "the kind is factory or user, not maybe"},
    };
    for (const Case& c : cases)
    {
        const TestSupport::ToolRun run = RunPresetWriter(folder, c.arguments);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // All cases share this path, so none may write it, or the later checks would fail as well.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.said;
    }
    // The factory bank's own presets may be of the bank "Factory", as in the sound-design mode.
    EXPECT_EQ(RunPresetWriter(folder, Preset(file, {}, "Lead", "Factory", "factory")).status, 0);
}

// An earlier preset file is replaced; any other file only with --force.
TEST(TarselPresetWriter, ReplacesAnEarlierPresetButNoOtherFileUnlessForced)
{
    TestSupport::TempFolder folder;
    const std::string earlier = folder.Slash() + "Lead";
    ASSERT_EQ(RunPresetWriter(folder, Preset(earlier, {"VOLUME_VCA1=0.1"})).status, 0);
    // Written without --force. The value differs from the first run, so reading 0.9 below proves
    // that the second run took effect.
    ASSERT_EQ(RunPresetWriter(folder, Preset(earlier, {"VOLUME_VCA1=0.9"})).status, 0);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(earlier, read, 0));
    EXPECT_EQ(read.mParamValues.at("VOLUME_VCA1"), 0.9f);

    const std::string notes = folder.Write("notes.txt", "my notes");
    // A preset without assignments is acceptable in itself, as the factory case above shows, so
    // the refusal can only come from the existing file.
    const TestSupport::ToolRun refused = RunPresetWriter(folder, Preset(notes, {}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(notes + " exists and is not a preset file: nothing was written. Give another name, or "
                                       "--force to replace it."),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(TestSupport::ReadWhole(notes), "my notes");
    std::vector<std::string> forced = Preset(notes, {});
    // Put ahead of the positional arguments, whereas --comment is passed after them in the first
    // test: options are taken on either side.
    forced.insert(forced.begin(), "--force");
    EXPECT_EQ(RunPresetWriter(folder, forced).status, 0);
    // Reading it as a preset shows that the text was really replaced, which the status alone would
    // not.
    EXPECT_TRUE(PresetData::ReadPresetFile(notes, read, 0));
}
