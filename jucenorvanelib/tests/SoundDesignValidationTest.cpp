/*
 * Runs pack validation and its repairs on presets written to a folder, then checks the findings,
 * files, database rows and status that result. Most tests write presets, call Validate and read
 * the controller's mErrors and mWarnings, which map a finding's kind to a list of findings. A
 * repair takes two steps on a copy of a finding: FixPresetError changes the copy, then
 * SaveFixedPreset writes it out and brings files, database and findings into line. Presets are
 * written before the first Controller() or Validate call; one written later needs the browser
 * initialized again. The last test repairs findings directly, without the fixture's controller.
 */
#include "SoundDesignFixture.h"

#include "Authoring/SoundDesign/PresetFixes.h"

#include "Preset/PresetData.h"

#include <gtest/gtest.h>

namespace SoundDesignTests {
namespace {

// Adds to the shared fixture what these tests need to compare findings as plain text and to repair
// a whole pack.
class SoundDesignValidation : public SoundDesignFixture
{
protected:
    // "<kind>:<preset name>" of every finding.
    static std::set<std::string> Findings(const PresetCheckResultContainer& container)
    {
        // A set makes the comparison independent of finding order, but also merges two findings of
        // the same kind on presets of the same name.
        std::set<std::string> found;
        for (const auto& [kind, list] : container.results)
            for (const PresetCheckResult& result : list)
                found.insert(std::to_string(kind) + ":" + result.preset.mId.mName);
        return found;
    }

    // A preset the database lists whose file is then damaged.
    void DamageAfterScan(const std::string& path)
    {
        // Called only for its side effect: the browser has to list the intact file first. Damaging
        // the file before that would test a file the database never listed.
        Controller();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a preset archive";
    }

    // Fixes and saves every finding the tab offers a fix for (kinds 0 to 16), as single Fixes do.
    int FixEverything()
    {
        // Counts findings whose fix or save failed; 0 means that each attempted repair went
        // through.
        int failed = 0;
        for (PresetCheckResultContainer* container : {&Controller().mErrors, &Controller().mWarnings})
            for (bool again = true; again;)
            {
                // A successful save removes its finding from the container, so the iteration can't
                // go on after a repair. Each pass handles one finding, breaks out and starts over;
                // the loop ends when no fixable kind is left or a fix is refused.
                again = false;
                for (auto& [kind, list] : container->results)
                {
                    if (kind > 16)
                        continue;
                    // A copy, because the save changes the container this finding lives in.
                    // Calling front() unchecked relies on a kind with no findings left having no
                    // entry in the map.
                    PresetCheckResult copy = list.front();
                    const bool fixed = Controller().FixPresetError(copy);
                    // The && binds tighter than the ?:, so this adds 1 if either step fails, and a
                    // refused fix is never saved.
                    failed += fixed && Controller().SaveFixedPreset(copy, true) ? 0 : 1;
                    again = fixed;
                    break;
                }
            }
        return failed;
    }

