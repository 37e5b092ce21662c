// The sound-design exports over real preset files: the preset list, the preset dump and its
// comparison, the parameter filter. The files are compared with committed golden files.

#include "Authoring/SoundDesign/ExportPresetDump.h"
#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/ParameterFilter.h"
#include "Authoring/SoundDesign/PresetDumpTable.h"
#include "Preset/InstrumentTable.h"
#include "Samples/ISamplesManager.h"
#include "TempFolder.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// Runs the exports on presets stored in a temporary folder and compares the files they write with
// golden files or literal text. MakePreset builds a preset with fixed details, Write or Listed
// stores it, the export writes to a path from Out or into the folder itself, and the result is
// read back whole. The fixture is built anew for each test, so output names can repeat between
// tests but not the preset names within one. The SoundDesignDump tests work below that level, on
// the table and on the text of single cells, without files.
std::string Golden(const std::string& name)
{
    return XmlTestSupport::ReadFile(std::string(JUCENORVANELIB_TEST_DATA) + "/sounddesign/" + name);
}

// Fields of each line as a CSV reader splits them (no quoting in these files).
std::vector<std::size_t> FieldCounts(const std::string& text, char separator)
{
    std::vector<std::size_t> counts;
    std::istringstream lines(text);
    // A separator at the end of a line opens one more, empty field: "a;b;" counts as three.
    for (std::string line; std::getline(lines, line);)
        counts.push_back(static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1);
    return counts;
}

PresetData MakePreset(const std::string& name, std::map<std::string, float> params)
{
    // The details are the same for each preset, so a comparison shows just the name and what a
    // test changes itself. The comment is left unset.
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "Pack A";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mSoundDesigner = "Designer";
    preset.mId.mType = "Bass";
    preset.mId.mSubtype = "Synth Bass";
    preset.mId.mArtist = "Artist";
    preset.mId.mInstrumentVersion = "1.0.0";
    preset.mParamValues = std::move(params);
    return preset;
}

class SoundDesignExport : public ::testing::Test
{
protected:
    std::string Write(const PresetData& preset)
    {
        // The file is named after the preset alone, so a second preset of the same name would
        // overwrite the first.
        const std::string path = mFolder.Slash() + "presets/" + preset.mId.mName;
        std::filesystem::create_directories(mFolder.Path() / "presets");
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }
    ListedPreset Listed(const PresetData& preset) { return {preset.mId, Write(preset)}; }
    std::string Out(const std::string& name) const { return mFolder.Slash() + name; }

    TestSupport::TempFolder mFolder;
    PlainParameterDescriber mDescriber;
};

// Names mapped controls as a host would, so that the dump's use of the names shows.
class NamingDescriber : public PlainParameterDescriber
{
public:
    // The index counts from zero, so 2 is "Macro 3". An empty name makes the dump fall back to the
    // number, as index 7 shows in DataParameterTexts.
    std::string GetMappedControlName(std::int32_t index) override { return index == 2 ? "Macro 3" : ""; }
};

} // namespace

TEST_F(SoundDesignExport, PresetListHasNineHeaderFieldsAndEightPerPreset)
{
    PresetData plain = MakePreset("Deep Sub", {{"Cutoff", 0.5f}});
    PresetData commented = MakePreset("Pluck", {{"Cutoff", 0.25f}});
    commented.mId.mComment = "Soft; round; short";
    PresetData foreign = MakePreset("Stranger", {});
    // An instrument number other than this instrument's does not exclude a preset: it gets its
    // line like the others.
    foreign.mId.mInstrument = 200;
    PresetListExportInput input{{Listed(plain), Listed(commented), Listed(foreign)}, "Pack A", mFolder.Slash()};
    // Listed but without a readable file: left out without a line.
    input.mPresets.insert(input.mPresets.begin() + 1, ListedPreset{MakePreset("Gone", {}).mId, Out("missing")});

    const UtilityStatus status = ExportPresetListToCsv(input, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Ok);
    EXPECT_EQ(status.mText, "Successfully exported to CSV");
    const std::string text = XmlTestSupport::ReadFile(PresetListCsvPath(mFolder.Slash(), "Pack A"));
    EXPECT_EQ(text, Golden("preset-list.csv"));
    // The header ends in a separator, so its eight titles count as nine fields. A preset line has
    // eight even for "Soft; round; short", because semicolons inside a comment do not reach the
    // file as such. Four lines for four listed presets and a header show that the unreadable one
    // was skipped without ending the export.
    EXPECT_EQ(FieldCounts(text, ';'), (std::vector<std::size_t>{9, 8, 8, 8}));
}

