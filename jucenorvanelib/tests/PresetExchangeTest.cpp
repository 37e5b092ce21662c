#include "PresetManagerTestSupport.h"

#include "Preset/PresetArchive.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetExchange.h"
#include "Preset/PresetImportJob.h"
#include "Preset/StepDeadline.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Database/Database.h"
#include "Database/StatementRow.h"

#include "CException.h"
#include "ScopedForeignFilesForTesting.h"
#include "SharedConstants.h"
#include "UserFolder.h"
#include "ZipFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <mutex>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

using namespace Norvane::JuceNorvaneLib;
using Norvane::WrapperLib::ZipFile;
using TestSupport::ManagerFixture;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes an archive of the given entries, each built by `build`.
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    ZipFile zip;
    for (const auto& [name, content] : entries)
    {
        std::stringstream stream(content);
        zip.AddFile(name, stream);
    }
    std::ofstream out(path, std::ios::binary);
    ZipFile::Write(out, zip);
}

std::string PresetEntry(PresetData preset, const std::vector<FileToImport>& files = {})
{
    std::ostringstream out;
    WritePresetDataArchive(out, preset);
    if (!files.empty())
        WriteFilesToImport(out, files);
    return out.str();
}

// A manager whose import hook sends additional files into a folder of the test.
class HookedManager : public IPresetManager
{
public:
    using IPresetManager::IPresetManager;
    fs::path mDestination;
    std::vector<FileToExport> mExports;
    void AddFilesToExport(PresetData&, std::vector<FileToExport>& files, bool) override { files = mExports; }
    // Called on the importing thread as each preset's files arrive (a test holds the import there).
    std::function<void()> mOnImportedFiles;
    fs::path HandleImportedFiles(PresetData&, std::vector<FileToImport>&, bool) override
    {
        if (mOnImportedFiles)
            mOnImportedFiles();
        return mDestination;
    }
};

class PresetExchangeTest : public ::testing::Test, public ManagerFixture
{
protected:
    PresetExchangeTest()
    {
        auto hooked = std::make_unique<HookedManager>(nullptr);
        hooked->mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(*hooked);
        hooked->mPresetsRoot = mRoot;
        auto browser = std::make_unique<TestSupport::MemoryBrowser>(mRoot);
        mBrowser = browser.get();
        hooked->mPresetBrowserController = std::move(browser);
        mHooked = hooked.get();
        mManager = std::move(hooked);
    }
    HookedManager* mHooked = nullptr;
};

TEST(StripNumericSuffix, OnlyAnUnderscoreAndDigitsAreStripped)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Bass_12", "Bass"}, {"A_1_2", "A_1"}, {"_7", ""},          {"Bass_", "Bass_"},
        {"Bass_1a", "Bass_1a"}, {"Bass12", "Bass12"}, {"B_\xd9\xa1", "B_\xd9\xa1"},
    };
    for (const auto& [name, stripped] : cases)
        EXPECT_EQ(StripNumericSuffix(name), stripped) << name;
}

TEST_F(PresetExchangeTest, AnExportedBankImportsBackIntoAnEmptyPresetsRoot)
{
    mFolder.Write("system/Norvane/Shared/images/quillset8_images/packs/Pads.png", "PNG bytes");
    mFolder.Write("sample.wav", std::string("RIFF\0data", 9));
    mHooked->mExports = {FileToExport{(mFolder.Path() / "sample.wav").string(), "Samples/sample.wav", ""}};
    PresetData factory = MakePreset("Lead", "Pads");
    factory.mId.mIsFactory = true;
    const std::vector<PresetData> presets = {factory, MakePreset("Bass", "Pads")};

    const std::string archive = (mFolder.Path() / "bank.zip").string();
    const ExportResult exported = mManager->Export(archive, presets);
    ASSERT_TRUE(exported.mOk) << exported.mMessage;

    ZipFile zip;
    {
        std::ifstream in(archive, std::ios::binary);
        ASSERT_TRUE(ZipFile::Read(zip, in));
    }
    ASSERT_EQ(zip.GetDirectory().size(), 3u);
    EXPECT_EQ(zip.GetDirectory()[0].mName, "Tarsel/User/Pads/Lead");
    EXPECT_EQ(zip.GetDirectory()[2].mName, "Pads.png");

    // A second installation: no presets, no image yet.
    fs::remove(mPacks + "/Pads.png");
    mHooked->mDestination = mFolder.Path() / "imported";
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(mManager->Import(archive, imported, failed));
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(imported.size(), 2u);
    // Entries come in name order.
    EXPECT_EQ(imported[0].mId.mName, "Bass");
    EXPECT_EQ(imported[1].mId.mName, "Lead");
    EXPECT_FALSE(imported[1].mId.mIsFactory);
    EXPECT_TRUE(imported[1].mId.mOriginalFactory);
    EXPECT_EQ(imported[1].mId.mOriginalPackName, "Pads");

    for (const char* name : {"Lead", "Bass"})
    {
        PresetData saved;
        ASSERT_TRUE(PresetData::ReadPresetFile(mRoot + "/Tarsel3/User/Pads/" + name, saved, 0)) << name;
        EXPECT_EQ(saved.mParamValues.at("Cutoff"), 0.75f);
        EXPECT_EQ(saved.mDataParamValues.at("Wave"), "square");
    }
    EXPECT_EQ(ReadFile(mPacks + "/Pads.png"), "PNG bytes");
    EXPECT_FALSE(fs::exists(mPacks + "/__Bank_Image"));
    EXPECT_EQ(ReadFile(mFolder.Path() / "imported/Samples/sample.wav"), std::string("RIFF\0data", 9));
    EXPECT_EQ(mBrowser->mListRefreshes, 1) << "one refresh after the whole list";
}

TEST_F(PresetExchangeTest, ExportFailuresAreReported)
{
    const std::string archive = (mFolder.Path() / "old.zip").string();
    mFolder.Write("old.zip", "stale");
    const ExportResult empty = mManager->Export(archive, {});
    EXPECT_FALSE(empty.mOk);
    EXPECT_EQ(empty.mMessage, "Cannot export an empty preset list");
    EXPECT_EQ(ReadFile(archive), "stale") << "a failed export keeps the file it would have replaced";

    // A folder that does not exist: nothing is written, and that is a failure.
    const ExportResult unwritable =
        mManager->Export((mFolder.Path() / "missing/folder/x.zip").string(), {MakePreset("A", "B")});
    EXPECT_FALSE(unwritable.mOk);

    const ExportResult twice =
        mManager->Export(archive, {MakePreset("Lead", "Pads"), MakePreset("Lead", "Pads")});
    EXPECT_TRUE(twice.mOk);
    EXPECT_TRUE(Logged("This file Tarsel/User/Pads/Lead is already in the ZipFile"));
    // The archive replaced the older file: said so, with its path.
    EXPECT_TRUE(Logged("This file is already existing, delete it before exporting: " + archive));
    EXPECT_NE(ReadFile(archive), "stale");
}

TEST_F(PresetExchangeTest, AnExportThatRunsOutOfSpaceLeavesNoPartialArchive)
{
    // A file size limit stands in for a full disk: writes past it fail as they do there.
    std::vector<PresetData> presets;
    for (int i = 0; i < 64; ++i)
        presets.push_back(MakePreset("Preset " + std::to_string(i) + std::string(200, 'x'), "Pads"));
    const std::string archive = mFolder.Write("exports/bank.zip", "older export");
    const std::string fresh = (mFolder.Path() / "exports/fresh.zip").string();
    ExportResult over;
    ExportResult created;
    {
        struct ::rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct ::rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        over = mManager->Export(archive, presets);
        created = mManager->Export(fresh, presets);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_FALSE(over.mOk);
    EXPECT_FALSE(created.mOk);
    EXPECT_EQ(ReadFile(archive), "older export");
    EXPECT_FALSE(fs::exists(fresh));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mFolder.Path() / "exports"))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the archive";
    // Special files are never replaced by an archive.
    EXPECT_FALSE(mManager->Export(mFolder.MakeFolder("exports/a folder"), presets).mOk);
    EXPECT_TRUE(fs::is_directory(mFolder.Path() / "exports/a folder"));
}