    // Counts the rows of the test pack only. Compared with PresetFileCount, it shows whether a
    // rename left a stale row behind or lost one.
    std::size_t DatabaseRowCount()
    {
        BrowserController::PresetQueryFilter filter;
        filter.mBank = kPack;
        return mBrowser->GetPresetsByTypesAndPacks(filter).size();
    }
};

// Compares whole sets, so an extra finding fails the test just as a missing one does. "43:" has no
// name after the colon because the damaged file yields no preset to name; its Details give the
// path instead.
TEST_F(SoundDesignValidation, APackWithKnownFaultsReportsExactlyThose)
{
    WriteFaultyPack();
    const std::string broken = WritePreset(CleanPreset("Broken One"));
    DamageAfterScan(broken);
    Validate();

    EXPECT_EQ(Findings(Controller().mErrors),
              (std::set<std::string>{"2:Soft ( Pad", "3:Soft Pad )", "4:Warm_Lead", "5:Dark bass", "8:User Owned",
                                     "10:Odd Genre", "11:Wrong Subtype", "16:Mapped Panel", "43:"}));
    EXPECT_EQ(Findings(Controller().mWarnings), (std::set<std::string>{"0:Lower Comment", "1:Open Comment",
                                                                       "15:Reserved State", "44:Misspelt"}));
    EXPECT_EQ(Controller().mErrors.Details(43), std::vector<std::string>{"/Factory/Warm Pack/Broken One"});
    EXPECT_EQ(Controller().GetStatus().text, "Warm Pack is not valid");
    // An invalid pack ends at level Working, not Error; only a valid one gets Ok.
    EXPECT_EQ(Controller().GetStatus().level, StatusLevel::Working);
    EXPECT_DOUBLE_EQ(Controller().GetProgress(), 1.0);
}

TEST_F(SoundDesignValidation, AValidPackSaysSoAndASingleSpellingWarningMakesItInvalid)
{
    WritePreset(CleanPreset("Deep Bass"));
    Validate();
    EXPECT_EQ(Controller().GetStatus().text, "Warm Pack is valid !");
    EXPECT_EQ(Controller().GetStatus().level, StatusLevel::Ok);

    PresetData misspelt = CleanPreset("Misspelt");
    // "wram" is the one misspelt word, so kind 44 is the only finding to expect.
    misspelt.mId.mComment = "A deep and wram bass for the night.";
    WritePreset(misspelt);
    // The browser listed the folder during the first validation; without this second
    // initialization the new preset would not be part of the pack.
    mBrowser->Initialize(true, false);
    Validate();
    EXPECT_EQ(Controller().GetStatus().text, "Warm Pack is not valid");
    // There is no error here: a warning alone is enough to make the pack invalid.
    EXPECT_EQ(Kinds(Controller().mWarnings), std::set<int>{44});
}

TEST_F(SoundDesignValidation, FixingEachFindingThenRevalidatingLeavesOnlyWhatHasNoFix)
{
    WriteFaultyPack();
    Validate();
    // Counted before the repairs, since several of them rename a file and one moves it from the
    // user folder to the factory folder.
    const std::size_t files = PresetFileCount();

    EXPECT_EQ(FixEverything(), 0);

    EXPECT_EQ(PresetFileCount(), files) << "a fix rewrites its preset, never adds one";
    Validate();
    // The streamed text is evaluated only if the expectation fails, that is, when the set has a
    // first element to dereference.
    EXPECT_TRUE(Controller().mErrors.Empty()) << *Findings(Controller().mErrors).begin();
    // Kind 44 lies above the limit of 16 in FixEverything, so this warning is left alone and has
    // to come back.
    EXPECT_EQ(Findings(Controller().mWarnings), std::set<std::string>{"44:Misspelt"});
    // A row still pointing at an old name, such as Warm_Lead, would make the counts differ.
    EXPECT_EQ(DatabaseRowCount(), PresetFileCount());
    EXPECT_TRUE(fs::exists(OwnFolder() + "/Factory/Warm Pack/Warm Lead"));
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Factory/Warm Pack/Warm_Lead"));
    EXPECT_FALSE(fs::exists(OwnFolder() + "/User/Warm Pack")) << "the emptied user folder goes";
}

// "soft_pad" breaks two rules: the underscore is kind 4, the small initials kind 5. The first
// repair gives "soft pad", the second "Soft Pad".
TEST_F(SoundDesignValidation, TwoFindingsOfOnePresetFixedInTurnLeaveOneFileWithBothFixes)
{
    WritePreset(CleanPreset("soft_pad"));
    Validate();
    // An assertion rather than an expectation, because at(kind) below throws if a kind is absent.
    ASSERT_EQ(Kinds(Controller().mErrors), (std::set<int>{4, 5}));

    for (int kind : {4, 5})
    {
        // Fetched anew in each round. The first save must have updated the remaining finding to
        // the renamed preset; a stale one would start again from "soft_pad" and bring the
        // underscore back or leave a second file.
        PresetCheckResult copy = Controller().mErrors.results.at(kind).front();
        ASSERT_TRUE(Controller().FixPresetError(copy)) << kind;
        ASSERT_TRUE(Controller().SaveFixedPreset(copy, false)) << kind;
    }
    EXPECT_EQ(PresetFileCount(), 1u);
    EXPECT_TRUE(fs::exists(OwnFolder() + "/Factory/Warm Pack/Soft Pad"));
    Validate();
    EXPECT_EQ(Controller().GetStatus().text, "Warm Pack is valid !");
    EXPECT_EQ(DatabaseRowCount(), 1u);
}

// The presets of an instrument that plays samples get the instrument's sample check, filed with
// the errors; the others get none.
TEST_F(SoundDesignValidation, OnlyPresetsOfASampleInstrumentGetTheSampleCheck)
{
    PresetData sampled = CleanPreset("Sampled Keys");
    // This value alone sets the two presets apart: the other keeps the instrument CleanPreset
    // gives it.
    sampled.mId.mInstrument = 26;
    const PresetData own = CleanPreset("Own Keys");
    PresetsToProcess presets;
    presets.pack = kPack;
    // The ids and paths are parallel lists: the entry at one index describes the same preset in
    // both, so their order must match.
    presets.ids = {sampled.mId, own.mId};
    presets.paths = {WritePreset(sampled), WritePreset(own)};
    SoundDesignerModeController& controller = Controller();
    // The task holds the controller and the presets by reference, and the results are read right
    // after this call, so it has to be finished when StartTask returns.
    controller.StartTask({"Validation", [&](ITaskContext& context) { controller.ValidatePack(context, presets); }},
                         {false});
    EXPECT_EQ(mManager.mSampleChecks, std::vector<std::string>{"Sampled Keys"});
    EXPECT_EQ(controller.mErrors.Details(28), std::vector<std::string>{"sample of Sampled Keys"});
}

// The name "Warm Lead" is blocked by a folder, so the repair succeeds in memory and only the save
// fails. File, finding and database row must then all be as they were.
TEST_F(SoundDesignValidation, AFailedSaveKeepsThePresetAndItsFinding)
{
    const std::string old = WritePreset(CleanPreset("Warm_Lead"));
    Validate();
    // Something of the new name's that the save cannot replace.
    fs::create_directories(OwnFolder() + "/Factory/Warm Pack/Warm Lead");

    PresetCheckResult copy = Controller().mErrors.results.at(4).front();
    ASSERT_TRUE(Controller().FixPresetError(copy));
    EXPECT_FALSE(Controller().SaveFixedPreset(copy, true));
    EXPECT_TRUE(fs::is_regular_file(old)) << "the old file goes only after the new one is written";
    // The message carries the new name, because the copy was already renamed when the save failed.
    EXPECT_EQ(Controller().GetStatus().text, "Error when trying to fix Warm Lead");
    EXPECT_EQ(Controller().GetStatus().level, StatusLevel::Error);
    EXPECT_EQ(Kinds(Controller().mErrors), std::set<int>{4}) << "still to be fixed";
    EXPECT_EQ(DatabaseRowCount(), 1u);
}

// Repairing "Deep bass" yields "Deep Bass", which another preset already has. The names differ
// only in case, so the test needs a file system that tells them apart.
TEST_F(SoundDesignValidation, ARenameOntoAnotherPresetIsRefusedInsteadOfReplacingIt)
{
    const std::string other = WritePreset(CleanPreset("Deep Bass"));
    const std::string renamed = WritePreset(CleanPreset("Deep bass"));
    Validate();

    PresetCheckResult copy = Controller().mErrors.results.at(5).front();
    ASSERT_TRUE(Controller().FixPresetError(copy));
    EXPECT_FALSE(Controller().SaveFixedPreset(copy, true));
    EXPECT_EQ(Controller().GetStatus().text, "Error when trying to fix Deep Bass");
    PresetData kept;
    // Reads the file back from disk: its existence alone would not show whether its content had
    // been replaced.
    ASSERT_TRUE(PresetData::ReadPresetFile(other, kept, 0));
    EXPECT_EQ(kept, CleanPreset("Deep Bass"));
    EXPECT_TRUE(fs::is_regular_file(renamed));
}

TEST_F(SoundDesignValidation, ThePresetsToProcessFollowTheToolbarsChoice)
{
    WriteFaultyPack();
    SoundDesignerModeController& controller = Controller();
    // Fills the result rows that the "Full Result List" choice and the selected path below are
    // taken from.
    mBrowser->filterPresetList(true, false);
    const std::size_t listed = mBrowser->GetResultRows().size();
    ASSERT_GT(listed, 0u);

    struct Case
    {
        // What the toolbar passes to ChoosePack: a bank name or one of two special entries.
        std::string choice;
        // Runs before ChoosePack, which already needs the selection source to word its status.
        std::function<void()> setUp;
        std::size_t count;
        std::string status;
    };
    const std::string one = mBrowser->GetResultRows().back().mPath;
    // The cases share one controller and run in order; the last replaces the selection source set
    // by the one before it. Of the two selected paths the unlisted one is dropped, which leaves a
    // count of 1. A source returning nullopt counts as an empty selection.
    const std::vector<Case> cases = {
        {kPack, [] {}, FaultyPresets().size() + 1, "Selected Pack Warm Pack"},
        {"Nothing Here", [] {}, 0, "No Preset in bank Nothing Here"},
        {"Full Result List", [] {}, listed, "Selected Pack Full Result List"},
        {"From Selection",
         [&] { controller.SetSelectionSource([&] { return std::vector<std::string>{one, "/no/such/file"}; }); }, 1,
         "Selected Pack From Selection"},
        {"From Selection", [&] { controller.SetSelectionSource([] { return std::nullopt; }); }, 0,
         "No Preset in bank From Selection"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.choice);
        c.setUp();
        controller.ChoosePack(c.choice);
        EXPECT_EQ(controller.GetStatus().text, c.status);
        EXPECT_EQ(controller.GetPresetsToProcess().size(), c.count);
    }
    // Resets the choice by hand, as the last case left one set. Here it is GetPresetsToProcess
    // itself that sets the status.
    controller.mUseResultList = false;
    controller.mSelectedPack.clear();
    EXPECT_TRUE(controller.GetPresetsToProcess().empty());
    EXPECT_EQ(controller.GetStatus().text, "Please select a pack");
}

// Written neither in the expected order nor with banks that sort the same way when case is
// ignored, which would give alpha, Mid, Zeta.
TEST_F(SoundDesignValidation, AllPresetsAreTheFactoryPresetsOfEveryPackInByteOrder)
{
    const auto write = [this](const std::string& name, const std::string& bank, bool factory) {
        PresetData preset = CleanPreset(name);
        preset.mId.mBank = bank;
        preset.mId.mIsFactory = factory;
        WritePreset(preset);
    };
    write("Low Hum", "alpha Pack", true);
    // Shares its bank with a factory preset, so leaving it out shows that the choice is made per
    // preset, not per bank.
    write("Mine", "Mid Pack", false);
    write("High Air", "Zeta Pack", true);
    write("Wide Pad", "Mid Pack", true);

    std::vector<std::string> names;
    for (const PresetDataId& id : Controller().GetAllPresets())
        names.push_back(id.mBank + "/" + id.mName);
    // Capitals sort before lower case; the user's preset is no pack's release.
    EXPECT_EQ(names, (std::vector<std::string>{"Mid Pack/Wide Pad", "Zeta Pack/High Air", "alpha Pack/Low Hum"}));
    EXPECT_EQ(Controller().GetStatus().text, "Getting all presets... ");
    EXPECT_EQ(Controller().GetStatus().level, StatusLevel::Working);
}

TEST_F(SoundDesignValidation, NoPackChosenClearsTheFindingsAndKeepsTheListsMessage)
{
    WriteFaultyPack();
    Validate();
    // Makes sure there is something to clear; otherwise the checks below would pass without
    // proving anything.
    ASSERT_FALSE(Controller().mErrors.Empty());
    Validate("");
    EXPECT_TRUE(Controller().mErrors.Empty());
    EXPECT_TRUE(Controller().mWarnings.Empty());
    // The message of the empty choice has to survive: a verdict on zero presets would overwrite it
    // with "is valid".
    EXPECT_EQ(Controller().GetStatus().text, "Please select a pack");
    EXPECT_EQ(Controller().GetStatus().level, StatusLevel::Error);
}

TEST_F(SoundDesignValidation, ACancelEndsTheValidationBetweenPresetsAndKeepsWhatItFound)
{
    // Asks to stop while the first preset is checked, as the cancel button would.
    struct StoppingController : SoundDesignerModeController
    {
        using SoundDesignerModeController::SoundDesignerModeController;
        // Stays at 1 only if the stop request is honoured before the next preset is checked.
        int checked = 0;
        void AdditionalPresetChecks(PresetCheckResultContainer&, PresetCheckResultContainer&,
                                    const PresetData&) override
        {
            ++checked;
            GetRunner().RequestStop();
        }
    };
    WriteFaultyPack();
    // Needed for the browser it creates, although the test runs a controller of its own. Without
    // it the validation would refuse to start, as the next test shows.
    Controller();
    StoppingController controller(&mManager, ThisInstrumentId);
    controller.ChoosePack(kPack);
    controller.StartValidation();
    // StartValidation returns before the work is done, so messages are pumped until the task
    // reports its end.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return controller.GetTaskState() == TaskState::Finished; },
                                               60000));
    EXPECT_EQ(controller.checked, 1);
    EXPECT_EQ(controller.GetStatus().text, "Validation cancelled");
    EXPECT_DOUBLE_EQ(controller.GetProgress(), 1.0);
    // Counts kinds, not single findings. One checked preset of this pack contributes at most one
    // kind, so a larger sum would mean that the run went on.
    EXPECT_LE(controller.mErrors.results.size() + controller.mWarnings.results.size(), 1u);
}