TEST_F(SoundDesignExport, PresetListStopKeepsTheLinesWrittenAndOverwritesAnOlderFile)
{
    const std::string path = PresetListCsvPath(mFolder.Slash(), "Pack A");
    // The old text has to be gone afterwards; anything left over or appended to would fail the
    // exact comparison below.
    std::ofstream(path) << "an older export that is longer than the new one\nline\nline\nline\n";
    PresetListExportInput input{{Listed(MakePreset("One", {})), Listed(MakePreset("Two", {}))}, "Pack A",
                                mFolder.Slash()};
    int asked = 0;
    float progress = 0.0f;
    UtilityControl control;
    // The stop is asked for before each preset: the first answer is no and "One" is written, the
    // second is yes and "Two" is left out.
    control.mStopRequested = [&] { return ++asked > 1; };
    control.mSetProgress = [&](float value) { progress = value; };

    const UtilityStatus status = ExportPresetListToCsv(input, control);

    // A cancelled export is not an error. It ends with the level Working, and the progress still
    // reaches 1.
    EXPECT_EQ(status.mLevel, UtilityLevel::Working);
    EXPECT_EQ(status.mText, "Export cancelled");
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_EQ(XmlTestSupport::ReadFile(path), "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\n"
                              "One;Designer;Pack A;" +
                                  GetInstrumentDisplayName(ThisInstrumentId) + ";Bass;Synth Bass;Artist;\n");
}

TEST_F(SoundDesignExport, PresetListRefusesFileNamesOutsideTheFolderAndReportsUnwritableFolders)
{
    // The pack name becomes the file name, so separators, "..", a zero byte and an empty name are
    // refused. The explicit length 5 keeps the zero byte, where a plain literal would end at
    // "nul".
    for (const std::string& pack : std::vector<std::string>{"../Escaped", "a/b", "..", std::string("nul\0x", 5), ""})
    {
        const UtilityStatus status = ExportPresetListToCsv({{}, pack, mFolder.Slash() + "sub"}, {});
        EXPECT_EQ(status.mLevel, UtilityLevel::Error) << pack;
    }
    // Seen from the folder "sub", "../Escaped" names a file one level up, which is where this
    // looks.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "Escaped.csv"));
    // Here the name is valid and the folder is missing, so the failure comes from opening the
    // file.
    const UtilityStatus missing = ExportPresetListToCsv({{}, "Pack", mFolder.Slash() + "no/such/folder"}, {});
    EXPECT_EQ(missing.mLevel, UtilityLevel::Error);
    EXPECT_EQ(missing.mText, "Error when trying to open file");
}

TEST_F(SoundDesignExport, DumpOfOnePresetListsEveryField)
{
    // A label with a comma keeps its row in one column.
    PresetData preset = MakePreset("Deep Sub", {{"Cutoff", 0.5f}, {"Resonance", 0.125f}, {"Drive, Soft", 0.0f}});
    preset.mId.mComment = "Says \"hi\"";
    preset.mId.mCharacteristics = {{"Mood", {"Dark", "Warm"}}};
    // The length 6 keeps the zero bytes, the last one included; without it the string would end
    // after "ab".
    preset.mDataParamValues["Label"] = std::string("ab\0\0c\0", 6);
    const PresetDumpInput input{std::vector<std::string>{Write(preset)}, Out("presets.csv"), false};

    const UtilityStatus status = ExportParametersCsv(input, mDescriber, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Ok) << status.mText;
    EXPECT_EQ(status.mText, "Export done");
    EXPECT_EQ(XmlTestSupport::ReadFile(input.mOutputPath), Golden("dump-one.csv"));
}

