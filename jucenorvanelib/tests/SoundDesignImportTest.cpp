// Bank archives installed as the instrument's default preset or as a factory bank, through a real
// preset manager and real archives.

#include "Authoring/SoundDesign/ImportBank.h"
#include "Preset/InstrumentTable.h"
#include "PresetManagerTestSupport.h"
#include "Samples/ISamplesManager.h"
#include "Samples/SampleHelper.h"
#include "TempFolder.h"
#include "xml_tools.h"
#include "CException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// The import tests build an archive with the manager's own Export, import it, then read the
// installed preset back from disk, so they check the written files as well as the returned status.
class SoundDesignImport : public ::testing::Test, public TestSupport::ManagerFixture
{
protected:
    // The archive always gets the same path, so a second call in one test targets the first
    // archive's file. A failed export is recorded but does not stop the test: the path is returned
    // anyway, and the import that follows then works on whatever is there.
    std::string Archive(const std::vector<PresetData>& presets)
    {
        const std::string path = (mFolder.Path() / "bank.zip").string();
        EXPECT_TRUE(mManager->Export(path, presets).mOk);
        return path;
    }
    // Only the path is built here, the folder is not created. A test can therefore take its
    // absence as proof that nothing was installed.
    std::string Factory() const { return mFolder.Slash() + "factory"; }
    // Finds the file from instrument, bank and name alone, so the expectation fails if the import
    // stored the preset under another bank or name. After a failed read the returned preset is not
    // filled in, and a later at() on its parameters may throw.
    PresetData Installed(const std::string& bank, const std::string& name) const
    {
        PresetDataId id;
        id.mInstrument = ThisInstrumentId;
        id.mBank = bank;
        id.mName = name;
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(FactoryPresetPath(Factory(), id), preset, PresetData::UpgradeOnRead))
            << FactoryPresetPath(Factory(), id);
        return preset;
    }
};

} // namespace

TEST_F(SoundDesignImport, OnePresetBecomesTheDefaultPresetReplacingTheOldOne)
{
    // Name, bank, subtype, characteristics and favourite flag are all set to something the default
    // preset must not keep, so each of the checks on the installed identity has something to
    // detect.
    PresetData preset = MakePreset("Warm Keys", "Keys Pack");
    preset.mId.mSubtype = "Piano";
    preset.mId.mCharacteristics = {{"Mood", {"Warm"}}};
    preset.mId.mIsFavorite = true;
    const BankImportInput input{Archive({preset}), "", Factory()};
    PresetData old = MakePreset("Default", "Factory");
    // The old default holds 0.1 and the imported one is expected to hold 0.75, so the last check
    // fails if the old file survives.
    old.mParamValues["Cutoff"] = 0.1f;
    ASSERT_TRUE(PresetData::WritePresetFile(FactoryPresetPath(Factory(), old.mId), old));

    const UtilityStatus status = ImportAsDefaultBank(*mManager, input, {});

    EXPECT_EQ(status.mText, "Successfully imported as Default preset");
    // The input names no bank: the default import chooses bank Factory and name Default itself,
    // whatever the archive's preset was called.
    const PresetData installed = Installed("Factory", "Default");
    EXPECT_EQ(installed.mId.mType, "Template");
    EXPECT_EQ(installed.mId.mSubtype, "");
    EXPECT_TRUE(installed.mId.mCharacteristics.empty());
    EXPECT_TRUE(installed.mId.mIsFactory);
    EXPECT_FALSE(installed.mId.mIsFavorite);
    EXPECT_FLOAT_EQ(installed.mParamValues.at("Cutoff"), 0.75f);
}

TEST_F(SoundDesignImport, DefaultImportCountsBeforeTheDatabaseSeesAnything)
{
    // Two presets are one too many for a default import, which needs exactly one.
    const BankImportInput input{Archive({MakePreset("A", "Pack"), MakePreset("B", "Pack")}), "", Factory()};

    const UtilityStatus status = ImportAsDefaultBank(*mManager, input, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Error);
    EXPECT_EQ(status.mText, "Should have only one preset");
    // No row in the browser and no factory folder: the count is taken from the archive before
    // anything is imported, so a refused archive leaves no trace to undo.
    EXPECT_TRUE(mBrowser->mRows.empty());
    EXPECT_FALSE(std::filesystem::exists(Factory()));
    const UtilityStatus missing = ImportAsDefaultBank(*mManager, {mFolder.Slash() + "none.zip", "", Factory()}, {});
    EXPECT_EQ(missing.mText, "Error when trying to open file");
}

