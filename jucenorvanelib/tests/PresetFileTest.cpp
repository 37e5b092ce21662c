/*
 * Checks how presets are written, read, reconciled with their path, validated and located, using
 * real files in temporary folders. Most tests build a small record, pass it through the preset
 * functions and compare the bytes, the log lines or the record that comes back. The location tests
 * run inside a fixture that redirects the environment and drops the shared resources finder,
 * because the finder and the environment are process-wide state. Two disabled tests are not run on
 * their own: other tests start this same program again as a child, under a second user or under
 * strace, and pass them paths through environment variables.
 */
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetBrowserModel.h"

#include "LogTestSupport.h"
#include "ForeignEntry.h"
#include "TempFolder.h"
#include "UserFolder.h"

#include "Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <limits>
#include <cstdlib>
#include <sstream>
#include <vector>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

// Builds the smallest record the tests share. Instrument 2 has no variations, so a derived index
// does not complicate comparisons, and 0.25 is exact in binary, so a round trip can be compared
// with ==.
PresetData Lead(const std::string& name = "Lead", const std::string& bank = "Bank A")
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = bank;
    preset.mId.mInstrument = 2;
    preset.mParamValues = {{"Cutoff", 0.25f}};
    return preset;
}

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, so a match against non-empty text also proves that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Matches part of a line, so a test need not know what the logger puts around the message. The
// recorder keeps every line it received, so a match may come from any earlier step of the same
// test.
bool HasLine(const TestSupport::LogRecorder& log, const std::string& text)
{
    for (const auto& line : log.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(PresetFile, WritesThroughMissingFoldersAndReadsBack)
{
    TestSupport::TempFolder folder;
    TestSupport::LogRecorder log;
    // The logging scope holds a pointer to the recorder, so the recorder is declared first and is
    // destroyed last.
    TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &log);
    const std::string path = folder.Slash() + "Tarsel3/User/Bank A/Lead";
    // The first write has to create every folder below the temporary one. The second finds the
    // file in place, which is what produces the log line checked next, and must still succeed.
    ASSERT_TRUE(PresetData::WritePresetFile(path, Lead()));
    ASSERT_TRUE(PresetData::WritePresetFile(path, Lead()));
    EXPECT_TRUE(HasLine(log, "Writing preset to a file that already exists.\"" + path + "\""));
    PresetData back;
    // The path ends in "Bank A/Lead", the same bank and name as the record, so reconciling has
    // nothing to change and the comparison with the original holds.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, PresetData::ReconcileWithPath));
    EXPECT_TRUE(back == Lead());
    EXPECT_EQ(back.mId.mVariationIdx, 0); // derived: this instrument has no variations
    // No temporary sibling is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "Tarsel3/User/Bank A"), {}), 1);
}

TEST(PresetFile, AnEmptyPathWritesNothing)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &log);
    EXPECT_FALSE(PresetData::WritePresetFile("", Lead()));
    EXPECT_TRUE(HasLine(log, "Couldn't write preset file, empty path"));
}

TEST(PresetFile, ANotANumberValueStillReadsBackAsWritten)
{
    TestSupport::TempFolder folder;
    PresetData preset = Lead();
    // NaN is not equal to itself, so comparing whole records would fail whatever was stored. The
    // test looks up this one parameter instead: the write reports success and the value comes back
    // as 0.
    preset.mParamValues["Broken"] = std::numeric_limits<float>::quiet_NaN();
    const std::string path = folder.Slash() + "User/Bank A/Lead";
    EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetData back;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_EQ(back.mParamValues.at("Broken"), 0.f);
}

TEST(PresetFile, AFailedWriteLeavesThePreviousFile)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Slash() + "User/Bank A/Lead";
    ASSERT_TRUE(PresetData::WritePresetFile(path, Lead()));
    const std::string before = ReadAll(path);
    // Without write permission on the folder no entry can be created or renamed in it, although
    // the old file itself stays writable. The expected failure therefore depends on the write
    // going through a new entry in the folder, not over the old bytes.
    fs::permissions(folder.Path() / "User/Bank A", fs::perms::owner_write, fs::perm_options::remove);
    PresetData changed = Lead();
    changed.mParamValues["Cutoff"] = 0.9f;
    const bool written = PresetData::WritePresetFile(path, changed);
    // The permission is given back before any check, because deleting the entries of this folder
    // later needs it.
    fs::permissions(folder.Path() / "User/Bank A", fs::perms::owner_write, fs::perm_options::add);
    if (::geteuid() != 0) // root writes anyway
    {
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(path), before);
    }
}

TEST(PresetFile, ReadFailuresLeaveTheRecordAsPassed)
{
    TestSupport::TempFolder folder;
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &log);
    // The distinctive name shows whether a failed read touched the record. The same record goes
    // through both failures, and the comparison at the end covers them together.
    PresetData record = Lead("Keep");
    EXPECT_FALSE(PresetData::ReadPresetFile(folder.Slash() + "missing", record, 3));
    EXPECT_TRUE(HasLine(log, "Could not read preset. File not found: \"" + folder.Slash() + "missing\""));
    // The text starts like an archive and then breaks off, so the file opens normally and the
    // failure comes while its data is being parsed.
    const std::string damaged = folder.Write("User/B/Damaged", "22 serialization::archive 10 0 7 0 7 8 Warm");
    EXPECT_FALSE(PresetData::ReadPresetFile(damaged, record, 3));
    EXPECT_TRUE(HasLine(log, "Invalid preset : could not read data \"\"" + damaged + "\"\" with error : "));
    EXPECT_TRUE(record == Lead("Keep"));
}