TEST_F(PresetExchangeTest, ImportedPresetsGetAFreeBankAndFreeNames)
{
    // "Pads_3" holds Lead already and "Pads_1" exists: the suffix is stripped, so the import goes to
    // Pads_2, and the second Lead, meeting the first there, becomes Lead_1.
    mBrowser->AddOrUpdatePreset(MakePreset("Lead", "Pads_3").mId, mRoot + "/x/Lead", 0, false);
    mBrowser->AddOrUpdatePreset(MakePreset("Other", "Pads_1").mId, mRoot + "/x/Other", 0, false);
    PresetData fromOtherBank = MakePreset("Lead", "Keys");
    std::vector<PresetData> presets = {MakePreset("Lead", "Pads_3"), fromOtherBank};
    mManager->AddPresetsToDataBase(presets, true);

    EXPECT_EQ(presets[0].mId.mBank, "Pads_2");
    EXPECT_EQ(presets[1].mId.mBank, "Pads_2");
    EXPECT_EQ(presets[0].mId.mName, "Lead");
    EXPECT_EQ(presets[1].mId.mName, "Lead_1");
    EXPECT_TRUE(fs::exists(mRoot + "/Tarsel3/User/Pads_2/Lead_1"));

    // Long banks keep 24 characters with their suffix.
    std::vector<PresetData> longBank = {MakePreset("Other", std::string(23, 'b'))};
    mBrowser->AddOrUpdatePreset(longBank[0].mId, "p", 0, false);
    mManager->AddPresetsToDataBase(longBank, true);
    EXPECT_EQ(longBank[0].mId.mBank, std::string(22, 'b') + "_1");
}

// A clock whose every reading spends a part's time: each part of an import does its first step and one more at most.
StepDeadline::Clock SpendingClock(long& readings)
{
    return [&readings] { return std::chrono::steady_clock::time_point{} + readings++ * StepDeadline::kMessageThreadPart * 2; };
}

// The free bank and the free names of an import are sought a candidate or two at a time in the message thread's
// parts (each candidate a query and a look at the disk): a bank whose "<bank>_<n>" are taken up to 20 and a name
// whose "<name>_<n>" are take parts of their own, where each search was one part whatever it tried. Many presets of
// one name each start after the last name given, never through the same taken names again.
TEST_F(PresetExchangeTest, FreeNamesAreSoughtAFewCandidatesAPartAndNeverThroughTheSameTakenNamesAgain)
{
    // "Pads" holds a Lead, and Pads_1 ... Pads_20 are banks; Lead_1 ... Lead_20 are names in another bank.
    mBrowser->AddOrUpdatePreset(MakePreset("Lead", "Pads").mId, mRoot + "/x/Lead", 0, false);
    for (int n = 1; n <= 20; ++n)
    {
        const std::string suffix = "_" + std::to_string(n);
        mBrowser->AddOrUpdatePreset(MakePreset("Other", "Pads" + suffix).mId, mRoot + "/x/Other" + suffix, 0, false);
        mBrowser->AddOrUpdatePreset(MakePreset("Lead" + suffix, "Keys").mId, mRoot + "/x/Lead" + suffix, 0, false);
    }
    ImportSaving saving;
    saving.mPresets = {MakePreset("Lead", "Pads"), MakePreset("Lead", "Pads"), MakePreset("Lead", "Pads")};
    long readings = 0;
    // The parts each step took: the bank chosen, then each preset named and made ready.
    std::vector<int> partsOf(4, 0);
    for (int parts = 0; saving.mPrepared < saving.mPresets.size(); ++parts)
    {
        ASSERT_LT(parts, 200) << "the import is never prepared";
        const std::size_t step = saving.mBankChosen ? saving.mPrepared + 1 : 0;
        StepDeadline deadline(SpendingClock(readings));
        mManager->PrepareImportedPart(saving, deadline);
        ++partsOf[step];
    }
    EXPECT_EQ(saving.mBank, "Pads_21");
    EXPECT_EQ(saving.mPresets[0].mId.mName, "Lead");
    EXPECT_EQ(saving.mPresets[1].mId.mName, "Lead_21");
    EXPECT_EQ(saving.mPresets[2].mId.mName, "Lead_22");
    EXPECT_GE(partsOf[0], 10) << "the bank's 22 candidates in few parts";
    EXPECT_GE(partsOf[2], 10) << "the second Lead's 21 candidates in few parts";
    EXPECT_LE(partsOf[3], 1) << "the third Lead went through the taken names again";
}

// A bank name is cut to its longest length between two characters: a cut inside one would leave a bank folder and
// an index row whose name is not text.
TEST_F(PresetExchangeTest, ALongBankNameIsCutBetweenTwoCharacters)
{
    const std::string archive = (mFolder.Path() / "long.zip").string();
    const std::string accent = "\xc3\xa9";
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("Lead", std::string(23, 'a') + accent + "z"))}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ASSERT_TRUE(PresetData::Import(archive, imported, failed, {}));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mBank, std::string(23, 'a')) << "the accent's two bytes go together";

    // A bank name taken already gets its suffix within the same length, cut the same way.
    const std::string bank = std::string(21, 'b') + accent;
    std::vector<PresetData> presets = {MakePreset("Other", bank)};
    mBrowser->AddOrUpdatePreset(presets[0].mId, "p", 0, false);
    mManager->AddPresetsToDataBase(presets, true);
    EXPECT_EQ(presets[0].mId.mBank, std::string(21, 'b') + "_1");
    EXPECT_TRUE(fs::exists(mRoot + "/Tarsel3/User/" + std::string(21, 'b') + "_1/Other"));
}

// A bank name keeps at most 24 bytes, cut between two characters; a blank the cut leaves at its end goes too, or the
// save would refuse the folder name.
TEST_F(PresetExchangeTest, ALongImportedBankIsCutBetweenCharactersAndNeverEndsInABlank)
{
    const std::string e = "\xc3\xa9"; // é
    std::string accented;
    for (int i = 0; i < 30; ++i)
        accented += e;
    struct Case
    {
        std::string bank;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {std::string(22, 'a') + e + "bcd", std::string(22, 'a') + e},
        {accented, accented.substr(0, 12 * e.size())},
        {"Analog Synth Collection 2024", "Analog Synth Collection"},
        {std::string(30, 'x'), std::string(24, 'x')},
    };
    for (const Case& c : cases)
    {
        const std::string archive = (mFolder.Path() / "bank.zip").string();
        WriteArchive(archive, {{"1", PresetEntry(MakePreset("Lead", c.bank))}});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        EXPECT_TRUE(PresetData::Import(archive, imported, failed, {})) << c.bank;
        ASSERT_EQ(imported.size(), 1u) << c.bank;
        EXPECT_EQ(imported[0].mId.mBank, c.stored) << c.bank;
        EXPECT_TRUE(failed.empty()) << c.bank;
    }

    // A free bank's suffix takes the place of whole characters too.
    std::vector<PresetData> presets = {MakePreset("Other", accented.substr(0, 12 * e.size()))};
    mBrowser->AddOrUpdatePreset(presets[0].mId, "p", 0, false);
    mManager->AddPresetsToDataBase(presets, true);
    EXPECT_EQ(presets[0].mId.mBank, accented.substr(0, 11 * e.size()) + "_1");
}

TEST_F(PresetExchangeTest, UnsafeNamesAndPathsFromAnArchiveAreRefused)
{
    const std::string archive = (mFolder.Path() / "evil.zip").string();
    PresetData traversal = MakePreset("../../../escape", "Pads");
    PresetData bankTraversal = MakePreset("Fine", "..");
    PresetData control = MakePreset("Bad\x01Name", "Pads");
    PresetData separator = MakePreset("Fine", "a\\b");
    PresetData blank = MakePreset("   ", "Pads");
    PresetData good = MakePreset("Good", std::string(30, 'x'));
    const std::vector<FileToImport> files = {
        {"/etc/absolute", "a"}, {"../outside", "b"}, {"Samples/../../outside", "c"}, {"Samples/ok.wav", "ok"}};
    WriteArchive(archive, {{"1", PresetEntry(traversal)},
                           {"2", PresetEntry(bankTraversal)},
                           {"3", PresetEntry(control)},
                           {"4", PresetEntry(separator)},
                           {"5", PresetEntry(blank)},
                           {"6", PresetEntry(good, files)}});

    mHooked->mDestination = mFolder.Path() / "dest";
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(PresetData::Import(archive, imported, failed,
                                   [&](PresetData&, std::vector<FileToImport>&) { return mHooked->mDestination; }));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mName, "Good");
    EXPECT_EQ(imported[0].mId.mBank, std::string(24, 'x'));
    EXPECT_EQ(failed.size(), 4u) << "the blank name is skipped silently";
    EXPECT_EQ(ReadFile(mFolder.Path() / "dest/Samples/ok.wav"), "ok");
    EXPECT_FALSE(fs::exists(mFolder.Path() / "outside"));
    EXPECT_FALSE(fs::exists(mFolder.Path() / "dest/outside"));

    // Without a destination folder no additional file is written at all.
    fs::remove_all(mFolder.Path() / "dest");
    imported.clear();
    failed.clear();
    EXPECT_TRUE(PresetData::Import(archive, imported, failed, {}));
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_FALSE(fs::exists(mFolder.Path() / "dest"));
}