// Controller() is deliberately not called, as it would create the browser. The pack is set
// directly for the same reason, and nothing needs pumping because no task starts.
TEST_F(SoundDesignValidation, WithoutABrowserTheValidationReportsItAndStartsNothing)
{
    SoundDesignerModeController controller(&mManager, ThisInstrumentId);
    controller.mSelectedPack = kPack;
    controller.StartValidation();
    EXPECT_EQ(controller.GetTaskState(), TaskState::Idle);
    EXPECT_EQ(controller.GetStatus().text,
              "Validation failed: The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(controller.GetStatus().level, StatusLevel::Error);
}

TEST(SoundDesignFixes, EachRepairChangesOnlyItsCopyAndSaysWhetherTheRuleNowPasses)
{
    struct Case
    {
        int kind;
        std::function<void(PresetData&)> setUp;
        // The expected return value: whether the rule holds afterwards, not whether something
        // changed. "the 808" passes untouched, while "?abc" is untouched and fails.
        bool holds;
        // Picks the part of the result to compare; the path is used where a new name or bank must
        // also move the file.
        std::function<std::string(const PresetCheckResult&)> field;
        std::string expected;
    };
    const auto comment = [](const PresetCheckResult& r) { return r.preset.mId.mComment; };
    const auto name = [](const PresetCheckResult& r) { return r.preset.mId.mName; };
    const auto path = [](const PresetCheckResult& r) { return r.path; };
    // Some results are easily misjudged: trailing spaces go before the full stop is added,
    // "Really?" still gets one, a double space shrinks to one, and "of" and "the" stay small.
    const std::vector<Case> cases = {
        {0, [](PresetData& p) { p.mId.mComment = "hello"; }, true, comment, "Hello"},
        {0, [](PresetData& p) { p.mId.mComment = "?abc"; }, false, comment, "?abc"},
        {0,
         [](PresetData& p) {
             // Starts with no letter, like "?abc" above, yet passes unchanged with this
             // instrument.
             p.mId.mComment = ".INSERT";
             p.mId.mInstrument = 26;
         },
         true, comment, ".INSERT"},
        {0, [](PresetData& p) { p.mId.mComment = ""; }, false, comment, ""},
        {1, [](PresetData& p) { p.mId.mComment = "Nice pad  "; }, true, comment, "Nice pad."},
        {1, [](PresetData& p) { p.mId.mComment = "Really?"; }, true, comment, "Really?."},
        {2, [](PresetData& p) { p.mId.mName = "Pad ( Soft"; }, true, path, "/p/Tarsel3/Factory/Warm Pack/Pad (Soft"},
        {3, [](PresetData& p) { p.mId.mName = "Pad Soft )"; }, true, name, "Pad Soft)"},
        {4, [](PresetData& p) { p.mId.mName = "Warm_Lead"; }, true, name, "Warm Lead"},
        {5, [](PresetData& p) { p.mId.mName = "deep pad of the night"; }, true, name, "Deep Pad of the Night"},
        {5, [](PresetData& p) { p.mId.mName = "warm  keys"; }, true, name, "Warm Keys"},
        {5, [](PresetData& p) { p.mId.mName = "the 808"; }, true, name, "the 808"},
        // Capitalised, but a word in brackets never holds.
        {5, [](PresetData& p) { p.mId.mName = "pad (soft)"; }, false, path, "/p/Tarsel3/Factory/Warm Pack/Pad (Soft)"},
        {6, [](PresetData& p) { p.mId.mBank = "_Warm_Pack"; }, true, path, "/p/Tarsel3/Factory/Warm Pack/Pad"},
        {8, [](PresetData& p) { p.mId.mIsFactory = false; }, true, path, "/p/Tarsel3/Factory/Warm Pack/Pad"},
        // The macro repair needs the running instrument: without one it fails unchanged.
        {12, [](PresetData&) {}, false, name, "Pad"},
        {18, [](PresetData& p) { p.mId.mBank = "warm pack"; }, true, path, "/p/Tarsel3/Factory/Warm Pack/Pad"},
        {44, [](PresetData&) {}, true, name, "Pad"},
        {4, [](PresetData& p) { p.mId.mBank.clear(); }, false, name, "Pad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.expected);
        PresetData preset = CleanPreset("Pad");
        c.setUp(preset);
        PresetCheckResultContainer container;
        // The expected paths start with this folder.
        container.baseFolder = "/p";
        // Taken by value, so the repair works on its own copy while the container keeps the
        // finding as it was added.
        PresetCheckResult result = container.AddResult(c.kind, "finding", preset);
        EXPECT_EQ(FixPresetFinding(result), c.holds);
        EXPECT_EQ(c.field(result), c.expected);
        EXPECT_EQ(container.results.at(c.kind).front().preset, preset) << "the container's copy is untouched";
    }
}

} // namespace
} // namespace SoundDesignTests