TEST(PresetFile, AFifoADeviceOrAFolderInPlaceOfAPresetIsRefusedWithoutWaiting)
{
    TestSupport::TempFolder folder;
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &log);
    // A FIFO without a writer: a plain open would wait on it for ever.
    const std::string fifo = folder.Slash() + "defaultpreset.pref";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = folder.Slash() + "device";
    // Reading /dev/zero never reaches an end. The link also means that the kind of file has to be
    // judged on what the path leads to, since the entry itself is only a link.
    fs::create_symlink("/dev/zero", device);
    const std::string bank = folder.MakeFolder("User/B/Folder");
    for (const std::string& path : {fifo, device, bank})
    {
        SCOPED_TRACE(path);
        PresetData record = Lead("Keep");
        EXPECT_FALSE(PresetData::ReadPresetFile(path, record, 3));
        EXPECT_TRUE(record == Lead("Keep"));
        // Reading only the id takes the same kinds of path and must refuse them too. Both calls
        // log to one recorder, so the line checked below shows that at least one of them gave this
        // reason.
        PresetDataId id;
        EXPECT_FALSE(ReadPresetId(path, id, 3));
        EXPECT_TRUE(HasLine(log, "\"" + path + "\" is not a regular file"));
    }
    // Refusing the FIFO must also leave it where it was, neither removed nor replaced by a preset.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(PresetFile, ReconcilesNameAndBankWithThePathLeavingTheFileAsItIs)
{
    TestSupport::TempFolder folder;
    // The file is stored at "User/Bank A/Lead" in each case, and only the name and bank inside it
    // differ. An ordinary preset stored with "Bank B" is read as "Bank A", the folder it lies in.
    // With the playlist flag set, the stored "Bank B" is kept. A stored name "Old" gives way to
    // the file name "Lead".
    struct Case
    {
        const char* storedName;
        const char* storedBank;
        int playlist;
        const char* expectedName;
        const char* expectedBank;
    };
    const Case cases[] = {{"Lead", "Bank B", 0, "Lead", "Bank A"},
                          {"Lead", "Bank B", 1, "Lead", "Bank B"},
                          {"Old", "Bank A", 0, "Lead", "Bank A"}};
    for (const Case& c : cases)
    {
        PresetData stored = Lead(c.storedName, c.storedBank);
        stored.mId.mPlaylistPreset = c.playlist;
        // The archive text is produced directly and placed by the test, so the file can disagree
        // with its path and its exact bytes are known for the last check.
        std::ostringstream text;
        WritePresetDataArchive(text, stored);
        const std::string path = folder.Write("User/Bank A/Lead", text.str());
        PresetDataId id;
        // The id-only read and the full read must settle on the same name and bank, otherwise a
        // list of presets and the loaded preset would differ.
        ASSERT_TRUE(ReadPresetId(path, id, 1));
        EXPECT_EQ(id.mName, c.expectedName);
        EXPECT_EQ(id.mBank, c.expectedBank);
        PresetData loaded;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, loaded, PresetData::ReconcileWithPath));
        EXPECT_EQ(loaded.mId.mName, c.expectedName);
        EXPECT_EQ(loaded.mId.mBank, c.expectedBank);
        EXPECT_EQ(ReadAll(path), text.str()) << "the user's file is never rewritten to agree";
    }
}

TEST(PresetFile, FactoryFavouritesLiveInTheirSidecar)
{
    TestSupport::TempFolder folder;
    PresetData preset = Lead("Bright", "Vintage Factory");
    preset.mId.mIsFactory = true;
    const std::string path = folder.Slash() + "Inst/Factory/Vintage Factory/Bright";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // For this path the sidecar moves below "FactoryEdit" in the same root, the bank folder
    // "Vintage Factory" becomes "Factory", and ".info" is added to the preset's name.
    EXPECT_EQ(GetFactoryFavoritePath(path), folder.Slash() + "FactoryEdit/Inst/Factory/Factory/Bright.info");

    PresetDataId id;
    ASSERT_TRUE(ReadPresetId(path, id, 0));
    // No sidecar exists yet, so the preset counts as not being a favourite.
    EXPECT_FALSE(id.mIsFavorite);
    id.mIsFavorite = true;
    ASSERT_TRUE(WriteFactoryPresetFavorite(path, id));
    EXPECT_EQ(ReadAll(GetFactoryFavoritePath(path)), "22 serialization::archive 10 0 7 1\n");
    PresetData back;
    // The preset file was written before the flag was set and has not been written since, so a
    // true value here can only come from the sidecar.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_TRUE(back.mId.mIsFavorite);
}