TEST_F(SoundDesignImport, FactoryImportInstallsEveryPresetInTheChosenBankAfterItsSampleCheck)
{
    const BankImportInput input{Archive({MakePreset("A", "Their Pack"), MakePreset("B", "Their Pack")}), "Factory Pads",
                                Factory()};
    std::vector<std::string> checked;
    // Stands in for the real sample check: a non-empty string is a finding for the log, an empty
    // one means nothing to report. Only B has a finding, so the test sees both outcomes in one
    // import.
    const SampleCheck check = [&](PresetData& preset, bool& changed) {
        checked.push_back(preset.mId.mName);
        changed = false;
        return preset.mId.mName == "B" ? std::string("User Sample in preset : B not found in Factory : x.wav\n")
                                       : std::string();
    };
    std::vector<float> progress;
    UtilityControl control;
    control.mSetProgress = [&](float value) { progress.push_back(value); };

    const UtilityStatus status = ImportAsFactoryBank(*mManager, input, check, control);

    // A missing sample is a warning, not an error. Both presets are installed all the same, as the
    // loop below confirms, and only the level and text tell the author to look at the logs.
    EXPECT_EQ(status.mLevel, UtilityLevel::Working);
    EXPECT_EQ(status.mText, "Samples not found in imported presets, please check the logs");
    EXPECT_EQ(checked, (std::vector<std::string>{"A", "B"}));
    // Each imported preset reaches the database once, as a user preset.
    EXPECT_EQ(mBrowser->mRows.size(), 2u);
    // Progress is the share of presets handled so far: with two presets, 1/2 after A and 2/2 after
    // B.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    for (const char* name : {"A", "B"})
    {
        const PresetData installed = Installed("Factory Pads", name);
        EXPECT_TRUE(installed.mId.mIsFactory);
        EXPECT_EQ(installed.mId.mBank, "Factory Pads");
    }
    // The same archive is imported again over the files just written. Presets already in place do
    // not make the import fail, and without sample findings the text is the plain success one.
    EXPECT_EQ(ImportAsFactoryBank(*mManager, input, SkipSampleCheck, {}).mText, "Successfully imported as Factory");
}

TEST_F(SoundDesignImport, FactoryImportReportsWritesThatFailedAndStopsWhenAsked)
{
    const BankImportInput input{Archive({MakePreset("A", "Pack"), MakePreset("B", "Pack")}), "Pads", Factory()};
    // Only instrument, bank and name are filled in, because these are what the tests use to work
    // out a factory preset's path.
    PresetDataId blocked;
    blocked.mInstrument = ThisInstrumentId;
    blocked.mBank = "Pads";
    blocked.mName = "A";
    // Something that is not a preset file stands where A goes.
    std::filesystem::create_directories(FactoryPresetPath(Factory(), blocked) + "/inside");

    // One preset that cannot be written does not end the import: A is named in the error text, and
    // B after it is still installed.
    const UtilityStatus status = ImportAsFactoryBank(*mManager, input, SkipSampleCheck, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Error);
    EXPECT_EQ(status.mText, "Could not write the presets A");
    // The failed write must not clear away what stood in its place, so the folder and its content
    // are still there.
    EXPECT_TRUE(std::filesystem::exists(FactoryPresetPath(Factory(), blocked) + "/inside"));
    // Called for the expectation inside it, which fails if B cannot be read.
    Installed("Pads", "B");

    // Removes the blocking folder too, so that A can be written in the cancelled run and its
    // presence means something.
    std::filesystem::remove_all(Factory());
    UtilityControl stop;
    // A stop that is requested from the start still lets the first preset through, since the
    // question comes only after it has been written.
    stop.mStopRequested = [] { return true; };
    EXPECT_EQ(ImportAsFactoryBank(*mManager, input, SkipSampleCheck, stop).mText, "Import cancelled");
    // Asked between presets: the one written stays, the next is not written.
    EXPECT_TRUE(std::filesystem::is_regular_file(FactoryPresetPath(Factory(), blocked)));
    blocked.mName = "B";
    EXPECT_FALSE(std::filesystem::exists(FactoryPresetPath(Factory(), blocked)));

    // The bank name becomes part of a path below the factory folder. A name that climbs out of it,
    // one that contains a separator and an empty one are each refused with an error.
    for (const std::string& bank : std::vector<std::string>{"../Escaped", "a/b", ""})
        EXPECT_EQ(ImportAsFactoryBank(*mManager, {input.mArchivePath, bank, Factory()}, SkipSampleCheck, {}).mLevel,
                  UtilityLevel::Error)
            << bank;
}