TEST_F(PresetExchangeTest, ALinkInsideTheDestinationDoesNotLeadOutOfIt)
{
    const fs::path destination = mFolder.Path() / "dest";
    fs::create_directories(destination);
    fs::create_directory_symlink(mFolder.Path(), destination / "Samples");
    const std::string archive = (mFolder.Path() / "link.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("Good", "Pads"), {{"Samples/planted", "x"}})}});

    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    PresetData::Import(archive, imported, failed, [&](PresetData&, std::vector<FileToImport>&) { return destination; });
    EXPECT_FALSE(fs::exists(mFolder.Path() / "planted"));
}

TEST_F(PresetExchangeTest, DamagedArchivesAndEntries)
{
    std::vector<PresetData> imported = {MakePreset("Kept", "Mine")};
    std::vector<PresetDataId> failed;
    EXPECT_FALSE(mManager->Import((mFolder.Path() / "none.zip").string(), imported, failed));
    EXPECT_TRUE(Logged("can only import regular files : "));

    // A damaged archive is refused before anything is imported.
    const std::string archive = (mFolder.Path() / "damaged.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("A", "B"))}});
    std::string bytes = ReadFile(archive);
    bytes[40] ^= 0x55;
    std::ofstream(archive, std::ios::binary) << bytes;
    ImportReport report;
    EXPECT_FALSE(mManager->Import(archive, imported, failed, &report));
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_NE(report.mError.find("is a damaged archive"), std::string::npos) << report.mError;

    // A damaged entry fails the import, the other entries still come in, nothing is saved.
    WriteArchive(archive, {{"1", "22 serialization::archive 10 garbage"}, {"2", PresetEntry(MakePreset("A", "B"))}});
    EXPECT_FALSE(mManager->Import(archive, imported, failed));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[1].mId.mName, "A");
    EXPECT_TRUE(Logged("Couldn't import file: 1 With error : "));
    EXPECT_TRUE(mBrowser->mRows.empty());
}

} // namespace

namespace {

// A bank folder that is a link would put a saved or imported preset wherever it points, over a
// file of that name there; in a presets root several users share, another user's folder is not
// the user's to write in.
TEST_F(PresetExchangeTest, ASaveNeverGoesThroughALinkedBankFolderNorIntoAnotherUsersFolder)
{
    const std::string victim = mFolder.MakeFolder("victim");
    mFolder.Write("victim/P", "my file");
    const std::string user = mRoot + "/" + GetInstrumentName(2, true) + "/User";
    fs::create_directories(user);
    fs::create_directory_symlink(victim, user + "/K");
    EXPECT_FALSE(mManager->SavePresetFileAndUpdatePresetList(MakePreset("P", "K"), 0, true, false, TakenName::Refuse).mOk);
    EXPECT_EQ(ReadFile(victim + "/P"), "my file");
    EXPECT_TRUE(Logged("is a symbolic link, which is never followed there"));
    EXPECT_TRUE(mBrowser->mRows.empty());

    fs::remove(user + "/K");
    ASSERT_EQ(::chmod(mRoot.c_str(), 0777), 0);
    fs::create_directories(user + "/Theirs");
    {
        const Norvane::ScopedTrustedOwnersForTesting stranger({::geteuid() + 1000});
        EXPECT_FALSE(mManager->SavePresetFileAndUpdatePresetList(MakePreset("P", "Theirs"), 0, true, false, TakenName::Refuse).mOk);
    }
    EXPECT_TRUE(fs::is_empty(user + "/Theirs"));
    EXPECT_TRUE(mManager->SavePresetFileAndUpdatePresetList(MakePreset("P", "Mine"), 0, true, false, TakenName::Refuse).mOk)
        << "the user's own folders of a shared root are the user's";
}

} // namespace

// An import asked to stop (the console's instance is going) ends at its next step: before the
// archive is unpacked, or between two entries. Nothing it read comes back, and the report says it
// was stopped rather than that the archive was bad. The additional files it wrote go with it: what
// it created (files and folders) is removed, and the user's files stay.
TEST_F(PresetExchangeTest, AnImportAskedToStopEndsBetweenEntriesAndGivesNothingBack)
{
    const std::string archive = (mFolder.Path() / "three.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", "Pads"),
                                             {{"Samples/one.wav", "1"}, {"Samples/Loops/new.wav", "new"}})},
                           {"2", PresetEntry(MakePreset("Two", "Pads"), {{"Samples/two.wav", "2"}})},
                           {"3", PresetEntry(MakePreset("Three", "Pads"), {{"Samples/three.wav", "3"}})}});
    const fs::path destination = mFolder.Path() / "dest";
    const std::string mine("the user's \0mine", 16);
    struct Case
    {
        const char* what;
        // The stop request answered yes from this question on (the first is asked before unpacking).
        int stopAt;
    };
    const Case cases[] = {
        {"before the archive is unpacked", 1},
        {"after the first entry", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        fs::create_directories(destination / "Samples");
        std::ofstream(destination / "Samples/mine.wav", std::ios::binary) << mine;
        std::vector<PresetData> imported{MakePreset("Kept", "Mine")};
        std::vector<PresetDataId> failed;
        ImportReport report;
        int asked = 0;
        bool hooked = false;
        EXPECT_FALSE(PresetData::Import(
            archive, imported, failed,
            [&](PresetData&, std::vector<FileToImport>&) {
                hooked = true;
                return destination;
            },
            &report, [&] {
                // The first entry's files are in place when the stop comes after it.
                if (hooked && asked + 1 == c.stopAt)
                {
                    EXPECT_EQ(ReadFile(destination / "Samples/one.wav"), "1");
                    EXPECT_EQ(ReadFile(destination / "Samples/Loops/new.wav"), "new");
                }
                return ++asked >= c.stopAt;
            }));
        EXPECT_EQ(asked, c.stopAt);
        EXPECT_EQ(hooked, c.stopAt > 1);
        ASSERT_EQ(imported.size(), 1u);
        EXPECT_EQ(imported[0].mId.mName, "Kept");
        EXPECT_EQ(report.mError, "the import of " + archive + " was stopped");
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(destination / "Samples"))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"mine.wav"}));
        EXPECT_EQ(ReadFile(destination / "Samples/mine.wav"), mine);
    }
    // Never asked to stop, it reads all three; the files it brought stay beside the user's.
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    EXPECT_TRUE(PresetData::Import(
        archive, imported, failed, [&](PresetData&, std::vector<FileToImport>&) { return destination; }, nullptr,
        [] { return false; }));
    EXPECT_EQ(imported.size(), 3u);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(destination / "Samples"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Loops", "mine.wav", "one.wav", "three.wav", "two.wav"}));
    EXPECT_EQ(ReadFile(destination / "Samples/one.wav"), "1");
    EXPECT_EQ(ReadFile(destination / "Samples/mine.wav"), mine);
}