TEST_F(SoundDesignExport, DiffOfTwoPresetsKeepsOnlyTheDifferingParameter)
{
    PresetData first = MakePreset("First", {{"Cutoff", 0.5f}, {"Drive", 0.1f}, {"Resonance", 0.125f}});
    // The copy shares every value, and the lines below make one case of each sort: Cutoff stays
    // equal, Resonance differs, Drive is left only in the first and Width is only in the second.
    PresetData second = first;
    second.mId.mName = "Second";
    second.mParamValues["Resonance"] = 0.75f;
    second.mParamValues.erase("Drive");
    second.mParamValues["Width"] = 1.0f;
    const PresetDumpInput input{std::vector<std::string>{Write(first), Write(second)}, Out("presets_diff.csv"), true};

    const UtilityStatus status = ExportParametersCsv(input, mDescriber, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Ok) << status.mText;
    const std::string text = XmlTestSupport::ReadFile(input.mOutputPath);
    EXPECT_EQ(text, Golden("diff-two.csv"));
    // Cuts out the section from its title to the next blank line. Drive and Width must not appear
    // in it, as a value missing on one side is not a modification. Without the title, find returns
    // npos and substr throws, which fails the test.
    const std::string modified = text.substr(text.find("Modified Parameters\n"));
    EXPECT_EQ(modified.substr(0, modified.find("\n\n")), "Modified Parameters\nResonance,\"0.125000\",\"0.750000\"");
}

TEST_F(SoundDesignExport, DiffOfThreePresetsKeepsPartialRowsUnderPlainSections)
{
    // Cutoff is equal in all three and drops out, while Drive is missing in C and stays.
    PresetData a = MakePreset("A", {{"Cutoff", 0.5f}, {"Drive", 0.1f}});
    PresetData b = MakePreset("B", {{"Cutoff", 0.5f}, {"Drive", 0.1f}});
    PresetData c = MakePreset("C", {{"Cutoff", 0.5f}});
    const PresetDumpInput input{std::vector<std::string>{Write(a), Write(b), Write(c)}, Out("diff3.csv"), true};

    ASSERT_EQ(ExportParametersCsv(input, mDescriber, {}).mLevel, UtilityLevel::Ok);

    const std::string text = XmlTestSupport::ReadFile(input.mOutputPath);
    // The names differ but give no Info row, since they stand in the header line. Drive ends after
    // two cells: a missing last cell is not padded. Sections without rows keep their titles.
    EXPECT_EQ(text, "Preset,\"A\",\"B\",\"C\"\n\nInfo\n\nMetadata\n\nParameters\n"
                    "Drive,\"0.100000\",\"0.100000\"\n\nData Parameters\n");
}

TEST_F(SoundDesignExport, MixedSingleAndMultiPartSelectionGetsHostAndPartBlocks)
{
    PresetData single = MakePreset("Single", {{"Cutoff", 0.5f}});
    // The prefix _Slot1_ ties a value to the first part; HostVolume has none and belongs to the
    // preset as a whole.
    PresetData multi = MakePreset("Layered", {{"HostVolume", 0.8f}, {"_Slot1_Cutoff", 0.25f}});
    multi.mId.mInstrument = 60;
    multi.mId.mMode = 1;
    PresetDataId part1 = single.mId;
    part1.mName = "Layer One";
    // Left with its default values, so the dump also has to cope with a part that carries no
    // preset details.
    PresetDataId part2;
    multi.mChildren = {part1, part2};
    const PresetDumpInput input{std::vector<std::string>{Write(single), Write(multi)}, Out("mixed.csv"), false};

    const UtilityStatus status = ExportParametersCsv(input, mDescriber, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Ok) << status.mText;
    EXPECT_EQ(XmlTestSupport::ReadFile(input.mOutputPath), Golden("dump-mixed.csv"));
}