// The edit file lies in the presets root, which the users of a machine may share: what is planted
// at its name or on its way is never written through, waited on or replaced, and the failed write
// is reported as one.
TEST(PresetFile, AFactoryFavouriteIsNeverWrittenThroughALinkOrOverAFifoOrAnotherUsersFile)
{
    struct Case
    {
        // Names the case in the trace of a failed check.
        const char* what;
        // Plants something at the sidecar's path (or a folder on its way) in the root.
        std::function<void(const std::string& sidecar, const std::string& outside)> plant;
        // When set, the root is opened to all and the files this process made count as another
        // user's while the favourite is written.
        bool strangerOwnsTheRoot;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [](const std::string& sidecar, const std::string& outside) { fs::create_symlink(outside, sidecar); }, false},
        {"a FIFO", [](const std::string& sidecar, const std::string&) { ASSERT_EQ(::mkfifo(sidecar.c_str(), 0600), 0); },
         false},
        {"a bank folder that is a link",
         [](const std::string& sidecar, const std::string& outside) {
             // The bank folder was created empty just before, so it can be removed and replaced by
             // a link. The link leads to the folder that already holds a "Bright.info", so a write
             // that followed it would overwrite the notes kept there.
             const fs::path bank = fs::path(sidecar).parent_path();
             fs::remove(bank);
             fs::create_directory_symlink(fs::path(outside).parent_path(), bank);
         },
         false},
        {"another user's file in a shared root",
         [](const std::string& sidecar, const std::string&) { std::ofstream(sidecar) << "theirs"; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder folder;
        // The file has the same name as the sidecar and known content, so a write that strays
        // through a planted link shows up as changed text.
        const std::string outside = folder.Write("outside/Bright.info", "my notes");
        const std::string root = folder.MakeFolder("root");
        PresetData preset = Lead("Bright", "Factory");
        preset.mId.mIsFactory = true;
        const std::string path = root + "/Inst/Factory/Factory/Bright";
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
        const std::string sidecar = GetFactoryFavoritePath(path);
        // The sidecar's folders are made beforehand so that each case has a place to plant its
        // entry.
        fs::create_directories(fs::path(sidecar).parent_path());
        c.plant(sidecar, outside);
        // The override is optional because only one case needs it. It starts after the preset and
        // the planted file are written, so those steps run under the normal ownership rules.
        std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
        if (c.strangerOwnsTheRoot)
        {
            ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
            // The only owner accepted here is a user id other than this process's own, so the
            // files it just created look like a stranger's without needing root for a chown.
            stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});
        }
        preset.mId.mIsFavorite = true;
        EXPECT_FALSE(WriteFactoryPresetFavorite(path, preset.mId));
        stranger.reset();
        EXPECT_EQ(ReadAll(outside), "my notes");
        // The status of the entry itself is taken, without following links, so a planted link
        // counts as present whatever it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(sidecar)));
        // Only this case's sidecar is read back. Opening the planted FIFO for reading would block,
        // because nothing writes to it.
        if (c.strangerOwnsTheRoot)
        {
            EXPECT_EQ(ReadAll(sidecar), "theirs");
        }
        // Nothing else was put beside the sidecar or beside the file a link points to.
        for (const std::string& where : {fs::path(sidecar).parent_path().string(), folder.Slash() + "outside"})
            for (const fs::directory_entry& entry : fs::directory_iterator(where))
                EXPECT_TRUE(entry.path() == sidecar || entry.path() == outside) << entry.path();
    }
}