// Through the manager's own import: an archive none of whose presets is saved (here each one's
// name is refused) leaves none of its files, and one whose presets are saved keeps them.
TEST_F(PresetExchangeTest, TheFilesOfAnImportThatSavesNothingAreTakenBack)
{
    const fs::path destination = mFolder.Path() / "dest";
    fs::create_directories(destination / "Samples");
    std::ofstream(destination / "Samples/mine.wav", std::ios::binary) << "user's kick";
    mHooked->mDestination = destination;
    const std::string archive = (mFolder.Path() / "pads.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("Pad", "Pads"),
                                             {{"Samples/kick.wav", "their kick"}, {"Samples/New/pad.wav", "pad"}})}});

    // A file where the instrument's presets folder belongs: no preset can be saved, so nothing of
    // the archive stays.
    const std::string presets = mRoot + "/" + GetInstrumentName(2, true);
    mFolder.Write("Presets/" + GetInstrumentName(2, true), "not a folder");
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ImportReport report;
    mManager->Import(archive, imported, failed, &report);
    ASSERT_TRUE(fs::remove(presets));
    EXPECT_TRUE(report.mImported.empty()) << report.Describe();
    // Refused where it is saved: the presets folder is no folder.
    EXPECT_EQ(report.mRefused, (std::vector<std::string>{"Pads/Pad: could not be saved"})) << report.Describe();
    EXPECT_EQ(ReadFile(destination / "Samples/mine.wav"), "user's kick");
    EXPECT_FALSE(fs::exists(destination / "Samples/kick.wav"));
    EXPECT_FALSE(fs::exists(destination / "Samples/New"));

    // The user's kick holding the archive's very bytes (the bank imported before) is the file the
    // preset needs: the import goes through and the kick stays the user's file.
    std::ofstream(destination / "Samples/kick.wav", std::ios::binary | std::ios::trunc) << "their kick";
    const auto inode = [&] {
        struct stat status
        {
        };
        return ::stat((destination / "Samples/kick.wav").c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto kick = inode();
    imported.clear();
    ImportReport saved;
    EXPECT_TRUE(mManager->Import(archive, imported, failed, &saved));
    EXPECT_EQ(saved.mImported, (std::vector<std::string>{"Pads/Pad"})) << saved.Describe();
    EXPECT_EQ(ReadFile(destination / "Samples/kick.wav"), "their kick");
    EXPECT_EQ(inode(), kick) << "the user's file is not written over";
    EXPECT_EQ(ReadFile(destination / "Samples/New/pad.wav"), "pad");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(destination / "Samples"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"New", "kick.wav", "mine.wav"})) << "nothing of the user's is left aside";
}

// The additional files of an import that saved nothing are taken back beside the message thread
// (SettleImportedFiles, on the import's worker; a removal may wait for the disk), stopping between
// files when asked; what is left the message thread's settling takes back a file or two a part,
// where it was one part for any number of files. The folders the import made go with the last.
TEST_F(PresetExchangeTest, TheFilesOfAnImportThatSavedNothingAreTakenBackOnTheWorkerOrAFewAPart)
{
    const fs::path destination = mFolder.Path() / "dest";
    const auto left = [&] {
        std::size_t count = 0;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(destination, error); !error && it != fs::end(it); ++it)
            count += it->is_regular_file() ? 1 : 0;
        return count;
    };
    ImportSaving saving;
    for (int i = 0; i < 12; ++i)
    {
        std::string error;
        ASSERT_TRUE(saving.mReport.mFiles.Write(destination.string(), "Samples/s" + std::to_string(i) + ".wav", "x",
                                                error))
            << error;
    }
    ASSERT_EQ(left(), 12u);
    // Nothing of it was saved (it held no preset that could be); the worker is asked to stop after four files.
    int asked = 0;
    IPresetManager::SettleImportedFiles(saving, [&asked] { return ++asked >= 4; });
    EXPECT_EQ(left(), 8u);
    long readings = 0;
    int parts = 0;
    while (!saving.mSettled)
    {
        ASSERT_LT(++parts, 100) << "the import never settles";
        const std::size_t before = left();
        StepDeadline deadline(SpendingClock(readings));
        mManager->SettleImportedPart(saving, deadline);
        EXPECT_LE(before - left(), 2u) << "part " << parts;
    }
    EXPECT_GE(parts, 4);
    EXPECT_FALSE(fs::exists(destination)) << "the folders the import made stay";
}

// An import that saves presets keeps the files it wrote, and only those: a file of the user's at
// the place of one of a preset's files refuses that preset (with its other files) and stays byte
// for byte; the archive's other presets come in. Before, the user's file was replaced and its copy
// kept aside removed once the import succeeded.
TEST_F(PresetExchangeTest, AnImportThatSavesPresetsNeverReplacesAFileOfTheUsersAtTheDestination)
{
    const fs::path destination = mFolder.Path() / "dest";
    fs::create_directories(destination / "Samples");
    const std::string kick("the user's \0kick", 16);
    std::ofstream(destination / "Samples/kick.wav", std::ios::binary) << kick;
    mHooked->mDestination = destination;
    const std::string archive = (mFolder.Path() / "pads.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("Pad", "Pads"),
                                             {{"Samples/New/pad.wav", "pad"}, {"Samples/kick.wav", "their kick"}})},
                           {"2", PresetEntry(MakePreset("Lead", "Pads"), {{"Samples/lead.wav", "lead"}})}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ImportReport report;
    EXPECT_TRUE(mManager->Import(archive, imported, failed, &report));
    EXPECT_EQ(report.mImported, (std::vector<std::string>{"Pads/Lead"})) << report.Describe();
    EXPECT_EQ(report.mRefused, (std::vector<std::string>{"Pads/Pad: its additional files could not be written"}));
    EXPECT_TRUE(Logged("Couldn't import additional file: Samples/kick.wav : " + (destination / "Samples/kick.wav").string() +
                       " is a file of the user's with other content, which an import never replaces"));
    EXPECT_EQ(ReadFile(destination / "Samples/kick.wav"), kick);
    EXPECT_EQ(ReadFile(destination / "Samples/lead.wav"), "lead");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(destination / "Samples"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"kick.wav", "lead.wav"})) << "the refused preset's files are gone";
}

// What an import finds at the place of a file or of one of its folders is never replaced, moved,
// followed nor removed, and a file put in place of an imported one is not taken back with it.
TEST(ImportedFiles, WhatIsAtAFilesPlaceIsNeverReplacedFollowedNorTakenBack)
{
    ::TestSupport::TempFolder folder;
    const fs::path destination = folder.Path() / "dest";
    const std::string decoy = folder.Write("outside/notes.txt", "my notes");
    const fs::path outside = fs::path(decoy).parent_path();
    const fs::path file = destination / "Samples/kick.wav";
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        // Written (the file there holds the content afterwards) or refused with this reason.
        const char* refusal;
        bool strangersFolder = false;
    };
    const Case cases[] = {
        {"nothing", [] {}, nullptr},
        {"the user's file with these very bytes", [&] { std::ofstream(file, std::ios::binary) << "kick"; }, nullptr},
        {"the user's file with other bytes", [&] { std::ofstream(file, std::ios::binary) << "mine"; },
         "is a file of the user's with other content"},
        {"a link to a file elsewhere", [&] { fs::create_symlink(decoy, file); }, "is a symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "is not a regular file"},
        {"a link in place of its folder",
         [&] {
             fs::remove(destination / "Samples");
             fs::create_directory_symlink(outside, destination / "Samples");
         },
         "is a symbolic link"},
        {"another user's folder in a shared destination", [] {}, "belongs to another user", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        fs::create_directories(destination / "Samples");
        c.plant();
        const auto kept = [&] {
            std::error_code ignored;
            const fs::file_status status = fs::symlink_status(file, ignored);
            return std::make_pair(status.type(), fs::is_regular_file(status) ? ReadFile(file) : std::string());
        };
        const auto before = kept();
        std::string error;
        bool written = false;
        {
            ImportedFiles files;
            if (c.strangersFolder)
            {
                ASSERT_EQ(::chmod(destination.c_str(), 0777), 0);
                const Norvane::ScopedTrustedOwnersForTesting stranger({::geteuid() + 1000});
                written = files.Write(destination.string(), "Samples/kick.wav", "kick", error);
            }
            else
                written = files.Write(destination.string(), "Samples/kick.wav", "kick", error);
            EXPECT_EQ(written, c.refusal == nullptr) << error;
            if (c.refusal != nullptr)
            {
                EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
                EXPECT_TRUE(files.IsEmpty());
            }
            files.Keep();
        }
        if (c.refusal == nullptr)
        {
            EXPECT_EQ(ReadFile(file), "kick");
        }
        else
        {
            EXPECT_EQ(kept(), before) << "what was there stays as it was";
        }
        EXPECT_EQ(ReadFile(decoy), "my notes");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1) << "nothing was made beside the decoy";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(destination))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"Samples"}) << "nothing was kept aside";
    }

    // Taken back, an import removes the files and folders it made, but not a file put in place of
    // one of them since, nor the folder holding it.
    fs::remove_all(destination);
    fs::create_directories(destination);
    ImportedFiles files;
    std::string error;
    ASSERT_TRUE(files.Write(destination.string(), "Samples/New/pad.wav", "pad", error)) << error;
    ASSERT_TRUE(files.Write(destination.string(), "Samples/New/pad.wav", "pad, again", error)) << error;
    ASSERT_TRUE(files.Write(destination.string(), "Other/lead.wav", "lead", error)) << error;
    fs::remove(destination / "Other/lead.wav");
    std::ofstream(destination / "Other/lead.wav", std::ios::binary) << "the user's lead";
    files.Discard();
    EXPECT_FALSE(fs::exists(destination / "Samples"));
    EXPECT_EQ(ReadFile(destination / "Other/lead.wav"), "the user's lead");

    // A destination the import made goes too once nothing is left in it.
    const fs::path fresh = folder.Path() / "fresh";
    ImportedFiles into;
    ASSERT_TRUE(into.Write(fresh.string(), "Samples/pad.wav", "pad", error)) << error;
    into.Discard();
    EXPECT_FALSE(fs::exists(fresh));
}