TEST_F(SoundDesignExport, DumpRefusesSelectionsItCannotCompleteAndWritesNothing)
{
    const std::string good = Write(MakePreset("Good", {{"Cutoff", 0.5f}}));
    const std::string noBrowser = "The preset Browser Controller hasn't been created yet";
    struct Case
    {
        // No value means the selection could not be obtained, an empty list that nothing is
        // selected; the two give different messages. A selectionError, when set, takes the place
        // of the general text. A plain dump needs one preset and a comparison two. In the last
        // case both unreadable files are named, in the order of the selection.
        std::optional<std::vector<std::string>> paths;
        bool diff;
        std::string selectionError;
        std::string status;
    } cases[] = {
        {std::nullopt, false, "", "Unable to get presets from the result list selection"},
        {std::nullopt, true, noBrowser, noBrowser},
        {std::vector<std::string>{}, false, "", "Need to select at least 1 preset in the result list."},
        {std::vector<std::string>{good}, true, "", "Need to select at least 2 presets in the result list."},
        {std::vector<std::string>{good, Out("lost"), Out("gone")}, false, "",
         "Failed to read " + Out("lost") + ", " + Out("gone")},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<UtilityLevel, std::string>> reported;
        UtilityControl control;
        control.mReport = [&](const UtilityStatus& status) { reported.emplace_back(status.mLevel, status.mText); };
        const UtilityStatus status =
            ExportParametersCsv({c.paths, Out("dump.csv"), c.diff, c.selectionError}, mDescriber, control);
        EXPECT_EQ(status.mLevel, UtilityLevel::Error) << c.status;
        EXPECT_EQ(status.mText, c.status);
        // The start is told before any refusal, as the status bar shows it while the task runs.
        EXPECT_EQ(reported, (std::vector<std::pair<UtilityLevel, std::string>>{
                                {UtilityLevel::Info, "Exporting to CSV..."}}))
            << c.status;
        // No partial file is left either, although one of the three presets in the last case can
        // be read.
        EXPECT_FALSE(std::filesystem::exists(Out("dump.csv")));
    }
    // The preset is readable here, so what fails is opening the output.
    const UtilityStatus unwritable =
        ExportParametersCsv({std::vector<std::string>{good}, Out("no/such/dump.csv"), false}, mDescriber, {});
    EXPECT_EQ(unwritable.mLevel, UtilityLevel::Error);
    EXPECT_EQ(unwritable.mText, "Error when trying to open file");
}