// The test's own thread plays the message thread. Three workers hand work to it in turn: once
// while it pumps messages, once while it does not, and once with work that throws.
TEST_F(SoundDesignImport, WorkHandedToTheMessageThreadRunsThereOrIsGivenUpOnStop)
{
    std::atomic<bool> ranOnMessageThread = false;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        RunWithMessageThread({}, [&] {
            ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
        // Set after the call has returned, not inside the work, so the pumping below goes on until
        // the worker has its answer and join cannot block.
        finished = true;
    });
    // The worker's call can only complete while this thread dispatches messages, so pumping has to
    // come before join. The limit keeps a lost message from pumping forever.
    EXPECT_TRUE(TestSupport::PumpMessagesUntil([&] { return finished.load(); }, 20000));
    worker.join();
    EXPECT_TRUE(ranOnMessageThread);

    // The message thread is busy (it pumps nothing here): a stop gives the work up.
    bool ran = false;
    // Starts as true so that the false expected below can only come from the call. Plain bools are
    // enough here, because join orders the worker's writes before the reads.
    bool done = true;
    UtilityControl stop;
    stop.mStopRequested = [] { return true; };
    std::thread stopped([&] { done = RunWithMessageThread(stop, [&] { ran = true; }); });
    stopped.join();
    EXPECT_FALSE(done);
    // Delivers whatever the abandoned call may have left in the queue. The work must not run late
    // either: its captures are references to the caller's locals, which may be gone by then.
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
    EXPECT_FALSE(ran);

    // What the work throws reaches the caller.
    std::atomic<bool> threw = false;
    // The exception is thrown on the message thread but has to be caught on the worker that asked
    // for the work. The try block is needed because an exception leaving a std::thread's function
    // ends the process.
    std::thread failing([&] {
        try
        {
            RunWithMessageThread({}, [] { throw std::runtime_error("database locked"); });
        }
        catch (const std::runtime_error&)
        {
            threw = true;
        }
        // The flag is still true from the first part, so here false means the worker is done.
        finished = false;
    });
    EXPECT_TRUE(TestSupport::PumpMessagesUntil([&] { return !finished.load(); }, 20000));
    failing.join();
    EXPECT_TRUE(threw);
}

