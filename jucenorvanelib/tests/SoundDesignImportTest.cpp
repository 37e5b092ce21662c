// Bank archives installed as the instrument's default preset or as a factory bank, through a real
// preset manager and real archives.

#include "Authoring/SoundDesign/ImportBank.h"
#include "Preset/InstrumentTable.h"
#include "PresetManagerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

class SoundDesignImport : public ::testing::Test, public TestSupport::ManagerFixture
{
protected:
    std::string Archive(const std::vector<PresetData>& presets)
    {
        const std::string path = (mFolder.Path() / "bank.zip").string();
        EXPECT_TRUE(mManager->Export(path, presets).mOk);
        return path;
    }
    std::string Factory() const { return mFolder.Slash() + "factory"; }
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
    PresetData preset = MakePreset("Warm Keys", "Keys Pack");
    preset.mId.mSubtype = "Piano";
    preset.mId.mCharacteristics = {{"Mood", {"Warm"}}};
    preset.mId.mIsFavorite = true;
    const BankImportInput input{Archive({preset}), "", Factory()};
    PresetData old = MakePreset("Default", "Factory");
    old.mParamValues["Cutoff"] = 0.1f;
    ASSERT_TRUE(PresetData::WritePresetFile(FactoryPresetPath(Factory(), old.mId), old));

    const UtilityStatus status = ImportAsDefaultBank(*mManager, input, {});

    EXPECT_EQ(status.mText, "Successfully imported as Default preset");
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
    const BankImportInput input{Archive({MakePreset("A", "Pack"), MakePreset("B", "Pack")}), "", Factory()};

    const UtilityStatus status = ImportAsDefaultBank(*mManager, input, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Error);
    EXPECT_EQ(status.mText, "Should have only one preset");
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

    EXPECT_EQ(status.mLevel, UtilityLevel::Working);
    EXPECT_EQ(status.mText, "Samples not found in imported presets, please check the logs");
    EXPECT_EQ(checked, (std::vector<std::string>{"A", "B"}));
    // Each imported preset reaches the database once, as a user preset.
    EXPECT_EQ(mBrowser->mRows.size(), 2u);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    for (const char* name : {"A", "B"})
    {
        const PresetData installed = Installed("Factory Pads", name);
        EXPECT_TRUE(installed.mId.mIsFactory);
        EXPECT_EQ(installed.mId.mBank, "Factory Pads");
    }
    EXPECT_EQ(ImportAsFactoryBank(*mManager, input, SkipSampleCheck, {}).mText, "Successfully imported as Factory");
}

TEST_F(SoundDesignImport, FactoryImportReportsWritesThatFailedAndStopsWhenAsked)
{
    const BankImportInput input{Archive({MakePreset("A", "Pack"), MakePreset("B", "Pack")}), "Pads", Factory()};
    PresetDataId blocked;
    blocked.mInstrument = ThisInstrumentId;
    blocked.mBank = "Pads";
    blocked.mName = "A";
    // Something that is not a preset file stands where A goes.
    std::filesystem::create_directories(FactoryPresetPath(Factory(), blocked) + "/inside");

    const UtilityStatus status = ImportAsFactoryBank(*mManager, input, SkipSampleCheck, {});

    EXPECT_EQ(status.mLevel, UtilityLevel::Error);
    EXPECT_EQ(status.mText, "Could not write the presets A");
    EXPECT_TRUE(std::filesystem::exists(FactoryPresetPath(Factory(), blocked) + "/inside"));
    Installed("Pads", "B");

    std::filesystem::remove_all(Factory());
    UtilityControl stop;
    stop.mStopRequested = [] { return true; };
    EXPECT_EQ(ImportAsFactoryBank(*mManager, input, SkipSampleCheck, stop).mText, "Import cancelled");
    // Asked between presets: the one written stays, the next is not written.
    EXPECT_TRUE(std::filesystem::is_regular_file(FactoryPresetPath(Factory(), blocked)));
    blocked.mName = "B";
    EXPECT_FALSE(std::filesystem::exists(FactoryPresetPath(Factory(), blocked)));

    for (const std::string& bank : std::vector<std::string>{"../Escaped", "a/b", ""})
        EXPECT_EQ(ImportAsFactoryBank(*mManager, {input.mArchivePath, bank, Factory()}, SkipSampleCheck, {}).mLevel,
                  UtilityLevel::Error)
            << bank;
}

TEST_F(SoundDesignImport, WorkHandedToTheMessageThreadRunsThereOrIsGivenUpOnStop)
{
    std::atomic<bool> ranOnMessageThread = false;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        RunWithMessageThread({}, [&] {
            ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
        finished = true;
    });
    EXPECT_TRUE(TestSupport::PumpMessagesUntil([&] { return finished.load(); }, 20000));
    worker.join();
    EXPECT_TRUE(ranOnMessageThread);

    // The message thread is busy (it pumps nothing here): a stop gives the work up.
    bool ran = false;
    bool done = true;
    UtilityControl stop;
    stop.mStopRequested = [] { return true; };
    std::thread stopped([&] { done = RunWithMessageThread(stop, [&] { ran = true; }); });
    stopped.join();
    EXPECT_FALSE(done);
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
    EXPECT_FALSE(ran);

    // What the work throws reaches the caller.
    std::atomic<bool> threw = false;
    std::thread failing([&] {
        try
        {
            RunWithMessageThread({}, [] { throw std::runtime_error("database locked"); });
        }
        catch (const std::runtime_error&)
        {
            threw = true;
        }
        finished = false;
    });
    EXPECT_TRUE(TestSupport::PumpMessagesUntil([&] { return !finished.load(); }, 20000));
    failing.join();
    EXPECT_TRUE(threw);
}