namespace {

// A bank picture as an export writes it: the picture's bytes among the entry's additional files.
std::string PictureEntry(const std::string& bytes)
{
    std::ostringstream out;
    WriteFilesToImport(out, {FileToImport{"Pads.png", bytes}});
    return out.str();
}

// The names in the bank images folder, but for those a test planted.
std::set<std::string> PictureFolderNames(const std::string& packs, const std::set<std::string>& planted = {})
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(packs))
        if (const std::string name = entry.path().filename().string(); !planted.count(name))
            names.insert(name);
    return names;
}

} // namespace

// The picture of an import that saved nothing (a damaged entry, presets all refused, a stop) is
// gone with it; before, it waited under one fixed name for the next import of any archive, which
// then installed it as its own bank's picture over the one there.
TEST_F(PresetExchangeTest, APictureOfAnImportThatSavedNothingIsNeverLeftForTheNextImport)
{
    PresetData otherInstrument = MakePreset("Lead", "Pads");
    otherInstrument.mId.mInstrument = 999;
    struct Case
    {
        const char* what;
        std::string presetEntry;
        // Read as the console reads, asked to stop after the picture; otherwise the manager's import.
        bool stopAfterPicture;
    };
    const Case cases[] = {
        {"a damaged entry", "22 serialization::archive 10 garbage", false},
        {"presets of another instrument only", PresetEntry(otherInstrument), false},
        {"an import stopped after its picture", PresetEntry(MakePreset("Lead", "Pads")), true},
    };
    mFolder.Write("system/Norvane/Shared/images/quillset8_images/packs/Keys.png", "my picture");
    const std::string fresh = (mFolder.Path() / "keys.zip").string();
    int next = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string archive = (mFolder.Path() / "pads.zip").string();
        WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")}, {"Tarsel/User/Pads/Lead", c.presetEntry}});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        if (c.stopAfterPicture)
        {
            int asked = 0;
            EXPECT_FALSE(PresetData::Import(archive, imported, failed, {}, &report, [&] { return ++asked > 2; }));
            EXPECT_EQ(report.mError, "the import of " + archive + " was stopped");
        }
        else
        {
            mManager->Import(archive, imported, failed, &report);
            EXPECT_FALSE(report.ImportedAny()) << report.Describe();
        }
        // Nothing of it is left, not even while its report is still held.
        EXPECT_EQ(PictureFolderNames(mPacks), std::set<std::string>{"Keys.png"});

        // The next import, of a bank that has a picture of its own and brings none.
        const std::string name = "Fresh" + std::to_string(next++);
        WriteArchive(fresh, {{"Tarsel/User/Keys/" + name, PresetEntry(MakePreset(name, "Keys"))}});
        ImportReport freshReport;
        std::vector<PresetData> freshPresets;
        ASSERT_TRUE(mManager->Import(fresh, freshPresets, failed, &freshReport)) << freshReport.Describe();
        EXPECT_EQ(freshReport.mImported, std::vector<std::string>{"Keys/" + name});
        EXPECT_EQ(ReadFile(mPacks + "/Keys.png"), "my picture");
        EXPECT_EQ(PictureFolderNames(mPacks), std::set<std::string>{"Keys.png"});
    }
}

// The picture becomes "<bank>.png" of the bank the import saved into, in one rename inside the
// bank images folder. A link is never written through or moved, whether planted at the picture's
// name, at the fixed name earlier versions used or at the scratch names the import will try; a
// picture of the user's own for that bank is the bank's picture imported again and is replaced.
TEST_F(PresetExchangeTest, TheImportedPictureNeverGoesThroughALinkNorOverAnythingButTheBanksOwnPicture)
{
    const std::string decoy = mFolder.Write("outside/notes.txt", "my notes");
    const fs::path picture = fs::path(mPacks) / "Pads.png";
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        // What Pads.png holds afterwards; empty when it is not a file.
        std::string installed;
        const char* refusal;
    };
    const Case cases[] = {
        {"nothing", [] {}, "their picture", nullptr},
        {"the bank's older picture", [&] { mFolder.Write("system/Norvane/Shared/images/quillset8_images/packs/Pads.png", "old"); },
         "their picture", nullptr},
        {"a link to a file elsewhere", [&] { fs::create_symlink(decoy, picture); }, "", "is a symbolic link"},
        {"a dangling link", [&] { fs::create_symlink(decoy + "-gone", picture); }, "", "is a symbolic link"},
        {"a folder", [&] { fs::create_directory(picture); }, "", "is not a regular file"},
    };
    int next = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(mPacks))
            fs::remove_all(entry.path());
        c.plant();
        // The fixed name of earlier versions, and the next scratch names of this process.
        fs::create_symlink(decoy, fs::path(mPacks) / "__Bank_Image");
        std::set<std::string> planted{"__Bank_Image"};
        const std::string taken = Norvane::TemporaryFileName(BankImagePathComponent);
        const std::string stem = taken.substr(0, taken.rfind('-') + 1);
        const int counter = std::stoi(taken.substr(taken.rfind('-') + 1));
        for (int k = 1; k <= 3; ++k)
        {
            const std::string name = stem + std::to_string(counter + k);
            fs::create_symlink(decoy + "-planted" + std::to_string(k), fs::path(mPacks) / name);
            planted.insert(name);
        }

        const std::string name = "New" + std::to_string(next++);
        const std::string archive = (mFolder.Path() / "pads.zip").string();
        WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")},
                               {"Tarsel/User/Pads/" + name, PresetEntry(MakePreset(name, "Pads"))}});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        ASSERT_TRUE(mManager->Import(archive, imported, failed, &report)) << report.Describe();
        EXPECT_EQ(report.mImported, std::vector<std::string>{"Pads/" + name});

        if (c.refusal == nullptr)
        {
            EXPECT_TRUE(report.mRefused.empty()) << report.Describe();
            EXPECT_EQ(ReadFile(picture), c.installed);
        }
        else
        {
            ASSERT_EQ(report.mRefused.size(), 1u) << report.Describe();
            EXPECT_NE(report.mRefused[0].find(std::string("Pads.png ") + c.refusal), std::string::npos)
                << report.mRefused[0];
            EXPECT_TRUE(Logged("could not rename bank png file to Pads.png ")) << c.what;
            EXPECT_TRUE(fs::is_symlink(picture) || fs::is_directory(fs::symlink_status(picture)));
        }
        EXPECT_EQ(ReadFile(decoy), "my notes");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(decoy).parent_path()), {}), 1)
            << "nothing was made beside the link's target";
        for (const std::string& link : planted)
            EXPECT_TRUE(fs::is_symlink(fs::path(mPacks) / link)) << link;
        EXPECT_EQ(PictureFolderNames(mPacks, planted), std::set<std::string>{"Pads.png"});
    }
}

