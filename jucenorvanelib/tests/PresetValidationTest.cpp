/*
 * Builds presets in memory, runs them through ValidatePresetData and compares what was filed, by
 * numeric code, in two containers: failures and guidelines. The tests start from one passing
 * preset and change the fields a rule looks at, so a filed code can be traced to that change.
 * Allowed sound designers and tribute artists are process-wide state, set through
 * SetValidationPersonNames and emptied again so that tests do not depend on their order. The last
 * two tests fill that state from list files on disk and check which files are refused.
 */
#include "Preset/PresetValidation.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
using SoundDesignManager::PresetCheckResultContainer;

namespace {

// A factory preset that passes every check.
PresetData CleanPreset()
{
    // The values lean on each other: Sub Bass belongs to Bass, the designer must be in the
    // installed person names, and the comment has a capital, a final full stop and 35 characters.
    // Changing one here can make unrelated tests file extra codes.
    PresetData preset;
    PresetDataId& id = preset.mId;
    id.mInstrument = ThisInstrumentId;
    id.mIsFactory = true;
    id.mName = "Deep Bass";
    id.mBank = "Warm Pack";
    id.mType = "Bass";
    id.mSubtype = "Sub Bass";
    id.mSoundDesigner = "Ann Example";
    id.mCharacteristics["Styles"] = {"Warm"};
    id.mComment = "A deep and warm bass for the night.";
    return preset;
}

// What one run produced. A code may exist in both containers with different meanings, as 10 does,
// so a test has to look in the right one.
struct Outcome
{
    PresetCheckResultContainer failures;
    PresetCheckResultContainer guidelines;
    bool flagged = false;
};

// Takes the preset by non-const reference because validation writes the trimmed comment back into
// it. Without an allowed list the preset's own bank is the one allowed pack, so code 25 stays out
// of tests that are not about packs. Instrument and bank are read here, so they must be set before
// the call.
Outcome Validate(PresetData& preset, std::optional<std::vector<std::string>> allowed = std::nullopt)
{
    Outcome out;
    // Becomes the front of each result's path; the details are written without it.
    out.failures.baseFolder = "/packs";
    out.guidelines.baseFolder = "/packs";
    const bool effect = IsEffectInstrument(preset.mId.mInstrument);
    ValidatePresetData(out.failures, out.guidelines, preset, GetSubtypesByTypeTable(effect),
                       GetCharacteristicGroups(effect), allowed.value_or(std::vector<std::string>{preset.mId.mBank}),
                       out.flagged, true);
    return out;
}

// Installs one known designer and one known tribute artist around each test. Without the designer
// even the clean preset would fail with code 23.
class PresetValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetValidationPersonNames({{"Ann Example"}, {"The Band Tribute"}});
    }
    // The names outlive the fixture, so they are emptied for the tests that run next.
    void TearDown() override { SetValidationPersonNames({}); }
};

} // namespace

TEST_F(PresetValidation, ACleanFactoryPresetFilesNothing)
{
    PresetData preset = CleanPreset();
    const Outcome out = Validate(preset);
    EXPECT_TRUE(out.failures.Empty());
    EXPECT_TRUE(out.guidelines.Empty());
    EXPECT_FALSE(out.flagged);
}

