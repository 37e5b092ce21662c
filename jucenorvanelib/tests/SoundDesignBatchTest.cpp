// The batch operations of the sound-design tools over real preset files saved through a real
// preset manager: names, macros, instrument and parameter values changed on many presets at once.

#include "Authoring/SoundDesign/BatchPresetOperations.h"
#include "Authoring/SoundDesign/TypeaheadSuggestions.h"
#include "Preset/InstrumentTable.h"
#include "PresetManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// Gives each test a real manager with a store on top of it. The base class is constructed before
// the members, so mManager exists when mStore binds to it, and mControl has to stay declared ahead
// of mStore for the same reason.
class SoundDesignBatch : public ::testing::Test, public TestSupport::ManagerFixture
{
protected:
    // Saves under the "Pack" bank, replacing a preset of the same name, and returns the id with
    // the path that was really written. EXPECT is used because the ASSERT macros cannot appear in
    // a function that returns a value.
    ListedPreset Saved(const std::string& name, const std::string& designer = "Me")
    {
        PresetData preset = MakePreset(name, "Pack");
        preset.mId.mSoundDesigner = designer;
        const SaveResult saved = mManager->SavePresetFileAndUpdatePresetList(preset, 0, true, false, TakenName::Replace);
        EXPECT_TRUE(saved.mOk) << name;
        return {preset.mId, saved.mPath};
    }
    static PresetData Read(const std::string& path)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, PresetData::UpgradeOnRead)) << path;
        return preset;
    }
    // Looks in the folder of the first listed preset, so mList must not be empty. It still works
    // after that preset was renamed, since only the parent folder of its old path is used.
    std::string PathOf(const std::string& name) const
    {
        return std::filesystem::path(mList.front().mPath).parent_path().string() + "/" + name;
    }

    UtilityControl mControl;
    PresetManagerStore mStore{*mManager, mControl};
    std::vector<ListedPreset> mList;
};

// Refuses every save, as a full disk or a read-only folder would.
class RefusingStore : public IPresetStore
{
public:
    // An empty path is the store's way of reporting that nothing was saved.
    std::string Save(const PresetData&) override { return {}; }
    bool Delete(const std::string& path) override
    {
        // Recorded so that a test can prove no deletion was asked for after a refused save.
        deleted.push_back(path);
        return true;
    }
    std::vector<std::string> deleted;
};

} // namespace