// Earlier versions kept an imported picture under one fixed name of the bank images folder and
// could leave it there. The next import of a picture removes it when it is the user's own file; a
// link there (and its target) or a folder stays.
TEST_F(PresetExchangeTest, ThePictureAnEarlierVersionLeftIsRemovedByTheNextImportWhenItIsTheUsersFile)
{
    const fs::path left = fs::path(mPacks) / "__Bank_Image";
    const std::string decoy = mFolder.Write("outside/notes.txt", "my notes");
    const struct
    {
        const char* what;
        std::function<void()> plant;
        bool stays;
        const char* reason;
    } cases[] = {
        {"the user's file", [&] { std::ofstream(left, std::ios::binary) << "old picture"; }, false, ""},
        {"a link", [&] { fs::create_symlink(decoy, left); }, true, "is a symbolic link"},
        {"a folder", [&] { fs::create_directories(left / "inside"); }, true, "is not a regular file"},
    };
    int next = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(mPacks))
            fs::remove_all(entry.path());
        c.plant();
        const std::string archive = (mFolder.Path() / "pads.zip").string();
        const std::string name = "New" + std::to_string(next++);
        WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")},
                               {"Tarsel/User/Pads/" + name, PresetEntry(MakePreset(name, "Pads"))}});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        ASSERT_TRUE(mManager->Import(archive, imported, failed, &report)) << report.Describe();
        EXPECT_EQ(ReadFile(fs::path(mPacks) / "Pads.png"), "their picture");
        EXPECT_EQ(fs::exists(fs::symlink_status(left)), c.stays);
        if (c.stays)
        {
            EXPECT_TRUE(Logged("The bank picture left by an earlier version, ") && Logged("/__Bank_Image " + std::string(c.reason)));
        }
        EXPECT_EQ(ReadFile(decoy), "my notes");
    }
}

// In a bank images folder several users share, another user's picture of the bank is theirs: the
// import's picture is refused there with the reason, their file stays byte for byte and nothing of
// the import is left beside it, while the user's own picture in the same folder is replaced.
TEST_F(PresetExchangeTest, AnImportedPictureNeverReplacesAnotherUsersPictureInASharedFolder)
{
    ASSERT_EQ(::chmod(mPacks.c_str(), 0777), 0);
    const fs::path picture = fs::path(mPacks) / "Pads.png";
    const std::string theirs("another user's \0picture", 24);
    const struct
    {
        const char* what;
        bool foreign;
    } cases[] = {
        {"the user's own picture", false},
        {"another user's picture", true},
    };
    int next = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(mPacks))
            fs::remove_all(entry.path());
        std::ofstream(picture, std::ios::binary) << theirs;
        const std::string name = "New" + std::to_string(next++);
        const std::string archive = (mFolder.Path() / "pads.zip").string();
        WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")},
                               {"Tarsel/User/Pads/" + name, PresetEntry(MakePreset(name, "Pads"))}});
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        {
            // Only the planted picture counts as a stranger's: the import's own scratch file is the user's.
            const Norvane::ScopedForeignFilesForTesting stranger(c.foreign ? std::vector<std::string>{picture.string()}
                                                                           : std::vector<std::string>{});
            ASSERT_TRUE(mManager->Import(archive, imported, failed, &report)) << report.Describe();
        }
        EXPECT_EQ(report.mImported, std::vector<std::string>{"Pads/" + name}) << "the preset is imported either way";
        if (c.foreign)
        {
            ASSERT_EQ(report.mRefused.size(), 1u) << report.Describe();
            EXPECT_NE(report.mRefused[0].find("Pads.png belongs to another user"), std::string::npos)
                << report.mRefused[0];
            EXPECT_TRUE(Logged("could not rename bank png file to Pads.png "));
            EXPECT_EQ(ReadFile(picture), theirs);
        }
        else
        {
            EXPECT_TRUE(report.mRefused.empty()) << report.Describe();
            EXPECT_EQ(ReadFile(picture), "their picture");
        }
        EXPECT_EQ(PictureFolderNames(mPacks), std::set<std::string>{"Pads.png"}) << "no scratch file is left";
    }
}

namespace {

// A process number no process has now: a child's, once it has ended and been waited for.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

// The scratch pictures of imports a crash ended (".__Bank_Image.tmp-<process>-<n>") go at the next
// picture write: those whose process is gone, and those older than a day (the number may have been
// used again since). A live writer's scratch file stays, as do a link of that name (and its
// target), another user's file in a shared folder, and the user's files of similar names.
TEST_F(PresetExchangeTest, ScratchPicturesOfCrashedImportsGoAtTheNextPictureWriteAndNothingElse)
{
    ASSERT_EQ(::chmod(mPacks.c_str(), 0777), 0);
    const std::string decoy = mFolder.Write("outside/notes.txt", "my notes");
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string scratch = "." + std::string(BankImagePathComponent) + ".tmp-";
    const fs::path packs(mPacks);
    struct Planted
    {
        std::string name;
        bool goes;
        std::function<void(const fs::path&)> make = [](const fs::path& at) {
            std::ofstream(at, std::ios::binary) << "left";
        };
    };
    const auto aged = [](const fs::path& at) {
        std::ofstream(at, std::ios::binary) << "left";
        fs::last_write_time(at, fs::file_time_type::clock::now() - std::chrono::hours(30));
    };
    const std::vector<Planted> planted = {
        {scratch + ended + "-3", true},
        {scratch + self + "-900001", true, aged},
        {scratch + self + "-900002", false},
        {scratch + ended + "-4", false, [&](const fs::path& at) { fs::create_symlink(decoy, at); }},
        {scratch + ended + "-5", false},
        {scratch + "notes", false},
        {scratch + ended + "-x", false},
        {scratch.substr(1) + ended + "-6", false},
        {".Keys.png.tmp-" + ended + "-7", false},
    };
    for (const Planted& p : planted)
        p.make(packs / p.name);
    // The fifth is a stranger's leftover.
    const Norvane::ScopedForeignFilesForTesting stranger({(packs / planted[4].name).string()});

    const std::string archive = (mFolder.Path() / "pads.zip").string();
    WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")},
                           {"Tarsel/User/Pads/New", PresetEntry(MakePreset("New", "Pads"))}});
    std::vector<PresetData> imported;
    std::vector<PresetDataId> failed;
    ImportReport report;
    ASSERT_TRUE(mManager->Import(archive, imported, failed, &report)) << report.Describe();
    EXPECT_TRUE(report.mRefused.empty()) << report.Describe();
    EXPECT_EQ(ReadFile(packs / "Pads.png"), "their picture");

    std::set<std::string> left{"Pads.png"};
    for (const Planted& p : planted)
    {
        EXPECT_EQ(fs::exists(fs::symlink_status(packs / p.name)), !p.goes) << p.name;
        if (!p.goes)
            left.insert(p.name);
    }
    EXPECT_EQ(PictureFolderNames(mPacks), left);
    EXPECT_EQ(ReadFile(decoy), "my notes");
    EXPECT_EQ(ReadFile(packs / planted[5].name), "left");
}

// A large archive is read an entry at a time, each entry's bytes a block of 64 KB at a time, each
// block followed by the stop question, so that a stop (the instance or the editor going) ends even
// the reading of an entry of hundreds of megabytes at once. Stopped anywhere, nothing of it is
// written: no additional file, no bank picture, no preset.
TEST_F(PresetExchangeTest, AStopEndsTheReadingOfALargeArchivePartWayAndNothingOfItIsWritten)
{
    const std::string archive = (mFolder.Path() / "large.zip").string();
    WriteArchive(archive, {{"Pads.png", PictureEntry("their picture")},
                           {"Tarsel/User/Pads/Big", PresetEntry(MakePreset("Big", "Pads"),
                                                                {{"Samples/big.wav", std::string(3u << 20, 'w')}})}});
    const fs::path destination = mFolder.Path() / "dest";
    const PresetData::ImportHook hook = [&](PresetData&, std::vector<FileToImport>&) { return destination; };
    std::size_t bigSize = 0;
    {
        ZipFile zip;
        std::ifstream in(archive, std::ios::binary);
        ASSERT_TRUE(ZipFile::Read(zip, in));
        bigSize = zip.GetEntries().at("Tarsel/User/Pads/Big").size();
    }

    int asked = 0;
    {
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        ASSERT_TRUE(PresetData::Import(archive, imported, failed, hook, &report, [&] { return ++asked < 0; }));
        ASSERT_EQ(imported.size(), 1u);
    }
    // Once the directory is read, once before each entry, and between two blocks of the large one.
    const std::size_t blocks = (bigSize + (64u << 10) - 1) / (64u << 10);
    EXPECT_EQ(asked, static_cast<int>(1 + 2 + blocks - 1));
    fs::remove_all(destination);

    const struct
    {
        const char* what;
        int stopAt;
    } cases[] = {{"before the large entry, its picture read", 3}, {"while the large entry is read", 30}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        int question = 0;
        EXPECT_FALSE(
            PresetData::Import(archive, imported, failed, hook, &report, [&] { return ++question >= c.stopAt; }));
        EXPECT_EQ(question, c.stopAt) << "it ends at the question it was stopped by";
        EXPECT_EQ(report.mError, "the import of " + archive + " was stopped");
        EXPECT_TRUE(imported.empty());
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_TRUE(fs::is_empty(mPacks));
    }
}