namespace {

namespace SampleCheck = Norvane::JuceNorvaneLib::Samples;

// A development checkout with one sampling instrument's samples-parameters entry, its
// development sample folder and the installed sample folder beside the resources.
class SampleCheckFixture : public ::testing::Test
{
protected:
    static constexpr std::int32_t kSampler = 26;
    // Runs before each test, so changes made to files or parameters by one test do not reach the
    // next.
    void SetUp() override
    {
        mFolders = SampleCheck::MakeSampleCheckFolders(mFolder.Slash() + "work", mFolder.Slash() + "install/resources",
                                                       kSampler);
        const std::string name = GetInstrumentName(kSampler, false);
        // The first entry belongs to another instrument and must be passed over. The matching one
        // mixes a sample with a subfolder, a preview sample, a child that is no sample and a
        // sample without a subfolder.
        WriteParameters("<rootnode><samplesmanager value=\"Other\"><sample param=\"Nope\"/></samplesmanager>"
                        "<samplesmanager value=\"" + name + "\" export-all=\"1\">"
                        "<sample param=\"Osc1 Sample\" export-subfolder=\"Waves\"/>"
                        "<sample param=\"Preview Sample\" preview=\"1\"/><note/>"
                        "<sample param=\"Osc2 Sample\"/></samplesmanager></rootnode>");
        // The sizes matter. Loop.wav has 6 bytes in both trees but different letters, so it can
        // only match by name and size. Loop2.wav has 3 bytes installed and 6 in the development
        // tree, so it must not match. Missing.wav exists only in the installation.
        Put(mFolders.mDevelopmentFolder + "Factory/Present.wav", "1234");
        Put(mFolders.mDevelopmentFolder + "Mine/Deep/Loop.wav", "abcdef");
        Put(mFolders.mInstalledFolder + "Factory/Missing.wav", "12345");
        Put(mFolders.mInstalledFolder + "User/Loop.wav", "ABCDEF");
        Put(mFolders.mInstalledFolder + "User/Other/Loop2.wav", "xyz");
        Put(mFolders.mDevelopmentFolder + "Mine/Loop2.wav", "longer");
    }
    void WriteParameters(const std::string& text) const { Put(mFolders.mParametersFile, text); }
    // Creates the parent folders first, since opening a stream does not. The temporary stream
    // closes at the end of its statement, so the file is complete when this returns.
    static void Put(const std::string& path, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // Tag 7 and folder 3 are markers: a test sees from them which parts of a stored sample the
    // check rewrote and which it kept.
    static std::string Sample(const std::string& path, std::int32_t tag = 7, std::int32_t folder = 3)
    {
        return ISamplesManager::SerializeAudioSample(ISamplesManager::AudioSample(path, tag, folder));
    }
    // Throws if the preset has no such parameter, so a slot that the check removed fails the test.
    static ISamplesManager::AudioSample Stored(const PresetData& preset, const std::string& param)
    {
        return ISamplesManager::DeserializeAudioSample(preset.mDataParamValues.at(param));
    }
    PresetData Preset() const
    {
        PresetData preset;
        preset.mId.mName = "Pad";
        preset.mId.mInstrument = kSampler;
        return preset;
    }

    TestSupport::TempFolder mFolder;
    SampleCheck::SampleCheckFolders mFolders;
};

} // namespace

TEST_F(SampleCheckFixture, TheHelperIsTheFirstEntryOfTheInstrumentWithSamples)
{
    const auto helper = SampleCheck::SampleHelper::GetSampleHelper(mFolders.mParametersFile, kSampler);
    ASSERT_TRUE(helper.has_value());
    // Three, because the note element is skipped and nothing is taken from the other instrument's
    // entry.
    ASSERT_EQ(helper->mSamples.size(), 3u);
    EXPECT_EQ(helper->mSamples[1].mParam, "Preview Sample");
    EXPECT_EQ(helper->mSamples[1].mPreview, 1);
    // Runs parallel to the samples: a sample without a subfolder gets an empty string, which keeps
    // the indexes of both lists aligned.
    EXPECT_EQ(helper->mExportSubFolders, (std::vector<std::string>{"Waves", "", ""}));
    EXPECT_TRUE(helper->mExportAll);
    EXPECT_EQ(helper->mSlug, FindInstrumentInfo(kSampler)->slug);
    // An instrument that plays samples but is not described: logged, no helper, and the process
    // goes on (the import must never end the host).
    EXPECT_FALSE(SampleCheck::SampleHelper::GetSampleHelper(mFolders.mParametersFile, 15).has_value());
    EXPECT_FALSE(SampleCheck::SampleHelper::GetSampleHelper(mFolders.mParametersFile, ThisInstrumentId).has_value());
    EXPECT_FALSE(SampleCheck::SampleHelper::GetSampleHelper(mFolder.Slash() + "none.xml", kSampler).has_value());
    // A file with the wrong root is told apart from a missing file or a missing entry: those give
    // no helper, this one throws.
    WriteParameters("<other/>");
    EXPECT_THROW(SampleCheck::SampleHelper::GetSampleHelper(mFolders.mParametersFile, kSampler), Norvane::CException);
}

TEST_F(SampleCheckFixture, RepairsWhatItCanAndReportsTheRest)
{
    struct Case
    {
        const char* what;
        std::string stored;
        bool changed;
        std::string report;  // the line's start, empty: none
        std::string path;    // the stored path afterwards
        std::int32_t folder; // the stored folder index afterwards
    };
    // The changed flag is about the preset, not the disk: copying Missing.wav into the development
    // tree leaves the stored path as it was, so it stays false. Only User/Loop.wav changes the
    // preset, because its development copy lies at Mine/Deep/Loop.wav; the path follows and the
    // folder index goes from 3 to 0.
    const std::vector<Case> cases = {
        {"in place", "Factory/Present.wav", false, "", "Factory/Present.wav", 3},
        {"factory sample copied from the installation", "Factory/Missing.wav", false, "", "Factory/Missing.wav", 3},
        {"factory sample nowhere", "Factory/Gone.wav", false, "Missing Factory Sample : ", "Factory/Gone.wav", 3},
        {"user sample pointed at its development copy", "User/Loop.wav", true, "", "Mine/Deep/Loop.wav", 0},
        {"user sample of another size", "User/Other/Loop2.wav", false, "Sample User/Other/Loop2.wav found but",
         "User/Other/Loop2.wav", 3},
        {"user sample not in the development tree", "User/Solo.wav", false, "User Sample in preset : Pad",
         "User/Solo.wav", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetData preset = Preset();
        preset.mDataParamValues["Osc1 Sample"] = Sample(c.stored);
        // Starts as true so that the cases expecting false show that the check sets the flag
        // itself.
        bool changed = true;
        const std::string report = SampleCheck::CheckPresetSamples(preset, changed, mFolders);
        EXPECT_EQ(changed, c.changed);
        if (c.report.empty())
            EXPECT_EQ(report, "");
        else
            EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
        EXPECT_EQ(std::string(Stored(preset, "Osc1 Sample").Path()), c.path);
        EXPECT_EQ(Stored(preset, "Osc1 Sample").mFolderIndex, c.folder);
        // The tag survives in every case, even where path and folder index are rewritten.
        EXPECT_EQ(Stored(preset, "Osc1 Sample").mTag, 7);
    }
    // The copy made during the second case is on disk with the installed file's content.
    EXPECT_EQ(ReadFileToString(mFolders.mDevelopmentFolder + "Factory/Missing.wav"), "12345");

    // A preview slot is emptied whatever it names; an empty sample is left alone.
    PresetData preset = Preset();
    // The sample named here exists in the development tree, so emptying the slot cannot be due to
    // a missing file.
    preset.mDataParamValues["Preview Sample"] = Sample("Factory/Present.wav");
    preset.mDataParamValues["Osc2 Sample"] = Sample("");
    bool changed = false;
    EXPECT_EQ(SampleCheck::CheckPresetSamples(preset, changed, mFolders), "");
    EXPECT_TRUE(changed);
    EXPECT_TRUE(Stored(preset, "Preview Sample").IsEmpty());
    // Emptying resets the folder index to -1 but keeps the tag.
    EXPECT_EQ(Stored(preset, "Preview Sample").mFolderIndex, -1);
    EXPECT_EQ(Stored(preset, "Preview Sample").mTag, 7);
    EXPECT_EQ(preset.mDataParamValues.at("Osc2 Sample"), Sample(""));

    // Without the development tree (every installed build) nothing is checked.
    std::filesystem::remove_all(mFolders.mDevelopmentFolder);
    // The same path gave a finding in the cases above. Now the report is empty, and the flag,
    // still true from the previous call, is set back to false.
    preset.mDataParamValues["Osc1 Sample"] = Sample("User/Solo.wav");
    EXPECT_EQ(SampleCheck::CheckPresetSamples(preset, changed, mFolders), "");
    EXPECT_FALSE(changed);
}
