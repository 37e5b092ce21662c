#pragma once

// A sound-design controller over a real preset database: a temporary presets root with one pack of
// this instrument's factory presets, each written with one known fault, the maker's marker folder
// (for the mode's marker files) and a resources folder holding the spell-check dictionaries.

#include "Preset/IPresetManager.h"
#include "Preset/ITutorialSettings.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Authoring/SoundDesign/SoundDesignerModeController.h"

#include "PresetManagerTestSupport.h"
#include "TempFolder.h"

#include "Resources.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace SoundDesignTests {

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
namespace fs = std::filesystem;

// A gate a test opens for a task waiting on the worker.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;

    void Open()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            open = true;
        }
        changed.notify_all();
    }
    bool WaitOpen()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return open; });
    }
};

inline constexpr const char* kPack = "Warm Pack";

// A factory preset of the pack that passes every check.
inline PresetData CleanPreset(const std::string& name)
{
    PresetData preset;
    PresetDataId& id = preset.mId;
    id.mInstrument = ThisInstrumentId;
    id.mIsFactory = true;
    id.mName = name;
    id.mBank = kPack;
    id.mType = "Bass";
    id.mSubtype = "Sub Bass";
    id.mSoundDesigner = "Ann Example";
    id.mCharacteristics["Styles"] = {"Warm"};
    id.mComment = "A deep and warm bass for the night.";
    preset.mParamValues["Cutoff"] = 0.5f;
    return preset;
}

struct FaultyPreset
{
    int kind; // the one finding the preset raises
    std::string name;
    std::function<void(PresetData&)> fault;
};

// One preset per fault the validation finds and the tab offers to fix, and one it finds only.
inline std::vector<FaultyPreset> FaultyPresets()
{
    return {
        {0, "Lower Comment", [](PresetData& p) { p.mId.mComment = "a deep and warm bass for the night."; }},
        {1, "Open Comment", [](PresetData& p) { p.mId.mComment = "A deep and warm bass for the night"; }},
        {2, "Soft ( Pad", [](PresetData&) {}},
        {3, "Soft Pad )", [](PresetData&) {}},
        {4, "Warm_Lead", [](PresetData&) {}},
        {5, "Dark bass", [](PresetData&) {}},
        {8, "User Owned", [](PresetData& p) { p.mId.mIsFactory = false; }},
        {10, "Odd Genre", [](PresetData& p) { p.mId.mCharacteristics["Genres"] = {"Hip Hop / Trap"}; }},
        {11, "Wrong Subtype", [](PresetData& p) { p.mId.mSubtype = "Bright Pad"; }},
        {15, "Reserved State", [](PresetData& p) { p.mDataParamValues["A__STATE__RESERVED__"] = "x"; }},
        {16, "Mapped Panel", [](PresetData& p) { p.mParamValues["_Slot2_HardwareMappingChanged"] = 1.0f; }},
        {44, "Misspelt", [](PresetData& p) { p.mId.mComment = "A deep and wram bass for the night."; }},
    };
}

// A preset manager that keeps per-slot settings, as the plug-in's does (the export folder).
class SettingsPresetManager : public IPresetManager, public ITutorialSettings
{
public:
    SettingsPresetManager() : IPresetManager(nullptr) {}
    bool GetSlotSetting(const std::string& key, std::string& value, int slot) const override
    {
        const auto found = mSettings.find({slot, key});
        if (found == mSettings.end())
            return false;
        value = found->second;
        return true;
    }
    void SetSlotSetting(const std::string& key, const std::string& value, bool save, int slot) override
    {
        mSettings[{slot, key}] = value;
        mSavedAtOnce = mSavedAtOnce || save;
    }
    // The sample check of an instrument that plays samples: it records the preset and files a
    // finding for it.
    void ValidatePresetSamples(PresetCheckResultContainer& errors, const PresetData& preset) override
    {
        mSampleChecks.push_back(preset.mId.mName);
        errors.AddResult(28, "sample of " + preset.mId.mName, preset);
    }
    std::map<std::pair<int, std::string>, std::string> mSettings;
    bool mSavedAtOnce = false;
    std::vector<std::string> mSampleChecks;
};

class SoundDesignFixture : public ::testing::Test
{
protected:
    SoundDesignFixture()
    {
        Norvane::Resources::DestroyInstance();
        const std::string dictionaries = mFolder.MakeFolder("resources/dictionary");
        fs::copy_file("/usr/share/hunspell/en_US.aff", dictionaries + "/en_US.aff");
        fs::copy_file("/usr/share/hunspell/en_US.dic", dictionaries + "/en_US.dic");
        // The persons the pack may credit, read by the controller as the product reads its lists.
        const std::string persons = mFolder.MakeFolder("resources/validation");
        std::ofstream(persons + "/sounddesigners.txt") << "Ann Example\n";
        std::ofstream(persons + "/tributeartists.txt") << "";
        Norvane::Resources::GetInstance().AddNewResourcesPath((mFolder.Path() / "resources").string());
        SetValidationPersonNames({});
        mManager.mPresetsRoot = mRoot;
    }
    ~SoundDesignFixture() override
    {
        mController.reset();
        mManager.mPresetBrowserController.reset();
        SetValidationPersonNames({});
        Norvane::Resources::DestroyInstance();
    }

    std::string OwnFolder() const { return mRoot + "/" + GetInstrumentName(ThisInstrumentId, true); }

    std::string WritePreset(const PresetData& preset)
    {
        const std::string path =
            GetPresetFilePath(preset.mId, OwnFolder(), preset.mId.mIsFactory);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    void WriteFaultyPack()
    {
        WritePreset(CleanPreset("Deep Bass"));
        for (const FaultyPreset& faulty : FaultyPresets())
        {
            PresetData preset = CleanPreset(faulty.name);
            faulty.fault(preset);
            WritePreset(preset);
        }
    }

    void WriteMarker(const std::string& name, const std::string& content)
    {
        std::ofstream(mFolder.MakeFolder("system/Norvane") + "/" + name) << content;
    }

    // The browser scans the presets root into its database, then the controller is made.
    SoundDesignerModeController& Controller()
    {
        if (!mController)
        {
            auto browser = std::make_unique<BrowserController>(mRoot + "/db.db3", &mManager,
                                                               std::vector<std::string>{GetInstrumentName(2, true)});
            browser->Initialize(true, false);
            mBrowser = browser.get();
            mManager.mPresetBrowserController = std::move(browser);
            mController = std::make_unique<SoundDesignerModeController>(&mManager, ThisInstrumentId);
        }
        return *mController;
    }

    // Runs the validation of pack on the worker and reports its end as the status bar would.
    void Validate(const std::string& pack = kPack)
    {
        SoundDesignerModeController& controller = Controller();
        controller.ChoosePack(pack);
        controller.StartValidation();
        ASSERT_TRUE(TestSupport::PumpMessagesUntil(
            [&] { return controller.GetTaskState() == TaskState::Finished; }, 60000));
        ASSERT_TRUE(controller.GetRunner().ReportFinished());
    }

    static std::set<int> Kinds(const PresetCheckResultContainer& container)
    {
        std::set<int> kinds;
        for (const auto& [kind, list] : container.results)
            kinds.insert(kind);
        return kinds;
    }

    std::size_t PresetFileCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(OwnFolder()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    TestSupport::TempFolder mFolder;
    TestSupport::ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mFolder.Path() / "system").c_str()};
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    SettingsPresetManager mManager;
    BrowserController* mBrowser = nullptr;
    std::unique_ptr<SoundDesignerModeController> mController;
};

} // namespace SoundDesignTests