// The archive is read from its file as the import goes, so another process may cut it short or
// change it meanwhile (here as the first preset's files arrive): the import fails saying so, nothing
// of it is saved, and the files the first preset brought are taken back.
TEST_F(PresetExchangeTest, AnArchiveCutShortOrChangedWhileItIsImportedFailsTheImportWithItsReason)
{
    const fs::path destination = mFolder.Path() / "dest";
    mHooked->mDestination = destination;
    const std::string archive = (mFolder.Path() / "two.zip").string();
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> said;
    } cases[] = {
        {"cut short", [&] { fs::resize_file(archive, 100); },
         {archive + " could not be read whole: ", "it ends at byte 100, short of the "}},
        {"a byte of the second preset changed",
         [&] {
             std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
             file.seekg(0, std::ios::end);
             // The last byte of "2", its local header and name first, before the directory.
             const auto end = static_cast<std::streamoff>(file.tellg()) - 22 - 2 * 47;
             file.seekp(end - 1);
             file.put('!');
         },
         {archive + " is a damaged archive: ", "the CRC of 2 does not match its bytes"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", "Pads"), {{"Samples/one.wav", "1"}})},
                               {"2", PresetEntry(MakePreset("Two", "Pads"), {{"Samples/two.wav", "2"}})}});
        int handed = 0;
        mHooked->mOnImportedFiles = [&] {
            if (++handed == 1)
                c.change();
        };
        std::vector<PresetData> imported{MakePreset("Kept", "Mine")};
        std::vector<PresetDataId> failed;
        ImportReport report;
        EXPECT_FALSE(mManager->Import(archive, imported, failed, &report));
        EXPECT_EQ(handed, 1);
        for (const std::string& text : c.said)
            EXPECT_NE(report.mError.find(text), std::string::npos) << report.mError;
        ASSERT_EQ(imported.size(), 1u);
        EXPECT_EQ(imported[0].mId.mName, "Kept");
        EXPECT_TRUE(report.mImported.empty());
        EXPECT_TRUE(mBrowser->mRows.empty());
        EXPECT_FALSE(fs::exists(destination / "Samples/one.wav"));
    }
}

// A large entry that cannot be an archive of ours (here 1 MB of text) is refused from its first
// bytes: the import says of it what a read of the whole says, and the rest of it is never read, so
// that a file cut short behind those first bytes changes nothing. A large preset imports whole.
TEST_F(PresetExchangeTest, ALargeEntryThatCannotBeAPresetIsRefusedFromItsFirstBytesAlone)
{
    const std::string archive = (mFolder.Path() / "large.zip").string();
    const std::string good = "Tarsel/User/Pads/Good";
    const std::string huge = "Tarsel/User/Pads/Huge";
    WriteArchive(archive, {{good, PresetEntry(MakePreset("Good", "Pads"), {{"Samples/big.wav", std::string(1u << 20, 'w')}})},
                           {huge, std::string(1u << 20, 'x')}});
    std::size_t goodSize = 0;
    {
        ZipFile zip;
        std::ifstream in(archive, std::ios::binary);
        ASSERT_TRUE(ZipFile::Read(zip, in));
        goodSize = zip.GetEntries().at(good).size();
    }
    // Local headers without extra fields: "Good" first, then "Huge".
    const std::size_t hugeBytes = 30 + good.size() + goodSize + 30 + huge.size();
    const fs::path destination = mFolder.Path() / "dest";
    const struct
    {
        const char* what;
        std::uintmax_t cutTo;
    } cases[] = {{"whole", 0}, {"cut short after the first bytes of the large entry", hugeBytes + 4096}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        std::vector<PresetData> imported;
        std::vector<PresetDataId> failed;
        ImportReport report;
        const bool read = PresetData::Import(
            archive, imported, failed,
            [&](PresetData&, std::vector<FileToImport>&) {
                if (c.cutTo != 0)
                    fs::resize_file(archive, c.cutTo);
                return destination;
            },
            &report);
        EXPECT_FALSE(read);
        EXPECT_EQ(report.mError, archive + " holds entries that cannot be read");
        EXPECT_EQ(report.mRefused, (std::vector<std::string>{huge + ": not a preset that can be read"}));
        ASSERT_EQ(imported.size(), 1u) << "the other entries still come in";
        EXPECT_EQ(imported[0].mId.mName, "Good");
    }
}

// The editor or the instance going while its import reads the archive destroys the import job:
// the destruction stops and joins the reader (held here in the middle of the archive, let go as
// the job goes) and never waits for the message thread. Nothing of that import is saved or
// reported afterwards, its additional files go, and the user's file beside them stays.
TEST_F(PresetExchangeTest, AnImportJobDestroyedMidImportStopsAndLeavesNothing)
{
    const fs::path destination = mFolder.Path() / "dest";
    fs::create_directories(destination / "Samples");
    const std::string mine("the user's \0mine", 16);
    std::ofstream(destination / "Samples/mine.wav", std::ios::binary) << mine;
    mHooked->mDestination = destination;
    const std::string archive = (mFolder.Path() / "three.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", "Pads"), {{"Samples/one.wav", "1"}})},
                           {"2", PresetEntry(MakePreset("Two", "Pads"), {{"Samples/two.wav", "2"}})},
                           {"3", PresetEntry(MakePreset("Three", "Pads"), {{"Samples/three.wav", "3"}})}});

    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    mHooked->mOnImportedFiles = [&] {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    int progressed = 0;
    int finished = 0;
    auto job = std::make_unique<PresetImportJob>(
        *mManager, archive, [&](std::size_t, std::size_t) { ++progressed; }, [&](ImportSaving&) { ++finished; });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
        released = true;
        changed.notify_all();
    }
    job.reset();
    // What the reader posted before it stopped finds no job.
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
    EXPECT_EQ(progressed, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(mBrowser->mRows.empty());
    EXPECT_FALSE(fs::exists(fs::path(mRoot) / GetInstrumentName(2, true) / "User/Pads"));
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(destination))
        names.insert(fs::relative(entry.path(), destination).string());
    EXPECT_EQ(names, (std::set<std::string>{"Samples", "Samples/mine.wav"}));
    EXPECT_EQ(ReadFile(destination / "Samples/mine.wav"), mine);
}