TEST(SoundDesignDump, DataParameterTexts)
{
    NamingDescriber describer;
    // Stores the index as four bytes, lowest first: 2 becomes 02 00 00 00 and -1 becomes four FF
    // bytes. The cast to unsigned keeps the shift well defined for negative values.
    const auto index = [](std::int32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        return bytes;
    };
    const ISamplesManager::AudioSample sample("kits/kick.wav", 3, -1);
    const struct
    {
        // The name decides how the bytes are read. With "_Mapped" in it, four bytes are an index,
        // and -1 or a value that is too short gives "None". "MacroName" holds the same bytes as
        // index 2 but is not such a name, so it is dumped as plain data.
        std::string name;
        std::string value;
        // Text made of printable characters, tabs and line ends is shown as it is, with a run of
        // zero bytes inside as one space and those at the end dropped: "ab\0\0c\0" gives "ab c".
        // One other control byte or a byte beyond ASCII turns the whole value into hex, zero bytes
        // included, so "a\x01\0" gives 610100.
        std::string text;
    } cases[] = {
        {"__Mapped_Cutoff", index(-1), "None"},
        {"__HW_Mapped_Knob", index(2), "Macro 3"},
        {"Macro1_Mapped", index(7), "7"},
        {"__Mapped_Short", "ab", "None"},
        {"OscSampleObject", ISamplesManager::SerializeAudioSample(sample), "AudioSample(\"kits/kick.wav\", 3, -1)"},
        {"OscSampleObject", "", "AudioSample()"},
        {"Label", std::string("ab\0\0c\0", 6), "ab c"},
        {"Label", "tab\tand line\n", "tab\tand line\n"},
        {"Blob", std::string("a\x01\0", 3), "(hexdump) 610100"},
        {"Accent", "caf\xc3\xa9", "(hexdump) 636166c3a9"},
        {"MacroName", index(2), "(hexdump) 02000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDataParameterValue(describer, c.name, c.value), c.text) << c.name;
}

TEST(SoundDesignDump, RowsAndCellsKeepTheirColumns)
{
    PresetDumpTable table;
    // Columns have to be filled in rising order: once column 0 is set after column 2, the row
    // joins to the first cell alone.
    SetCell(table.mInfo, "Comment", 2, "late");
    SetCell(table.mInfo, "Comment", 0, "first");
    EXPECT_EQ(JoinCells(table.mInfo["Comment"]), "\"first\"");
    // A cell never set leaves nothing between the commas, while an empty text is written as a pair
    // of quotes. This keeps "missing" apart from "empty".
    SetCell(table.mInfo, "Name", 1, "");
    EXPECT_EQ(JoinCells(table.mInfo["Name"]), ",\"\"");
    EXPECT_EQ(QuoteCsvCell(std::string("a \"b\"")), "\"a \"\"b\"\"\"");
    // Row names stay as they are unless a CSV reader would split them.
    EXPECT_EQ(QuoteCsvRowName("Cutoff"), "Cutoff");
    EXPECT_EQ(QuoteCsvRowName("Pad, Soft"), "\"Pad, Soft\"");
    EXPECT_EQ(QuoteCsvRowName("Say \"x\""), "\"Say \"\"x\"\"\"");
}

TEST(SoundDesignDump, StoredCharacteristicsGetOneMetadataRowEach)
{
    PlainParameterDescriber describer;
    PresetData preset;
    // Entries are split at semicolons and each at its first comma. The empty entry between ;; is
    // skipped, "Warm" has no comma and gets an empty value, and "Size,a,b" keeps "a,b" as one
    // value. "Tempo" is ordinary metadata and keeps its own row.
    preset.mId.mMetadata = {{"Characteristics", "Dark,Yes;;Warm;Size,a,b"}, {"Tempo", "120"}};
    PresetDumpTable table;
    // The leading 1 is the column, which is why each expected row starts with a comma for the
    // unset column 0.
    AddPresetToTable({1, &preset, false, &describer}, table, preset.mId, 0);
    std::map<std::string, std::string> rows;
    for (const auto& [name, row] : table.mMetadata)
        rows[name] = JoinCells(row);
    EXPECT_EQ(rows, (std::map<std::string, std::string>{
                        {"Dark", ",\"Yes\""}, {"Warm", ",\"\""}, {"Size", ",\"a,b\""}, {"Tempo", ",\"120\""}}));
}

TEST(SoundDesignDump, ReductionKeepsRowsThatDifferOrAreMissingSomewhere)
{
    PresetDumpTable table;
    SetCell(table.mParameters, {"Same", "Same"}, 0, "1");
    SetCell(table.mParameters, {"Same", "Same"}, 1, "1");
    SetCell(table.mParameters, {"Differs", "Differs"}, 0, "1");
    SetCell(table.mParameters, {"Differs", "Differs"}, 1, "2");
    SetCell(table.mParameters, {"FirstOnly", "FirstOnly"}, 0, "1");
    SetCell(table.mParameters, {"SecondOnly", "SecondOnly"}, 1, "1");
    SetCell(table.mInfo, "Bank", 0, "A");
    SetCell(table.mInfo, "Bank", 1, "A");

    // Copied first, because the reduction changes the table it is given.
    PresetDumpTable three = table;
    // With two presets and the flag set, equal rows go, differing rows stay, and rows that one
    // side lacks move to mAddedParameters.
    ReduceToDifferences(2, true, table);
    ReduceToDifferences(3, false, three);

    EXPECT_TRUE(table.mInfo.empty());
    ASSERT_EQ(table.mParameters.size(), 1u);
    EXPECT_EQ(table.mParameters.begin()->first.second, "Differs");
    ASSERT_EQ(table.mAddedParameters.size(), 2u);
    EXPECT_EQ(JoinCells(table.mAddedParameters.at({"FirstOnly", "FirstOnly"})), "\"1\"");
    // The empty first cell is kept in the moved row, so its column still tells which preset has
    // the value.
    EXPECT_EQ(JoinCells(table.mAddedParameters.at({"SecondOnly", "SecondOnly"})), ",\"1\"");
    // With three presets read, two equal cells are not a uniform row.
    EXPECT_EQ(three.mParameters.size(), 4u);
    // The flag is off here, so incomplete rows stay where they are and none is moved.
    EXPECT_EQ(three.mInfo.size(), 1u);
}

TEST_F(SoundDesignExport, FilterMatchesStoredValuesAndWritesTheirFiles)
{
    const ListedPreset half = Listed(MakePreset("Half", {{"Cutoff", 0.5f}}));
    const ListedPreset quarter = Listed(MakePreset("Quarter", {{"Cutoff", 0.25f}}));
    const ListedPreset none = Listed(MakePreset("NoCutoff", {{"Drive", 0.5f}}));
    const ListedPreset unreadable{MakePreset("Lost", {}).mId, Out("lost")};
    const std::vector<ListedPreset> presets{half, quarter, none, unreadable};
    // The threshold is 0.5, which a float holds exactly, so Equal can match the stored value. A
    // preset without the parameter matches no comparison, not even NotEqual, and neither does the
    // unreadable one.
    const struct
    {
        ParameterComparison comparison;
        std::vector<std::string> names;
    } cases[] = {
        {ParameterComparison::Equal, {"Half"}},          {ParameterComparison::LessOrEqual, {"Half", "Quarter"}},
        {ParameterComparison::GreaterOrEqual, {"Half"}}, {ParameterComparison::Less, {"Quarter"}},
        {ParameterComparison::Greater, {}},              {ParameterComparison::NotEqual, {"Quarter"}},
    };
    for (const auto& c : cases)
    {
        // The file of the previous case would otherwise still be there when Greater matches
        // nothing, and the check that no file was written would fail.
        std::filesystem::remove(Out("Cutoff.csv"));
        const ParameterFilterResult result =
            FilterPresetsByParameterValue({presets, "Cutoff", c.comparison, 0.5f, 0, mFolder.Slash()}, {});
        std::vector<std::string> names;
        for (const ParameterMatch& match : result.mMatches)
            names.push_back(match.mPreset.mId.mName);
        EXPECT_EQ(names, c.names) << static_cast<int>(c.comparison);
        EXPECT_EQ(std::filesystem::exists(Out("Cutoff.csv")), !c.names.empty());
        EXPECT_EQ(result.mStatus.mText,
                  c.names.empty() ? "No preset match" : std::to_string(c.names.size()) + " presets match. See the result list");
    }

    // Run once more because the last case left a file with a single match. The lines carry the
    // full path, and the value without the padding to six decimals that the dump uses.
    FilterPresetsByParameterValue({presets, "Cutoff", ParameterComparison::LessOrEqual, 0.5f, 0, mFolder.Slash()}, {});
    EXPECT_EQ(XmlTestSupport::ReadFile(Out("Cutoff.csv")), "Preset,Value\n" + half.mPath + ",0.5\n" + quarter.mPath + ",0.25\n");
}

TEST_F(SoundDesignExport, FilterLooksUpPartsAndRefusesNamesThatAreNotFileNames)
{
    // Part 2 turns "Cutoff" into "_Slot2_Cutoff", both for the lookup and for the name of the
    // file. The value has seven digits to show that the file rounds to six: 1234567 is written as
    // 1.23457e+06.
    PresetData multi = MakePreset("Layered", {{"_Slot2_Cutoff", 1234567.0f}});
    multi.mId.mInstrument = 60;
    const std::vector<ListedPreset> presets{Listed(multi)};
    const ParameterFilterResult part =
        FilterPresetsByParameterValue({presets, "Cutoff", ParameterComparison::Greater, 1.0f, 2, mFolder.Slash()}, {});
    EXPECT_EQ(part.mMatches.size(), 1u);
    EXPECT_EQ(XmlTestSupport::ReadFile(Out("_Slot2_Cutoff.csv")), "Preset,Value\n" + presets[0].mPath + ",1.23457e+06\n");

    // The parameter name becomes part of a file name, so it is held to the same rule as the pack
    // name of the preset list.
    for (const std::string& name : std::vector<std::string>{"../Cutoff", "a/b", "..", std::string("Cut\0off", 7)})
    {
        const ParameterFilterResult refused =
            FilterPresetsByParameterValue({presets, name, ParameterComparison::NotEqual, 0.0f, 0, mFolder.Slash()}, {});
        EXPECT_EQ(refused.mStatus.mLevel, UtilityLevel::Error) << name;
        EXPECT_TRUE(refused.mMatches.empty());
    }
    // The comparison has to match here, since without a match no file would be opened and nothing
    // could fail.
    const ParameterFilterResult unwritable = FilterPresetsByParameterValue(
        {presets, "Cutoff", ParameterComparison::Greater, 1.0f, 2, mFolder.Slash() + "no/such"}, {});
    EXPECT_EQ(unwritable.mStatus.mLevel, UtilityLevel::Error);
}

TEST(SoundDesignOperations, ExceptionsBecomeAnErrorStatus)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    const UtilityStatus failed = RunGuarded([]() -> UtilityStatus {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    });
    EXPECT_EQ(failed.mLevel, UtilityLevel::Error);
    EXPECT_EQ(failed.mText, "The preset Browser Controller hasn't been created yet");
    // A thrown value that is no std::exception has no text to pass on, but still ends as an error.
    EXPECT_EQ(RunGuarded([]() -> UtilityStatus { throw 42; }).mLevel, UtilityLevel::Error);
    EXPECT_EQ(RunGuarded([] { return UtilityStatus{UtilityLevel::Ok, "fine"}; }).mText, "fine");
    // A folder that is given comes back unchanged.
    EXPECT_EQ(ResolveExportFolder("/chosen"), "/chosen");
}