TEST(PresetFile, VariationIndexIsDerivedFromItsParameter)
{
    // With three variations the indices run from 0 to 2: 0.5 gives the middle one, 0.99 and 1 both
    // give the last, so the top of the range does not run past it. A negative value and NaN fall
    // back to 0.
    const std::pair<float, int> cases[] = {{0.f, 0}, {0.5f, 1}, {0.99f, 2}, {1.f, 2}, {-1.f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [value, index] : cases)
    {
        PresetData preset;
        preset.mId.mInstrument = 79; // three variations
        preset.mParamValues["Variations"] = value;
        DeriveVariationIndex(preset);
        EXPECT_EQ(preset.mId.mVariationIdx, index) << value;
    }
    // The parameter is absent although this instrument has variations. The index must then become
    // 0, not stay at the -1 it held before.
    PresetData missing;
    missing.mId.mInstrument = 54;
    missing.mId.mVariationIdx = -1;
    DeriveVariationIndex(missing);
    EXPECT_EQ(missing.mId.mVariationIdx, 0);
}

TEST(PresetFile, HostPresetsTakeTheirPartInstrumentsFromTheChildren)
{
    PresetData host;
    host.mId.mInstrument = 60;
    // One child for a host with two parts: part 1 is filled from it, while part 2 has no child and
    // keeps instrument 0 and index -1.
    host.mChildren.resize(1);
    host.mChildren[0].mInstrument = 2;
    host.mChildren[0].mInstrumentVersion = "3.1";
    // The child's index is not set, but instrument 2 has no variations, so the host records 0 for
    // this part and not -1.
    host.mChildren[0].mVariationIdx = -1;
    PresetData::UpdatePartInstruments(host);
    EXPECT_EQ(host.mId.mInstrumentPart1, 2);
    EXPECT_EQ(host.mId.mInstVersionPart1, "3.1");
    EXPECT_EQ(host.mId.mInstrumentPart1VariationIdx, 0);
    EXPECT_EQ(host.mId.mInstrumentPart2, 0);
    EXPECT_EQ(host.mId.mInstrumentPart2VariationIdx, -1);
}

TEST(PresetFile, SaveToFileNeedsNameAndBank)
{
    TestSupport::TempFolder folder;
    // An empty name is refused even though the bank and folder are usable, and in the next call an
    // empty path is refused although the record is complete.
    EXPECT_FALSE(PresetData::SaveToFile(Lead("", "Bank"), folder.Slash()));
    EXPECT_FALSE(PresetData::SaveToFileFromFullPath(Lead(), ""));
    // The folder is passed without a trailing slash here, and the preset must still land in
    // "User/Mine/Pad" below it.
    ASSERT_TRUE(PresetData::SaveToFile(Lead("Pad", "Mine"), folder.Path().string()));
    EXPECT_TRUE(fs::exists(folder.Path() / "User/Mine/Pad"));
    // "R" is not a real folder: only the composed string matters here, and it has the same layout
    // that saving used.
    EXPECT_EQ(GetPresetFilePath(Lead("Pad", "Mine").mId, "R", false), "R/User/Mine/Pad");
}

TEST(PresetFile, SaveRules)
{
    // A record that passes every rule. Each case changes a copy of it in one respect, so a refusal
    // can be traced to that single change.
    PresetDataId valid;
    valid.mName = "Lead";
    valid.mSoundDesigner = "Me";
    valid.mBank = "Mine";
    valid.mType = "Lead";
    struct Case
    {
        std::function<void(PresetDataId&)> change;
        bool preview;
        bool soundDesign;
        // An empty title marks a case that must be accepted. The expected value of ok is derived
        // from it, so no separate field can contradict it.
        std::string title;
        std::string message;
    };
    // The preview case leaves the record valid, so preview alone must block the save. The bank
    // "FACTORY" appears twice: it is refused normally and accepted with the sound design flag. The
    // name "com1" is in lower case, so the check for reserved system names must ignore case.
    const Case cases[] = {
        {[](PresetDataId&) {}, true, false, "Preview Mode", "Save is disabled on preview mode"},
        {[](PresetDataId& i) { i.mName.clear(); }, false, false, "Missing information", "Preset's name is mandatory"},
        {[](PresetDataId& i) { i.mSoundDesigner.clear(); }, false, false, "Missing information",
         "Author's name is mandatory"},
        {[](PresetDataId& i) { i.mBank.clear(); }, false, false, "Missing information", "Bank's name is mandatory"},
        {[](PresetDataId& i) { i.mType.clear(); }, false, false, "Missing information", "Type's name is mandatory"},
        {[](PresetDataId& i) { i.mBank = "FACTORY"; }, false, false, "Reserved bank name",
         "FACTORY is a reserved bank name"},
        {[](PresetDataId& i) { i.mBank = "FACTORY"; }, false, true, "", ""},
        {[](PresetDataId& i) { i.mBank = ".hidden"; }, false, false, "Action canceled",
         "This bank name cannot start or end with a dot."},
        {[](PresetDataId& i) { i.mName = "Lead "; }, false, false, "Action canceled",
         "This preset name cannot start or end with a space."},
        {[](PresetDataId& i) { i.mName = "com1"; }, false, false, "Action canceled",
         "This preset name cannot be used because it's reserved by the system."},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so changes do not pile up from one case to the next.
        PresetDataId id = valid;
        c.change(id);
        const SaveCheckResult result = CheckCanSavePreset(id, c.preview, c.soundDesign);
        EXPECT_EQ(result.ok, c.title.empty()) << c.message;
        EXPECT_EQ(result.title, c.title);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST(PresetFile, TemporaryPresetsStayInsideTheirFolder)
{
    // The layout is "<root>/tmp/<bank>/<name>". An empty bank just drops its level, as the next
    // line shows, but an empty name is refused.
    EXPECT_EQ(GetTemporaryPresetPath("/p", "Bank", "Lead"), "/p/tmp/Bank/Lead");
    EXPECT_EQ(GetTemporaryPresetPath("/p", "", "Lead"), "/p/tmp/Lead");
    // Each pair would leave the folder, add a level or name no file: dot names, either kind of
    // slash, an empty name, or a control character. All must give an empty path, which callers can
    // tell from a usable one.
    for (const auto& [bank, name] : {std::pair{"..", "Lead"}, {"Bank", ".."}, {"Bank", "."}, {"a/b", "Lead"},
                                     {"Bank", "../x"}, {"Bank", "x\\y"}, {"Bank", ""}, {"Ba\nnk", "Lead"}})
        EXPECT_EQ(GetTemporaryPresetPath("/p", bank, name), "") << bank << " " << name;

    TestSupport::TempFolder folder;
    // There is no "tmp" folder yet, so nothing can be cleared and the result is false.
    EXPECT_FALSE(ClearTemporaryPresetFolder(folder.Path().string()));
    folder.Write("tmp/Bank/Lead", "x");
    {
        // From this working folder "./tmp" really exists, so the refusal has to come from the form
        // of the argument and not from finding nothing. The preset must still be there afterwards,
        // and the absolute path of the same folder then clears it.
        TestSupport::ScopedWorkingFolder here(folder.Path());
        EXPECT_FALSE(ClearTemporaryPresetFolder("./"));
        EXPECT_TRUE(fs::exists(folder.Path() / "tmp/Bank/Lead"));
    }
    EXPECT_TRUE(ClearTemporaryPresetFolder(folder.Path().string()));
    EXPECT_FALSE(fs::exists(folder.Path() / "tmp"));
}

TEST(PresetFileChecks, VariationIndexValidity)
{
    // Instrument 2 has no variations, so its index is not restricted and both -1 and 99 pass.
    // Instrument 54 has some, so -1 is refused, 1 is accepted and 2 is already past the end.
    EXPECT_TRUE(IsVariationIndexValid(2, -1));
    EXPECT_TRUE(IsVariationIndexValid(2, 99));
    EXPECT_FALSE(IsVariationIndexValid(54, -1));
    EXPECT_TRUE(IsVariationIndexValid(54, 1));
    EXPECT_FALSE(IsVariationIndexValid(54, 2));

    PresetData preset;
    preset.mId.mInstrument = 79;
    preset.mId.mVariationIdx = 1;
    EXPECT_FALSE(PresetData::CheckVariationIndexFromParam(preset, 0)); // parameter missing
    // For three variations 0.5 stands for index 1, which agrees with the stored index. The value 1
    // stands for index 2, so the stored 1 no longer matches.
    preset.mParamValues["Variations"] = 0.5f;
    EXPECT_TRUE(PresetData::CheckVariationIndexFromParam(preset, 0));
    preset.mParamValues["Variations"] = 1.f;
    EXPECT_FALSE(PresetData::CheckVariationIndexFromParam(preset, 0));

    // For a host, the last argument selects a part. Part 1 must agree in three places: the host's
    // stored index, the "_Slot1_Variations" parameter, where 0.75 stands for index 1 of instrument
    // 54, and the child's own index.
    PresetData host;
    host.mId.mInstrument = 60;
    host.mId.mMode = 1;
    host.mId.mInstrumentPart1 = 54;
    host.mId.mInstrumentPart2 = 2;
    host.mId.mInstrumentPart1VariationIdx = 1;
    host.mParamValues["_Slot1_Variations"] = 0.75f;
    host.mChildren.resize(2);
    EXPECT_FALSE(PresetData::CheckVariationIndexFromParam(host, 1)); // child says -1
    host.mChildren[0].mVariationIdx = 1;
    EXPECT_TRUE(PresetData::CheckVariationIndexFromParam(host, 1));
    EXPECT_TRUE(PresetData::CheckVariationIndexFromParam(host, 2)); // no variations
    // The host has no such part, so there is nothing to contradict and the check passes.
    EXPECT_TRUE(PresetData::CheckVariationIndexFromParam(host, 7));
}

TEST(PresetFileChecks, NameRules)
{
    PresetData preset;
    preset.mId.mInstrument = 2;
    // One character more than the 32 this instrument allows. The name on disk is a valid "ok", so
    // only the record's name is reported.
    preset.mId.mName = std::string(33, 'a');
    SoundDesignManager::PresetCheckResultContainer report;
    CheckPresetNameRules(preset, report, "ok", true);
    EXPECT_EQ(report.Details(32), std::vector<std::string>{preset.mId.mName +
                                                               " (32 characters max for instrument Tarsel3)"});
    // The limit depends on the instrument: the same 33 characters are now measured against 13. A
    // new container is used so that the earlier entry does not mix with this one.
    preset.mId.mInstrument = 66;
    SoundDesignManager::PresetCheckResultContainer shorter;
    CheckPresetNameRules(preset, shorter, "ok", true);
    EXPECT_NE(shorter.Details(32).at(0).find(" (13 characters max"), std::string::npos);

    preset.mId.mName = "Pad #1";
    SoundDesignManager::PresetCheckResultContainer characters;
    // The '#' is in both the record's name and the name on disk, and each source gets its own
    // entry, with a suffix telling which one it came from.
    CheckPresetNameRules(preset, characters, "Pad #1", false);
    EXPECT_EQ(characters.Details(30), (std::vector<std::string>{"Pad #1 - [PDATA]", "Pad #1 - [DISK]"}));
    EXPECT_EQ(characters.results.count(32), 0u);

    preset.mId.mName = " Pad";
    // Only the record's name starts with a space here. The disk name "Pad" is valid, so a single
    // entry is expected.
    SoundDesignManager::PresetCheckResultContainer validity;
    CheckPresetNameRules(preset, validity, "Pad", false);
    EXPECT_EQ(validity.Details(31), std::vector<std::string>{"This  name cannot start or end with a space."});
}

namespace {

// A fresh resources finder whose program-data folder is <temp>/system and, when asked, whose
// resources folder is <temp>/app/Resources.
class PresetLocations
{
public:
    // The members are initialised before this body runs, so the environment already points into
    // the temporary folder. Dropping the finder first makes the next one start from that
    // environment and not from what an earlier test left.
    explicit PresetLocations(bool withResources)
    {
        Norvane::Resources::DestroyInstance();
        mFolder.MakeFolder("system");
        if (withResources)
            Norvane::Resources::GetInstance().SetResourcesFolder(mFolder.MakeFolder("app/Resources"));
    }
    // The body of a destructor runs before the members are destroyed, so the finder goes while the
    // redirected environment and the temporary folder still exist.
    ~PresetLocations() { Norvane::Resources::DestroyInstance(); }

    std::string Path(const std::string& relative) const { return (mFolder.Path() / relative).string(); }

    // Declared before the logging scope, which keeps a pointer to it. Members are destroyed in
    // reverse order, so the recorder outlives that scope.
    TestSupport::LogRecorder mLines;
    TestSupport::ScopedLogging mLogging{{{"description", CLog::Info}}, &mLines};
    // Must stay above the environment members, whose initialisers build their values from this
    // folder's path.
    TestSupport::TempFolder mFolder;
    TestSupport::ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mFolder.Path() / "system").c_str()};
    // The home folder is only named here, not created, so code that falls back to it has to make
    // the folders itself.
    TestSupport::ScopedEnv mHome{"HOME", (mFolder.Path() / "home").c_str()};
    // Both XDG variables are cleared so that a setting of the machine running the tests cannot
    // change the expected folders.
    TestSupport::ScopedEnv mDataHome{"XDG_DATA_HOME", nullptr};
    TestSupport::ScopedEnv mConfigHome{"XDG_CONFIG_HOME", nullptr};
};

} // namespace

TEST(PresetLocations, PresetsRootIsTheSystemFolderOrTheUsersDataFolderNeverBesideTheResources)
{
    struct Case
    {
        const char* what;
        bool systemWritable;
        // Null leaves the variable unset, "XDG" is replaced by an absolute path inside the
        // temporary folder, and other text is used as it stands, which is how the relative "data"
        // gets through.
        const char* dataHome;
        const char* expected;
    };
    const Case cases[] = {
        {"the system-wide folder, made when missing", true, nullptr, "system/Norvane/Presets"},
        {"a system root the user cannot write: the user's data folder", false, nullptr,
         "home/.local/share/Norvane/Presets"},
        {"the desktop's data home when it is set", false, "XDG", "data/Norvane/Presets"},
        {"a relative data home is ignored", false, "data", "home/.local/share/Norvane/Presets"},
    };
    for (const Case& c : cases)
    {
        PresetLocations locations(true);
        const std::string dataHome = c.dataHome && std::string(c.dataHome) == "XDG" ? locations.Path("data")
                                                                                     : (c.dataHome ? c.dataHome : "");
        TestSupport::ScopedEnv data("XDG_DATA_HOME", c.dataHome ? dataHome.c_str() : nullptr);
        // Root passes every permission check: a folder where nobody can make anything stands in.
        const std::string systemRoot = c.systemWritable ? locations.Path("system") : "/proc";
        TestSupport::ScopedEnv systemRootSetting("NORVANE_SYSTEM_ROOT", systemRoot.c_str());
        // The fixture already created a finder under its own environment. It has to be dropped
        // again once the overrides above are in place, otherwise the new values might not be taken
        // up.
        Norvane::Resources::DestroyInstance();
        Norvane::Resources::GetInstance().SetResourcesFolder(locations.Path("app/Resources"));

        const std::string root = GetPresetsRootFolder();
        EXPECT_EQ(root, locations.Path(c.expected)) << c.what;
        EXPECT_TRUE(fs::is_directory(root)) << c.what;
        EXPECT_FALSE(fs::exists(locations.Path("app/preset"))) << c.what << ": nothing beside the resources";
        bool logged = false;
        for (const std::string& line : locations.mLines.lines)
            logged = logged || line.find("[CONF] Presets located on " + root) != std::string::npos;
        EXPECT_TRUE(logged) << c.what;
    }
}

// A machine-wide presets folder is this user's root only where it is the user's own: one other
// users may write, another user's, or one reached through a link would let them choose what the
// browser lists and loads and break the index for everyone; the user's data folder stands in.
TEST(PresetLocations, AMachineWideFolderOthersMayChangeGivesWayToTheUsersOwnFolder)
{
    struct Case
    {
        const char* what;
        // Arranges <system>; returns false when the case cannot be made by this process.
        std::function<void(const fs::path& system, const fs::path& temp)> arrange;
        bool machineWide;
        // The folder below <system> given to another user: by a real chown where the test runs as
        // root, and by a forged owner (the folder counted as another user's) in every run.
        const char* foreign = nullptr;
    };
    // The mode is set in a separate step because folders are created subject to the umask, while
    // setting permissions afterwards gives exactly the mode asked for.
    const auto presets = [](const fs::path& system, fs::perms mode) {
        fs::create_directories(system / "Norvane/Presets");
        fs::permissions(system / "Norvane/Presets", mode);
    };
    const Case cases[] = {
        {"a presets folder every user may write, sticky as an installer makes it",
         [&](const fs::path& system, const fs::path&) {
             presets(system, fs::perms::all | fs::perms::sticky_bit);
             // This index marks presets the user may have kept here earlier. It is the only case
             // that leaves one, and it triggers the check further down that the log tells the user
             // where they are.
             std::ofstream(system / "Norvane/Presets/db.db3") << "the user's index of before";
         },
         false},
        {"a group-writable presets folder",
         [&](const fs::path& system, const fs::path&) { presets(system, fs::perms::owner_all | fs::perms::group_all); },
         false},
        {"the maker's folder a link to a folder of the user's",
         [](const fs::path& system, const fs::path& temp) {
             fs::create_directories(temp / "private");
             fs::create_directory_symlink(temp / "private", system / "Norvane");
         },
         false},
        {"another user's presets folder",
         [&](const fs::path& system, const fs::path&) {
             presets(system, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
         },
         false, "Norvane/Presets"},
        {"another user's maker folder",
         [](const fs::path& system, const fs::path&) { fs::create_directories(system / "Norvane"); }, false, "Norvane"},
        {"the user's own folders in a root every user may write, sticky",
         [&](const fs::path& system, const fs::path&) {
             // The root is open to all but sticky, so others can add entries yet cannot rename or
             // delete the user's own. That is why the folders in it may still be used.
             fs::permissions(system, fs::perms::all | fs::perms::sticky_bit);
             presets(system, fs::perms::owner_all);
         },
         true},
        {"folders the instrument makes itself in such a root, whatever the umask",
         [&](const fs::path& system, const fs::path&) { fs::permissions(system, fs::perms::all | fs::perms::sticky_bit); },
         true},
        {"a maker folder the user made in the data folder, kept as the user made it",
         [&](const fs::path& system, const fs::path& temp) {
             presets(system, fs::perms::owner_all | fs::perms::group_all);
             fs::create_directories(temp / "home/.local/share/Norvane");
             fs::permissions(temp / "home/.local/share/Norvane", fs::perms::owner_all | fs::perms::group_all);
         },
         false},
    };
    for (const Case& c : cases)
    {
        // A case that names a foreign folder is run once for each way of making it foreign, and
        // every round gets its own fixture, so changed owners do not carry over.
        for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(c.foreign != nullptr, c.what))
        {
            SCOPED_TRACE(std::string(c.what) + (c.foreign == nullptr ? "" : TestSupport::Describe(way)));
            PresetLocations locations(true);
            const fs::path system = locations.Path("system");
            c.arrange(system, locations.Path(""));
            // Filled only after the case has arranged its folders, because the folder to be given
            // away must exist. Being declared after the fixture, it is undone before the temporary
            // folder goes.
            std::optional<TestSupport::ForeignEntry> foreign;
            if (c.foreign != nullptr)
            {
                foreign.emplace((system / c.foreign).string(), way);
                ASSERT_TRUE(foreign->IsMade()) << c.foreign;
            }
            const fs::path expected =
                locations.Path(c.machineWide ? "system/Norvane/Presets" : "home/.local/share/Norvane/Presets");
            // The maker folder above the presets: made by the instrument it may be read by all, whatever the umask;
            // one already there keeps its mode.
            std::error_code error;
            // Taken before the call, since the call may create this folder. A missing folder is
            // reported as a status and not as an exception. An existing one, such as the
            // group-writable one of the last case, must keep its mode, while a new one is expected
            // with rwxr-xr-x.
            const fs::file_status makerBefore = fs::symlink_status(expected.parent_path(), error);
            const fs::perms makerMode = fs::exists(makerBefore) ? makerBefore.permissions() & fs::perms::mask
                                                                 : fs::perms::owner_all | fs::perms::group_read |
                                                                       fs::perms::group_exec | fs::perms::others_read |
                                                                       fs::perms::others_exec;
            // A umask that lets the group write, as some desktops set it.
            const mode_t umaskBefore = ::umask(002);
            const std::string root = GetPresetsRootFolder();
            ::umask(umaskBefore);
            EXPECT_EQ(root, expected.string());
            EXPECT_TRUE(fs::is_directory(root));
            EXPECT_EQ(fs::status(root).permissions() & fs::perms::mask, fs::perms::owner_all)
                << "the user's presets are the user's to read";
            EXPECT_EQ(fs::status(expected.parent_path()).permissions() & fs::perms::mask, makerMode)
                << expected.parent_path();
            // Only the case with the linked folder creates "private", so the other cases skip this
            // check.
            if (fs::exists(locations.Path("private")))
            {
                EXPECT_TRUE(fs::is_empty(locations.Path("private"))) << "nothing is made through the link";
            }
            if (!c.machineWide && fs::is_regular_file(system / "Norvane/Presets/db.db3"))
            {
                bool told = false;
                for (const std::string& line : locations.mLines.lines)
                    told = told || line.find("Presets you kept in " + (system / "Norvane/Presets").string()) != std::string::npos;
                EXPECT_TRUE(told) << "the user learns where the presets of before are";
            }
            if (c.foreign != nullptr)
            {
                // The log must name the folder that is actually foreign. If that is the maker's
                // folder, the reason refers to it and not to the presets folder below.
                const std::string why = (system / c.foreign).string() + " belongs to another user";
                bool logged = false;
                for (const std::string& line : locations.mLines.lines)
                    logged = logged || line.find(why) != std::string::npos;
                EXPECT_TRUE(logged) << why;
            }
        }
    }
}

// Run only as the other user of the test below: reports its presets root and what opening the
// index another user left in the machine-wide folder gave.
TEST(PresetLocations, DISABLED_AnotherUserStarts)
{
    const char* report = std::getenv("TARSEL_OTHER_USER_REPORT");
    const char* planted = std::getenv("TARSEL_OTHER_USER_PLANTED_INDEX");
    // The paths come from the test that starts this one. If it is run by hand without them, it
    // stops here before touching any folder.
    ASSERT_NE(report, nullptr);
    ASSERT_NE(planted, nullptr);
    Norvane::Resources::DestroyInstance();
    const std::string root = GetPresetsRootFolder();
    {
        // The inner scope closes this user's own index before the foreign one is tried.
        PresetBrowserModel own(root + "/db.db3", 1000);
        own.CheckSchema();
    }
    // Stays as it is unless the constructor throws, so the parent can tell an index that was
    // opened from one that was refused, and for what reason.
    std::string refusal = "opened";
    try
    {
        PresetBrowserModel foreign(planted, 1000);
    }
    catch (const DatabaseError& error)
    {
        refusal = error.what();
    }
    // Two lines, root first and refusal second, in the order the parent reads them back.
    std::ofstream(report) << root << "\n" << refusal << "\n";
}

// Two real users of one machine-wide folder that an installer made open to all (1777): each gets a
// root and an index of their own, and an index one of them leaves in the shared folder is never
// the other's.
TEST(PresetLocations, TwoUsersOfAMachineWideFolderOpenToAllEachKeepTheirOwn)
{
    // The setpriv command further down repeats this number as text, so the two must be changed
    // together.
    constexpr uid_t kOtherUser = 65534;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the instrument's code as a second user";
    if (std::system("setpriv --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv is not installed";
    PresetLocations locations(true);
    const fs::path temp = locations.Path("");
    // The second user must be able to pass through the temporary folder to reach both the shared
    // folder and its own home.
    fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const fs::path shared = locations.Path("system/Norvane/Presets");
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);

    // This user (the administrator here) starts first: the folder open to all is not its root.
    const std::string mine = GetPresetsRootFolder();
    EXPECT_EQ(mine, locations.Path("home/.local/share/Norvane/Presets"));
    // ... and plants an index in the shared folder, as any user of it could.
    const std::string planted = (shared / "db.db3").string();
    {
        // The scope closes the database before its mode is changed and before the other user tries
        // to open it.
        PresetBrowserModel stranger(planted, 1000);
        stranger.CheckSchema();
        stranger.GetDatabase().execute("INSERT INTO Status (name, value) VALUES ('planted', '1')");
    }
    // Everyone may read and write the planted index, so file permissions cannot be what stops the
    // other user. The refusal must come from who owns it.
    fs::permissions(planted, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);

    const fs::path otherHome = locations.Path("other-home");
    fs::create_directories(otherHome);
    // The second user has to own its home, because it creates its data folder, its index and the
    // report there.
    ASSERT_EQ(::chown(otherHome.c_str(), kOtherUser, kOtherUser), 0);
    const std::string report = (otherHome / "report.txt").string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string asOther = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // Only a test program the other user cannot even reach is a reason to skip; once it runs, its failure is this one's.
    if (std::system((asOther + "test -x '" + self + "'").c_str()) != 0)
        GTEST_SKIP() << "the test program cannot run as another user here (its folders are not open to them)";
    const std::string output = (otherHome / "output.txt").string();
    // The XDG variables are removed so that the data folder follows from HOME, which gives the
    // ".local/share" path expected below. The setpriv part comes last, directly before the
    // program, so the child starts as the second user with this environment.
    const std::string command = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + otherHome.string() +
                                "' NORVANE_SYSTEM_ROOT='" + locations.Path("system") + "' TARSEL_OTHER_USER_REPORT='" +
                                report + "' TARSEL_OTHER_USER_PLANTED_INDEX='" + planted + "' " + asOther + "'" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter=PresetLocations.DISABLED_AnotherUserStarts"
                                " > '" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    // A zero status alone is not enough, since a run whose filter matches no test can also
    // succeed. The report proves that the child test reached its end.
    ASSERT_TRUE(status == 0 && fs::exists(report))
        << "the other user's start ended with status " << status << " and " << (fs::exists(report) ? "a" : "no")
        << " report:\n" << ReadAll(output);
    std::ifstream in(report);
    std::string theirs;
    std::string refusal;
    std::getline(in, theirs);
    std::getline(in, refusal);
    EXPECT_EQ(theirs, (otherHome / ".local/share/Norvane/Presets").string());
    EXPECT_TRUE(fs::is_regular_file(otherHome / ".local/share/Norvane/Presets/db.db3"));
    EXPECT_NE(refusal.find(planted + " belongs to another user"), std::string::npos) << refusal;
    for (const auto& entry : fs::directory_iterator(shared))
    {
        struct stat status
        {
        };
        // The entry itself is examined, without following links, so a link the other user had left
        // in the shared folder would count as theirs. Side files next to the index are covered
        // too.
        ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
        EXPECT_NE(status.st_uid, kOtherUser) << entry.path() << ": nothing of the other user's in the shared folder";
    }
}

TEST(PresetLocations, DefaultPresetInTheUsersFolderAndNowhereWithoutAHome)
{
    {
        PresetLocations locations(true);
        const std::string product = Norvane::Resources::GetInstance().GetProductName();
        // With XDG_CONFIG_HOME cleared, the path is built from the redirected home and its
        // ".config" folder. The product name is asked for and not written out, so the test holds
        // for any product it is built for.
        EXPECT_EQ(GetDefaultPresetPath("_fx"),
                  locations.Path("home/.config/Norvane/" + product + "/defaultpreset.pref"))
            << "the suffix is for effect products only";
    }
    {
        PresetLocations locations(false);
        // Hides the fixture's home for this block only. The check below looks for the unwanted
        // path at position 0, so it fails only for a result that begins there.
        TestSupport::ScopedEnv home("HOME", nullptr);
        // The account's home stands in for a missing $HOME: still never the system's shared /tmp.
        EXPECT_EQ(GetDefaultPresetPath("_fx").rfind("/tmp/defaultpreset.pref", 0), std::string::npos);
    }
}

// Run only as the traced child of the test below: saves one preset over another at the path it is given.
TEST(PresetFileSync, DISABLED_SaveOverAnotherPreset)
{
    const char* path = std::getenv("TARSEL_SYNC_TEST_PRESET");
    ASSERT_NE(path, nullptr);
    // The parent has already stored "First" at this path, so this write has to replace an existing
    // file.
    ASSERT_TRUE(PresetData::WritePresetFile(path, Lead("Second")));
}

// A preset replaced by a rename must be on the disk before its name is: otherwise a power cut just
// after a save can leave an empty file where the user's preset was. Watched through the real
// system calls of a child process.
TEST(PresetFileSync, ASavedPresetIsSyncedBeforeTheRenameThatReplacesTheOldOne)
{
    if (std::system("strace -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    TestSupport::TempFolder folder;
    const std::string path = folder.Slash() + "User/Bank A/Lead";
    // The old preset is written by this process, outside the trace, so the trace holds only the
    // replacing write.
    ASSERT_TRUE(PresetData::WritePresetFile(path, Lead("First")));
    const std::string trace = folder.Slash() + "trace.txt";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Child threads and processes are followed, and only opening, syncing and renaming are
    // recorded, which keeps the search below simple. The first quoted argument is the preset's
    // path, passed to the child through the environment.
    const std::string command = "TARSEL_SYNC_TEST_PRESET='" + path + "' strace -f -qq -o '" + trace +
                                "' -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 '" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=PresetFileSync.DISABLED_SaveOverAnotherPreset > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The test is skipped only when the trace itself mentions PTRACE. Other failures of the child
    // reach the assertion below and count as real ones.
    if (status != 0 && ReadAll(trace).find("PTRACE") != std::string::npos)
        GTEST_SKIP() << "this machine does not let strace trace a process";
    ASSERT_EQ(status, 0) << ReadAll(trace);

    // The descriptor of the temporary file, then its sync, then the rename onto the preset.
    std::istringstream lines(ReadAll(trace));
    std::string line;
    std::string temporary;
    std::string descriptor;
    bool synced = false;
    bool renamed = false;
    while (std::getline(lines, line))
    {
        const std::size_t tmp = line.find("/.preset.tmp-");
        // Only the call that creates the temporary file qualifies. For a line such as
        // openat(AT_FDCWD, "/t/.preset.tmp-1", O_WRONLY|O_CREAT, 0600) = 5, the text between the
        // quotes becomes the temporary path and the text after the last "= " becomes descriptor
        // "5". A later fsync(5) is then matched with its closing bracket, so fsync(51) does not
        // count.
        if (line.find("openat(") != std::string::npos && tmp != std::string::npos && line.find("O_CREAT") != std::string::npos)
        {
            temporary = line.substr(line.find('"') + 1, line.find('"', tmp) - line.find('"') - 1);
            descriptor = line.substr(line.rfind("= ") + 2);
        }
        else if (!descriptor.empty() && (line.find("fsync(" + descriptor + ")") != std::string::npos ||
                                         line.find("fdatasync(" + descriptor + ")") != std::string::npos))
            synced = true;
        else if (!temporary.empty() && line.find("rename") != std::string::npos &&
                 line.find(temporary) != std::string::npos && line.find(path) != std::string::npos)
        {
            // The trace is read in order, so the flag is set here only if the sync came on an
            // earlier line than the rename.
            EXPECT_TRUE(synced) << "renamed before it was synced:\n" << ReadAll(trace);
            renamed = true;
        }
    }
    // Without a matching rename the check inside the loop would never run, and the test would pass
    // having proved nothing.
    EXPECT_TRUE(renamed) << ReadAll(trace);
    PresetData back;
    // Reading the preset back shows that the traced child really replaced "First" and that the
    // calls seen belong to a completed save.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, back, 0));
    EXPECT_EQ(back.mId.mName, "Second");
}