// The editor's import meets another instance's write of the index in the part that lists its presets: that part
// lists nothing and comes again after a wait of its own (50 ms, the job's parts run here by the test as they are
// posted, none of them waited for), and so on while the index stays written; let go after three tries, every preset is
// listed once. An index never let go has the import end after a bounded number of tries, each preset refused with the
// reason and none listed.
TEST_F(PresetExchangeTest, TheEditorsImportTriesAListingPartThatMetAnotherInstancesWriteAgainAfterAWhile)
{
    auto browser = std::make_unique<Browser::PresetBrowserController>(
        mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    browser->Initialize(true, false);
    mManager->mPresetBrowserController = std::move(browser);
    Database other(mRoot + "/db.db3", 1000);
    const auto listed = [&other](const std::string& bank) {
        std::size_t count = 0;
        other.query("SELECT count(*) FROM Preset_Id p JOIN Packs k ON k.key_id = p.pack WHERE k.name = ?1", {bank},
                    [&count](const StatementRow& row) { count = static_cast<std::size_t>(row.Int64(0)); });
        return count;
    };
    for (const bool letGo : {true, false})
    {
        const std::string bank = letGo ? "LetGo" : "KeptBusy";
        SCOPED_TRACE(bank);
        const std::string archive = (mFolder.Path() / (bank + ".zip")).string();
        WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", bank))},
                               {"2", PresetEntry(MakePreset("Two", bank))},
                               {"3", PresetEntry(MakePreset("Three", bank))}});
        struct Posted
        {
            int mAfterMs;
            std::function<void()> mPart;
        };
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Posted> posted;
        PresetImportJob::Options options;
        options.post = [&](int afterMs, std::function<void()> part) {
            const std::lock_guard lock(mutex);
            posted.push_back({afterMs, std::move(part)});
            changed.notify_all();
        };
        struct Outcome
        {
            std::vector<std::string> mImported;
            std::vector<std::string> mRefused;
            std::string mDescribed;
        };
        std::optional<Outcome> report;
        ASSERT_EQ(other.execute("BEGIN IMMEDIATE"), 0);
        bool held = true;
        auto job = std::make_unique<PresetImportJob>(
            *mManager, archive, PresetImportJob::Progress{}, [&](ImportSaving& saving) {
                report = Outcome{saving.mReport.mImported, saving.mReport.mRefused, saving.mReport.Describe()};
            },
            options);
        int parts = 0;
        int waited = 0;
        // The settling polls until the result list is no longer read beside the message thread: how often depends
        // on how soon that reading ends, which a busy machine stretches, so its polls count against a generous
        // deadline instead of the bound on the import's other parts.
        const auto pollDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!report)
        {
            Posted next;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !posted.empty(); });
                next = std::move(posted.front());
                posted.pop_front();
            }
            const bool poll = next.mAfterMs == static_cast<int>(ImportSaving::kListsPoll.count());
            if (poll)
            {
                ASSERT_LT(std::chrono::steady_clock::now(), pollDeadline) << "the result list is never read to its end";
                std::this_thread::yield();
            }
            else
                ASSERT_LT(++parts, 2000) << "the import never ends";
            // The settling's parts that find the result list still read beside the message thread come after a short
            // while of their own, the listing's over.
            if (poll)
                EXPECT_EQ(listed(bank), letGo ? 3u : 0u) << "part " << parts;
            else if (next.mAfterMs != 0)
            {
                ++waited;
                EXPECT_EQ(next.mAfterMs, 50) << "part " << parts;
                EXPECT_EQ(listed(bank), 0u);
                if (letGo && waited == 3)
                {
                    other.execute("ROLLBACK");
                    held = false;
                }
            }
            next.mPart();
        }
        if (held)
            other.execute("ROLLBACK");
        job.reset();
        if (letGo)
        {
            EXPECT_EQ(waited, 3);
            EXPECT_EQ(report->mImported.size(), 3u) << report->mDescribed;
            EXPECT_TRUE(report->mRefused.empty()) << report->mDescribed;
            EXPECT_EQ(listed(bank), 3u);
        }
        else
        {
            EXPECT_GE(waited, 10);
            EXPECT_TRUE(report->mImported.empty()) << report->mDescribed;
            ASSERT_EQ(report->mRefused.size(), 3u) << report->mDescribed;
            for (const std::string& refused : report->mRefused)
                EXPECT_NE(refused.find("another instance of the instrument kept the index busy"), std::string::npos)
                    << refused;
            EXPECT_EQ(listed(bank), 0u);
        }
    }
}

// The index refuses the transaction of the editor's listing part for another reason than another instance's write (a
// failure of the engine, made here by the test): the part lists nothing, and the import ends at once, each preset
// refused saying that the index refused it, none listed. The part used to list its rows one statement at a time, each
// committing on its own, and answered them as imported.
TEST_F(PresetExchangeTest, TheEditorsImportWhoseListingPartTheIndexRefusesEndsListingNothingAndSaysWhy)
{
    constexpr int kIoError = 10;
    auto browser = std::make_unique<Browser::PresetBrowserController>(
        mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    browser->Initialize(true, false);
    mManager->mPresetBrowserController = std::move(browser);
    Database other(mRoot + "/db.db3", 1000);
    const std::string bank = "Refused";
    const std::string archive = (mFolder.Path() / (bank + ".zip")).string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", bank))},
                           {"2", PresetEntry(MakePreset("Two", bank))},
                           {"3", PresetEntry(MakePreset("Three", bank))}});
    std::mutex mutex;
    std::condition_variable changed;
    // Each part with the wait it asked for: the parts that only look whether the list's rows,
    // read beside the message thread, are there yet come as fast as this loop runs them.
    std::deque<std::pair<int, std::function<void()>>> posted;
    PresetImportJob::Options options;
    options.post = [&](int afterMs, std::function<void()> part) {
        const std::lock_guard lock(mutex);
        posted.emplace_back(afterMs, std::move(part));
        changed.notify_all();
    };
    std::optional<std::vector<std::string>> refused;
    std::size_t imported = 0;
    Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
    auto job = std::make_unique<PresetImportJob>(
        *mManager, archive, PresetImportJob::Progress{}, [&](ImportSaving& saving) {
            refused = saving.mReport.mRefused;
            imported = saving.mReport.mImported.size();
        },
        options);
    for (int parts = 1; !refused;)
    {
        ASSERT_LT(parts, 100) << "the import never ends";
        std::pair<int, std::function<void()>> next;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !posted.empty(); });
            next = std::move(posted.front());
            posted.pop_front();
        }
        if (next.first != static_cast<int>(ImportSaving::kListsPoll.count()))
            ++parts;
        next.second();
    }
    job.reset();
    EXPECT_EQ(imported, 0u);
    ASSERT_EQ(refused->size(), 3u);
    for (const std::string& reason : *refused)
        EXPECT_NE(reason.find("the index refused the presets' rows (the log says why)"), std::string::npos) << reason;
    std::size_t listed = 0;
    other.query("SELECT count(*) FROM Preset_Id p JOIN Packs k ON k.key_id = p.pack WHERE k.name = ?1", {bank},
                [&listed](const StatementRow& row) { listed = static_cast<std::size_t>(row.Int64(0)); });
    EXPECT_EQ(listed, 0u) << "the rows were written one by one";
}

// The end reads every preset the archive held; only then are they freed, a part at a time in messages of their own,
// so that thousands of them never hold the message thread in one step.
TEST_F(PresetExchangeTest, TheEditorsImportFreesThePresetsItReadInLaterPartsAfterItsEnd)
{
    const std::string archive = (mFolder.Path() / "Freed.zip").string();
    WriteArchive(archive, {{"1", PresetEntry(MakePreset("One", "Freed"))},
                           {"2", PresetEntry(MakePreset("Two", "Freed"))},
                           {"3", PresetEntry(MakePreset("Three", "Freed"))}});
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> posted;
    PresetImportJob::Options options;
    options.post = [&](int, std::function<void()> part) {
        const std::lock_guard lock(mutex);
        posted.push_back(std::move(part));
        changed.notify_all();
    };
    std::optional<std::size_t> readAtTheEnd;
    std::unique_ptr<PresetImportJob> job;
    bool releasedAtTheEnd = true;
    job = std::make_unique<PresetImportJob>(
        *mManager, archive, PresetImportJob::Progress{}, [&](ImportSaving& saving) {
            readAtTheEnd = saving.mPresets.size();
            releasedAtTheEnd = job->IsReleased();
        },
        options);
    const auto runNext = [&] {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !posted.empty(); });
            next = std::move(posted.front());
            posted.pop_front();
        }
        next();
    };
    for (int parts = 0; !readAtTheEnd; ++parts)
    {
        ASSERT_LT(parts, 1000) << "the import never ends";
        runNext();
    }
    EXPECT_EQ(*readAtTheEnd, 3u);
    EXPECT_FALSE(releasedAtTheEnd);
    EXPECT_FALSE(job->IsReleased()) << "freed within the end's message";
    int freeParts = 0;
    for (; !job->IsReleased(); ++freeParts)
    {
        ASSERT_LT(freeParts, 100) << "the presets are never freed";
        runNext();
    }
    EXPECT_GE(freeParts, 1);
    const std::lock_guard lock(mutex);
    EXPECT_TRUE(posted.empty());
}

// A part frees presets until its time is spent, at least one.
TEST(PresetImportJobRelease, APartFreesPresetsUntilItsTimeIsSpent)
{
    struct Case
    {
        std::chrono::milliseconds step; // how far the clock moves at each look
        std::size_t left;               // of ten presets
    };
    for (const Case& test : {Case{std::chrono::milliseconds(3), 6}, Case{std::chrono::milliseconds(20), 9},
                             Case{std::chrono::milliseconds(0), 0}})
    {
        std::vector<PresetData> presets(10);
        auto now = std::chrono::steady_clock::time_point{};
        StepDeadline deadline([&] { return now += test.step; });
        PresetImportJob::ReleasePart(presets, deadline);
        EXPECT_EQ(presets.size(), test.left) << test.step.count() << " ms a look";
    }
}