// Lowers what follows the first capital of a word and never adds a capital: "aBC" becomes "aBc".
// An underscore starts a new word but a hyphen does not, hence "Fm_Bell" and "X-ray".
TEST(SoundDesignBatchNames, NameCaseKeepsTheFirstCapitalOfEachWord)
{
    const std::pair<std::string, std::string> cases[] = {
        {"BIG PAD", "Big Pad"}, {"FM_BELL 2", "Fm_Bell 2"}, {"DX7", "Dx7"},     {"X-RAY", "X-ray"},
        {"McDONALD", "Mcdonald"}, {"aBC", "aBc"},           {"Big Pad", "Big Pad"}, {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(NameCase(name), expected) << name;
    EXPECT_EQ(VariationCountsText(3, 1, 5), "(Presets :3 created, 1 replaced, 1 left)");
    EXPECT_EQ(VariationCountsText(0, 0, 0), "(Presets :0 created, 0 replaced, 0 left)");
}

TEST_F(SoundDesignBatch, AffixesMoveThePresetsToTheirNewFiles)
{
    mList = {Saved("Lead"), Saved("Bass Lead")};

    // The affix is its text, then whether it goes in front, then whether it is added or removed.
    EXPECT_EQ(ApplyAffix(mList, {"Old ", true, true}, mStore, mControl).mText, "Affix Changed");
    EXPECT_EQ(Read(PathOf("Old Lead")).mId.mName, "Old Lead");
    // A rename is a save under the new name followed by a delete of the old file, and both halves
    // are checked.
    EXPECT_FALSE(std::filesystem::exists(mList[0].mPath));

    const std::vector<ListedPreset> renamed{{{}, PathOf("Old Lead")}, {{}, PathOf("Old Bass Lead")}};
    std::vector<ListedPreset> suffixed = renamed;
    suffixed[0].mId.mName = "Old Lead";
    // The listed names are stale on purpose, one being longer than the real name. The results are
    // still "Old Lead X" and "Old Bass Lead X", so the new name is built from the preset in the
    // file, not from the list.
    suffixed[1].mId.mName = "Much Longer Than The File's Name";
    ApplyAffix(suffixed, {" X", false, true}, mStore, mControl);
    EXPECT_TRUE(std::filesystem::exists(PathOf("Old Lead X")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("Old Bass Lead X")));

    // Only the first occurrence goes; an absent or empty affix changes nothing.
    const std::vector<ListedPreset> twice{{{}, Saved("Lead Lead").mPath}};
    ApplyAffix(twice, {"Lead", true, false}, mStore, mControl);
    EXPECT_TRUE(std::filesystem::exists(PathOf(" Lead")));
    const std::vector<ListedPreset> same{{{}, PathOf(" Lead")}};
    // Removing nothing must not delete the file either, although the old and new paths are the
    // same.
    ApplyAffix(same, {"", true, false}, mStore, mControl);
    EXPECT_TRUE(std::filesystem::exists(PathOf(" Lead")));
}

// A stop asked between presets ends the pass there: what was stored stays, and the status keeps
// the pass's start line instead of claiming the whole list was done.
TEST_F(SoundDesignBatch, ANamePassStoppedBetweenPresetsKeepsItsStartLine)
{
    using Pass = std::function<UtilityStatus(const std::vector<ListedPreset>&, const UtilityControl&)>;
    // Each row runs one pass over two presets: the first must be converted, the second must be
    // left as it was.
    const struct
    {
        std::string first;
        std::string second;
        Pass pass;
        std::string started;
        std::string firstAfter;
    } cases[] = {
        {"Lead", "Bass", [&](const auto& list, const auto& control) {
             return ApplyAffix(list, {"Old ", true, true}, mStore, control);
         }, "Setting Affix", "Old Lead"},
        {"BIG PAD", "DARK PAD", [&](const auto& list, const auto& control) {
             return ApplyNameCase(list, mStore, control);
         }, "Setting AAA -> Aaa", "Big Pad"},
    };
    for (const auto& c : cases)
    {
        mList = {Saved(c.first), Saved(c.second)};
        int asked = 0;
        UtilityControl control;
        // Answers no to the first question and yes from the second on, which lets exactly one
        // preset through as long as the pass asks once before each. The control is local to the
        // row; mStore keeps using mControl, so the count covers the pass alone.
        control.mStopRequested = [&] { return ++asked > 1; };

        const UtilityStatus status = c.pass(mList, control);

        // Still Working, neither Ok nor Error, because a stopped pass has not finished.
        EXPECT_EQ(status.mLevel, UtilityLevel::Working) << c.started;
        EXPECT_EQ(status.mText, c.started);
        EXPECT_TRUE(std::filesystem::exists(PathOf(c.firstAfter))) << c.started;
        // Read from the original path, so it also proves that the second file was not moved.
        EXPECT_EQ(Read(mList[1].mPath).mId.mName, c.second) << "the preset after the stop was changed";
    }
}

TEST_F(SoundDesignBatch, AFailedSaveKeepsThePreset)
{
    mList = {Saved("BIG PAD")};
    RefusingStore refusing;

    const UtilityStatus status = ApplyNameCase(mList, refusing, mControl);

    EXPECT_EQ(status.mLevel, UtilityLevel::Error);
    // The message carries the name that was to be written, not the one still in the file.
    EXPECT_EQ(status.mText, "Error when saving preset Big Pad");
    // Deleting the old file before the new one is safely stored would lose the preset; the order
    // has to be save, then delete.
    EXPECT_TRUE(refusing.deleted.empty());
    EXPECT_EQ(Read(mList[0].mPath).mId.mName, "BIG PAD");

    // The refused pass changed nothing, so the same list can be run again with a working store.
    EXPECT_EQ(ApplyNameCase(mList, mStore, mControl).mText, "Conversion Done");
    EXPECT_TRUE(std::filesystem::exists(PathOf("Big Pad")));
    EXPECT_FALSE(std::filesystem::exists(mList[0].mPath));
}

TEST_F(SoundDesignBatch, AnUnknownInstrumentIsRefusedAndAFailedPresetIsThePassesLastWord)
{
    // The third entry points to a file that does not exist and stands for a preset that cannot be
    // loaded.
    mList = {Saved("One"), Saved("Two"), {{}, mFolder.Slash() + "missing"}};

    const UtilityStatus unknown = SetInstrument(mList, "No Such Instrument", mStore, mControl);
    EXPECT_EQ(unknown.mLevel, UtilityLevel::Error);
    // The instrument name is resolved before any preset is touched.
    EXPECT_EQ(Read(mList[0].mPath).mId.mInstrument, ThisInstrumentId);

    const std::string name = GetInstrumentName(ThisInstrumentId, true);
    const UtilityStatus known = SetInstrument({mList[0], mList[1]}, name, mStore, mControl);
    EXPECT_EQ(known.mLevel, UtilityLevel::Ok);
    EXPECT_EQ(known.mText, "Instrument ID changed to " + GetInstrumentName(ThisInstrumentId, false) +
                               " - Please reload the bank");
    EXPECT_EQ(SetInstrument(mList, name, mStore, mControl).mText, "Error when loading preset");
    // Presets stored after the one that failed do not cover its failure.
    EXPECT_EQ(SetInstrument({mList[2], mList[0]}, name, mStore, mControl).mText, "Error when loading preset");
}

TEST_F(SoundDesignBatch, ParameterValuesAndDataValuesAreSetWhereTheyMayBe)
{
    // Expected values after one change to a preset that starts with Cutoff 0.75 and Wave "square".
    // Numbers must lie between 0 and 1, so 1.5 leaves 0.75 in place, whereas a data value is
    // stored as typed, even " 0.5" with its leading space. The last field of the change lets a
    // parameter that the preset lacks be added, but only with a number: Drive accepts 0.25, Shape
    // refuses "saw".
    const struct
    {
        ParameterChange change;
        std::string status;
        float cutoff;
        std::string wave;
    } cases[] = {
        {{"Cutoff", "0.5", false}, "Cutoff  changed to 0.5 for 1 presets", 0.5f, "square"},
        {{"Cutoff", "1.5", false}, "Cutoff  changed to 1.5 for 0 presets (The value must be between 0 and 1)", 0.75f,
         "square"},
        {{"Cutoff", "-0.1", false}, "Cutoff  changed to -0.1 for 0 presets (The value must be between 0 and 1)", 0.75f,
         "square"},
        {{"Wave", "saw", false}, "Wave  changed to saw for 1 presets", 0.75f, "saw"},
        {{"Wave", " 0.5", false}, "Wave  changed to  0.5 for 1 presets", 0.75f, " 0.5"},
        {{"Shape", "saw", true},
         "Shape  changed to saw for 0 presets (Can't set the value : saw to parameter: Shape)", 0.75f, "square"},
        {{"Drive", "0.25", false},
         "Drive  changed to 0.25 for 0 presets (Can't set the value : 0.25 to parameter: Drive)", 0.75f, "square"},
        {{"Drive", "0.25", true}, "Drive  changed to 0.25 for 1 presets", 0.75f, "square"},
    };
    for (const auto& c : cases)
    {
        // Each row needs an untouched preset, so both the files and the browser rows that describe
        // them are dropped.
        std::filesystem::remove_all(mRoot);
        mBrowser->mRows.clear();
        mList = {Saved("One")};
        const UtilityStatus status = SetParameter(mList, c.change, mStore, mControl);
        EXPECT_EQ(status.mText, c.status);
        const PresetData preset = Read(mList[0].mPath);
        EXPECT_FLOAT_EQ(preset.mParamValues.at("Cutoff"), c.cutoff) << c.change.mValue;
        EXPECT_EQ(preset.mDataParamValues.at("Wave"), c.wave) << c.change.mValue;
        // Drive may appear only in the row that allows adding it; a refused change must not leave
        // an entry behind.
        EXPECT_EQ(preset.mParamValues.contains("Drive"), c.status == "Drive  changed to 0.25 for 1 presets");
    }
}

TEST_F(SoundDesignBatch, MacroNamesAreRewrittenInPlace)
{
    mList = {Saved("One")};
    // No store is passed: the file is rewritten at its own path, which is why it can be read back
    // from the same list. The macro index counts from 0, so 1 sets __Macro2_Name.
    const UtilityStatus status = RenameMacros(mList, {1, true}, mControl);
    EXPECT_EQ(status.mText, "Rename Macros Done");
    EXPECT_EQ(Read(mList[0].mPath).mDataParamValues.at("__Macro2_Name"), "Timbre");
    EXPECT_FALSE(Read(mList[0].mPath).mDataParamValues.contains("__Macro1_Name"));
    EXPECT_EQ(ReformatMacroNames(mList, mControl).mText, "Reformat Macros Done");
    EXPECT_EQ(RenameMacros({{{}, mFolder.Slash() + "missing"}}, {0, false}, mControl).mLevel, UtilityLevel::Error);
}

TEST_F(SoundDesignBatch, VariationsAndDesigners)
{
    mList = {Saved("One", "Ann"), Saved("Two", "Bob"), Saved("Three", "ALL")};
    // The empty name is reported first, even though this instrument could not be converted anyway.
    EXPECT_EQ(ConvertToVariation(mList, "", mRoot, mStore, mControl).mText, "Variation is empty.");
    EXPECT_EQ(ConvertToVariation(mList, "Wide", mRoot, mStore, mControl).mText, "This instrument is not an FX.");

    const auto names = [](const std::vector<ListedPreset>& presets) {
        std::vector<std::string> out;
        for (const ListedPreset& listed : presets)
            out.push_back(listed.mId.mName);
        return out;
    };
    EXPECT_EQ(names(FilterByDesigner(mList, "Bob")), (std::vector<std::string>{"Two"}));
    // "ALL" selects the whole list even though one designer really has that name; matching by
    // designer would return just "Three". Case matters, so "all" is an ordinary name that nobody
    // has.
    EXPECT_EQ(names(FilterByDesigner(mList, "ALL")), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(names(FilterByDesigner(mList, "all")), (std::vector<std::string>{}));
}

TEST_F(SoundDesignBatch, TheParameterFieldOffersTheLoadedInstrumentsNames)
{
    const std::vector<std::string> names = LoadedParameterNames(*mManager, 0);
    // Cutoff is a number and Wave a data value, so the suggestions must cover both kinds.
    EXPECT_NE(std::find(names.begin(), names.end(), "Cutoff"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Wave"), names.end());
    // Without the parameter bridge (no instrument attached) there is nothing to offer.
    mManager->mPresetParamWrapper.reset();
    EXPECT_TRUE(LoadedParameterNames(*mManager, 0).empty());
}