TEST_F(PresetValidation, EachStepFilesItsCodeWithCaptionAndRepair)
{
    // Instrument name with its number, Factory or User, pack, preset name. Cases that change one
    // of these spell out their own path instead.
    const std::string label = "Tarsel3/Factory/Warm Pack/Deep Bass";
    // One row is one broken rule: the change to make, the container and code it must land in, and
    // the exact texts. A null repair means that the code must have no fix description at all, and
    // flags is the expected state of the separate flagged output, which most failures leave false.
    struct Case
    {
        const char* step;
        std::function<void(PresetData&)> change;
        bool guideline;
        int code;
        std::string detail;
        const char* caption;
        const char* repair = nullptr;
        bool flags = false;
        std::optional<std::vector<std::string>> allowed = std::nullopt;
    };
    // The limits sit just past the edge where that matters: "A Pack Named Rather Longx" is 25
    // characters against a maximum of 24.
    const Case cases[] = {
        {"user preset", [](PresetData& p) { p.mId.mIsFactory = false; }, false, 8,
         "Tarsel3/User/Warm Pack/Deep Bass", "Invalid Factory for file", nullptr, true},
        {"favourite", [](PresetData& p) { p.mId.mIsFavorite = true; }, false, 9, label, "Invalid Favorite for file",
         nullptr, true},
        {"host single", [](PresetData& p) { p.mId.mInstrument = TimbrehallId; }, false, 35,
         "Timbrehall/Factory/Warm Pack/Deep Bass", "Invalid Mode for Timbrehall preset file"},
        {"variation", [](PresetData& p) { p.mId.mInstrument = 20; }, false, 7,
         "Instrument20/Factory/Warm Pack/Deep Bass", "Invalid Instrument Variation"},
        {"type", [](PresetData& p) { p.mId.mType = "EQ"; }, false, 22, "Invalid Type EQ for file " + label,
         "Invalid Type"},
        {"subtype", [](PresetData& p) { p.mId.mSubtype = "Soft Pad"; }, false, 11,
         "Invalid SubType Soft Pad [Type:Bass] for file " + label, "Invalid Subtype",
         "Force the type according to the subtype."},
        {"sound designer", [](PresetData& p) { p.mId.mSoundDesigner = "Nobody"; }, false, 23,
         "Invalid Sound Designer Nobody for file " + label, "Invalid Sound Designer"},
        {"tribute artist", [](PresetData& p) { p.mId.mArtist = "Nobody Tribute"; }, false, 24,
         "Invalid Tribute Artist Nobody Tribute for file " + label, "Invalid Tribute Artist"},
        {"characteristic", [](PresetData& p) { p.mId.mCharacteristics["Genres"] = {"Hip Hop / Trap"}; }, false, 10,
         "Genres|Hip Hop / Trap for file " + label, "Invalid Styles", "Remove characteristics not authorized."},
        {"pack", [](PresetData&) {}, false, 25, "Warm Pack for file " + label, "Invalid Pack", nullptr, true,
         std::vector<std::string>{"Other Pack"}},
        {"reserved data", [](PresetData& p) { p.mDataParamValues["A__STATE__RESERVED__"] = "x"; }, true, 15,
         "Data param __STATE__RESERVED__ found for file " + label, "Invalid param __STATE__RESERVED__ on the preset"},
        {"comment", [](PresetData& p) { p.mId.mComment = "  \t "; }, true, 20, label, "No comments"},
        {"pack capitals", [](PresetData& p) { p.mId.mBank = "Warm pack"; }, false, 18,
         "Pack Warm pack for file Tarsel3/Factory/Warm pack/Deep Bass",
         "All pack word should start with a capital letter"},
        {"pack underscore", [](PresetData& p) { p.mId.mBank = "Warm_Pack"; }, false, 6, "Warm_Pack",
         "Pack name should not contain _"},
        {"brand word", [](PresetData& p) { p.mId.mName = "RARA Bass"; }, false, 29, "RARA Bass",
         "The preset name shouldn't contain the word \"Rara\""},
        {"pack length", [](PresetData& p) { p.mId.mBank = "A Pack Named Rather Longx"; }, false, 21,
         "24 characters max for instrument Tarsel", "Pack name length should be"},
        {"name style", [](PresetData& p) { p.mId.mName = "Deep bass"; }, false, 5,
         "Tarsel3/Factory/Warm Pack/Deep bass", "[Preset] All word should start with a capital letter"},
        {"macro limit",
         [](PresetData& p) {
             p.mDataParamValues["Macro2_Mapped7"] = std::string(4, '\0');
             // Above the upper end of the 0 to 1 range. The detail prints six decimals, and 1.5 is
             // exact as a float, so the text is stable.
             p.mParamValues["Macro2_MaxValue7"] = 1.5f;
         },
         true, 12, "Macro2_MaxValue7 1.500000 in " + label, "Macro - invalid min or max value",
         "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when it's possible"},
        // The same end under the instrument's own name of its slot, counted from 0.
        {"macro limit, instrument's name",
         [](PresetData& p) {
             p.mDataParamValues["Macro2_Mapped7"] = std::string(4, '\0');
             // Names the same end as Macro2_MinValue7 would: slot 7 counted from 0 is 6, while the
             // macro number stays 2. The value lies below the lower end, 0.
             p.mParamValues["Macro2_6_Min"] = -0.25f;
         },
         true, 12, "Macro2_6_Min -0.250000 in " + label, "Macro - invalid min or max value",
         "Reset Min-Max to 0-1 and change macro value while keeping the parameter value when it's possible"},
        {"host parts",
         [](PresetData& p) {
             p.mId.mInstrument = TimbrehallId;
             // Half way is not ON: a part switch at 0.5 has to be reported. This row switches the
             // instrument just as "host single" does, so other codes may be filed beside 14.
             p.mParamValues["Part2_OnOff"] = 0.5f;
         },
         false, 14, "Part 2 should be ON in Timbrehall/Factory/Warm Pack/Deep Bass",
         "Timbrehall - All parts should be ON in the studio", "Set Parts to Active."},
        {"mapping markers", [](PresetData& p) { p.mParamValues["_Slot2_HardwareMappingChanged"] = 1.0f; }, false,
         16, "THV mappings changed in preset " + label, "Preset have custom THV control panel assignments"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        // A fresh preset for each row, otherwise the changes would pile up and later rows would
        // report earlier faults.
        PresetData preset = CleanPreset();
        // Has to come before Validate, which derives the tables and the default allowed pack from
        // the changed preset.
        c.change(preset);
        const Outcome out = Validate(preset, c.allowed);
        const PresetCheckResultContainer& filed = c.guideline ? out.guidelines : out.failures;
        // Compares the whole list for this code, so a rule that files twice fails as well. Other
        // codes are not looked at here; the naming test compares complete code lists.
        EXPECT_EQ(filed.Details(c.code), std::vector<std::string>{c.detail});
        EXPECT_EQ(SoundDesignManager::GetPresetCheckMessage(c.code), c.caption);
        EXPECT_EQ(SoundDesignManager::FindPresetCheckFixDescription(c.code),
                  c.repair ? std::optional<std::string>(c.repair) : std::nullopt);
        EXPECT_EQ(out.flagged, c.flags);
        // Throws when the code was not filed, which ends the test at the first row that misses its
        // code.
        const auto& list = filed.results.at(c.code);
        // Rebuilt from the changed preset, so the user row expects "/packs/Tarsel3/User/Warm
        // Pack/Deep Bass".
        EXPECT_EQ(list.front().path, "/packs/" + GetInstrumentName(preset.mId.mInstrument, true) + "/" +
                                         (preset.mId.mIsFactory ? "Factory/" : "User/") + preset.mId.mBank + "/" +
                                         preset.mId.mName);
    }
}

// These instrument numbers are skipped entirely. The preset is a user preset with an empty
// comment, which would otherwise file 8 and 20 and set the flag, so a check moved ahead of the
// skip shows up here.
TEST_F(PresetValidation, SupersededInstrumentsAreNotJudged)
{
    for (const std::int32_t replaced : {1, 16, 28})
    {
        PresetData preset = CleanPreset();
        preset.mId.mInstrument = replaced;
        preset.mId.mIsFactory = false;
        preset.mId.mComment = "";
        const Outcome out = Validate(preset);
        EXPECT_TRUE(out.failures.Empty() && out.guidelines.Empty() && !out.flagged) << replaced;
    }
}

// A preset named Default must be a Template with no subtype and no characteristics; other names
// follow the ordinary rules.
TEST_F(PresetValidation, DefaultPresetsAndTheirCharacteristics)
{
    PresetData preset = CleanPreset();
    preset.mId.mName = "Default";
    // Two groups hold a value and one is empty, hence two filings of code 10: an empty group
    // counts as having no characteristics.
    preset.mId.mCharacteristics = {{"Genres", {"House"}}, {"Styles", {"Warm"}}, {"Characteristics", {}}};
    const Outcome out = Validate(preset);
    const std::string label = " for file Tarsel3/Factory/Warm Pack/Default";
    EXPECT_EQ(out.failures.Details(22), std::vector<std::string>{"Expected Type:Template" + label});
    EXPECT_EQ(out.failures.Details(11), std::vector<std::string>{"Expected empty Subtype" + label});
    EXPECT_EQ(out.failures.Details(10), (std::vector<std::string>{"Expected empty characs" + label,
                                                                  "Expected empty characs" + label}));
    // Code 10 as a guideline means the opposite, that characteristics are lacking, and must not be
    // raised for a Default preset.
    EXPECT_TRUE(out.guidelines.Details(10).empty());

    PresetData bare = CleanPreset();
    // The group exists but holds nothing, which is treated like having no group.
    bare.mId.mCharacteristics = {{"Styles", {}}};
    EXPECT_EQ(Validate(bare).guidelines.Details(10),
              std::vector<std::string>{"No characteristic on file Tarsel3/Factory/Warm Pack/Deep Bass"});

    PresetData templ = CleanPreset();
    templ.mId.mType = "Template";
    // An empty subtype is valid together with Template whatever the preset is called. Once the
    // type goes back to Bass below, the same empty subtype is a failure.
    templ.mId.mSubtype = "";
    EXPECT_TRUE(Validate(templ).failures.Empty());
    templ.mId.mType = "Bass";
    EXPECT_EQ(Validate(templ).failures.Details(11).size(), 1u);
}

// Two exceptions to the pack rules: packs named after a version of their instrument, and packs
// whose name marks them as a tribute.
TEST_F(PresetValidation, PackNamesOfVersionBanksAndTributes)
{
    PresetData chromatia = CleanPreset();
    chromatia.mId.mInstrument = 22;
    chromatia.mId.mBank = "Chromatia 3.5";
    // The allowed list deliberately lacks the pack, so "Chromatia 3.5" can pass only through the
    // version-bank rule. "Chromatia 6.0" is not covered by it and files 25, yet without the flag
    // that the same code sets for Tarsel.
    Outcome out = Validate(chromatia, std::vector<std::string>{"Other"});
    EXPECT_TRUE(out.failures.Details(25).empty());
    chromatia.mId.mBank = "Chromatia 6.0";
    out = Validate(chromatia, std::vector<std::string>{"Other"});
    EXPECT_EQ(out.failures.Details(25).size(), 1u);
    EXPECT_FALSE(out.flagged) << "a version-bank instrument's unknown pack does not flag";

    PresetData tribute = CleanPreset();
    // The pack name alone makes an artist compulsory; the preset's own name has no "Tribute" in
    // it.
    tribute.mId.mBank = "Big Tribute";
    EXPECT_EQ(Validate(tribute).failures.Details(24),
              std::vector<std::string>{"Tribute pack Big Tribute have empty Tribute Artist for fileTarsel3/Factory/Big "
                                       "Tribute/Deep Bass"});
    // Has to be one of the artists installed by the fixture, since an unknown one files 24 too.
    tribute.mId.mArtist = "The Band Tribute";
    EXPECT_TRUE(Validate(tribute).failures.Details(24).empty());
}

TEST_F(PresetValidation, HostMacrosOfTheMainSlot)
{
    PresetData host = CleanPreset();
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    // Four FF bytes read as the index -1, meaning nothing is mapped, so this entry is not
    // reported. The fifth byte must not change that.
    host.mDataParamValues["Macro1_Mapped1"] = std::string("\xFF\xFF\xFF\xFF\x01", 5);
    // The explicit length matters: built from the literal alone, the string would stop at the
    // first zero byte and hold one byte instead of a whole index of 2.
    host.mDataParamValues["Macro3_Mapped36"] = std::string("\x02\x00\x00\x00", 4);
    // Shorter than an index: damaged, and never read past its end.
    host.mDataParamValues["Macro4_Mapped2"] = std::string("\xFF", 1);
    const std::string label = " mapped in Timbrehall/Factory/Warm Pack/Deep Bass";
    EXPECT_EQ(Validate(host).failures.Details(13),
              (std::vector<std::string>{"Macro3_Mapped36" + label, "Macro4_Mapped2" + label}));
    // With both parts filled the same three entries are accepted, so code 13 depends on the parts
    // and not just on the mapping.
    host.mId.mInstrumentPart1 = 2;
    host.mId.mInstrumentPart2 = 2;
    EXPECT_TRUE(Validate(host).failures.Details(13).empty()) << "a complete two-part multi keeps its macros";

    host.mDataParamValues["_Slot1_Macro1_Mapped1"] = "";
    // One millionth below 0 is tolerated as rounding, while -0.25 on the next line is reported.
    // Comparing with exactly 0 would file both.
    host.mParamValues["_Slot1_Macro1_MinValue1"] = -0.000001f;
    host.mParamValues["_Slot1_Macro1_MaxValue1"] = -0.25f;
    EXPECT_EQ(Validate(host).guidelines.Details(12),
              std::vector<std::string>{"_Slot1_Macro1_MaxValue1 -0.250000 in Timbrehall/Factory/Warm Pack/Deep Bass"});
}

// Unlike the table above, this one compares the complete list of codes from both containers, so a
// rule that fires where it should not is caught too.
TEST(PresetNamingRules, TitleCaseCommentsAndPunctuation)
{
    // No fixture here: the designer of the clean preset has to be installed by hand, and cleared
    // at the end.
    SetValidationPersonNames({{"Ann Example"}, {}});
    struct Case
    {
        const char* name;
        const char* bank;
        const char* comment;
        std::vector<int> failures;
        std::vector<int> guidelines;
    };
    // Small words such as "for" and "the" may stay lower case, as may a word that starts with a
    // digit, so "80s pad" fails because of "pad". "Low dB Hit" is fine as a preset name but not as
    // a pack name. A comment of 19 characters files 19 and one of 21 does not; a single character
    // counts as no comment and files 20 alone.
    const Case cases[] = {
        {"Deep bass for the night", "Pack", "A comment long enough here.", {5}, {}},
        {"Deep Bass for the Night", "Pack", "A comment long enough here.", {}, {}},
        {"wTrem Pad", "Pack", "A comment long enough here.", {}, {}},
        {"d'Amour Keys", "Pack", "A comment long enough here.", {}, {}},
        {"Low dB Hit", "Low dB Hit", "A comment long enough here.", {18}, {}},
        {"80s pad", "Pack", "A comment long enough here.", {5}, {}},
        {"'quoted \"Word 9lives", "Pack", "A comment long enough here.", {}, {}},
        {"Pad", "Pack", "Exactly nineteen b.", {}, {19}},
        {"Pad", "Pack", "Exactly twenty bytes.", {}, {}},
        {"Pad", "Pack", "Hello world, again?", {}, {19}},
        {"Pad", "Pack", "hello world without end", {}, {0, 1}},
        {"Pad", "Pack", "\"Quoted\" comments need no capital!", {}, {}},
        {"Pad", "Pack", "x", {}, {20}},
        {"( Intro)", "Pack", "A comment long enough here.", {2}, {}},
        {"(Intro )", "Pack", "A comment long enough here.", {3}, {}},
        {"Dezar Orirez", "Pack", "A comment long enough here.", {}, {}},
        {"Tarara Pad", "Pack", "A comment long enough here.", {29}, {}},
        {"Pad_1", "Pack", "A comment long enough here.", {4}, {}},
        {"Pad", "A Pack Named Exactly 24b", "A comment long enough here.", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(" / ") + c.bank + " / " + c.comment);
        PresetData preset = CleanPreset();
        preset.mId.mName = c.name;
        preset.mId.mBank = c.bank;
        preset.mId.mComment = c.comment;
        const Outcome out = Validate(preset);
        std::vector<int> failures;
        // The expected lists follow the order in which the results are walked, as in {0, 1}.
        for (const auto& [code, list] : out.failures.results)
            failures.push_back(code);
        std::vector<int> guidelines;
        for (const auto& [code, list] : out.guidelines.results)
            guidelines.push_back(code);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(guidelines, c.guidelines);
    }
    // Surrounding white space is removed from the preset itself, not just ignored while judging.
    PresetData trimmed = CleanPreset();
    trimmed.mId.mComment = "\n  A comment long enough here.\t ";
    Validate(trimmed);
    EXPECT_EQ(trimmed.mId.mComment, "A comment long enough here.") << "the preset keeps its trimmed comment";
    SetValidationPersonNames({});
}

TEST(PresetValidationLists, PersonNamesComeFromTheirFiles)
{
    const std::string folder = ::testing::TempDir() + "/validation-lists";
    std::filesystem::create_directories(folder);
    // Mixes line endings on purpose: the carriage return must not become part of the name, and the
    // blank line must not become an empty name. The temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    std::ofstream(folder + "/sounddesigners.txt") << "Ann Example\r\nBo Studio\n\n";
    // Both lists are required; one alone is reported as not loaded.
    EXPECT_FALSE(LoadValidationPersonNames(folder)) << "the tribute list is missing";
    std::ofstream(folder + "/tributeartists.txt") << "The Band Tribute\n";
    EXPECT_TRUE(LoadValidationPersonNames(folder));
    const auto names = GetValidationPersonNames();
    EXPECT_EQ(names->soundDesigners, (std::set<std::string>{"Ann Example", "Bo Studio"}));
    EXPECT_EQ(names->tributeArtists, (std::set<std::string>{"The Band Tribute"}));
    SetValidationPersonNames({});
    std::filesystem::remove_all(folder);
}

// The lists are read on the message thread: a FIFO at a searched path must be refused, not waited
// on (nor read from whoever writes into it), and an oversized file is refused as well.
TEST(PresetValidationLists, AFifoOrAnOversizedFileIsRefusedAndNeverWaitedOn)
{
    const std::string folder = ::testing::TempDir() + "/validation-hostile";
    // A FIFO left by an interrupted run would make mkfifo fail because the path exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A valid second list, so that the refusal can only come from the other file.
    std::ofstream(folder + "/tributeartists.txt") << "The Band Tribute\n";
    const std::string fifo = folder + "/sounddesigners.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer that answers a reader that opens the FIFO; the reader it waits for is this test's
    // own at the end when the list refused the FIFO.
    std::thread writer([&fifo] {
        // Blocks until somebody opens the FIFO for reading, which is why it runs on its own
        // thread.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
        {
            const std::string line = "Intruder\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
            ::close(fd);
        }
    });
    EXPECT_FALSE(LoadValidationPersonNames(folder)) << "a FIFO is no list";
    EXPECT_FALSE(GetValidationPersonNames()->soundDesigners.contains("Intruder"));
    // Opening to read with O_NONBLOCK returns at once and releases a writer that is still waiting.
    // The descriptor stays open until after the join: closed earlier, the write could raise
    // SIGPIPE and end the whole test process.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (release >= 0)
        ::close(release);

    // The FIFO has to go first, because opening it for writing would block without a reader.
    std::filesystem::remove(fifo);
    // 1,048,577 bytes, one more than 1 MB.
    std::ofstream(fifo) << std::string((1u << 20) + 1, 'a');
    EXPECT_FALSE(LoadValidationPersonNames(folder)) << "a list larger than 1 MB is refused";
    EXPECT_TRUE(GetValidationPersonNames()->soundDesigners.empty());
    SetValidationPersonNames({});
    std::filesystem::remove_all(folder);
}
