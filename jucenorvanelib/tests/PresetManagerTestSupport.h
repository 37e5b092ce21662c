#pragma once

// A preset manager over real files in a temporary presets root, with the library's stand-alone
// parameter bridge and a browser controller that keeps its rows in memory.

#include "Preset/BasicParametersDescriptors.h"
#include "Preset/BasicPresetManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"

#include "LogTestSupport.h"
#include "TempFolder.h"

#include "Resources.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace juce {
// The system queue's one-message pump of the Linux message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace TestSupport {

using namespace Norvane::JuceNorvaneLib;

// Runs the message loop until done() holds or the time is up.
inline bool PumpMessagesUntil(const std::function<bool()>& done, int milliseconds = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::dispatchNextMessageOnSystemQueue(true);
    }
    return true;
}

// The database rows a browser would hold: file path by (instrument, bank, name, factory).
class MemoryBrowser : public PresetBrowserController
{
public:
    explicit MemoryBrowser(std::string root) : mRoot(std::move(root)) {}

    struct Row
    {
        PresetDataId id;
        std::string path;
    };
    std::vector<Row> mRows;
    int mListRefreshes = 0;
    int mFilterRefreshes = 0;

    std::string GetDatabasePath() const override { return mRoot + "/db.db3"; }
    bool AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::int64_t, bool) override
    {
        mRows.push_back({id, path});
        return true;
    }
    void UpdateSmartFilledControllers(bool) override { ++mListRefreshes; }
    // Runs on the preset a save is about to write, when set.
    std::function<void(PresetData&)> mOnSaving;
    void OnPresetSaving(PresetData& preset) override
    {
        if (mOnSaving)
            mOnSaving(preset);
    }
    void filterPresetList(bool, bool) override { ++mFilterRefreshes; }
    std::string FindPresetPath(const PresetDataId& id, bool) const override
    {
        for (const Row& row : mRows)
            if (row.id.mName == id.mName && row.id.mBank == id.mBank && row.id.mInstrument == id.mInstrument)
                return row.path;
        return {};
    }
    bool PresetExists(const PresetDataId& id, bool compareFactory) const override
    {
        for (const Row& row : mRows)
            if (row.id.mName == id.mName && row.id.mInstrument == id.mInstrument && row.id.mBank == id.mBank &&
                (!compareFactory || row.id.mIsFactory == id.mIsFactory))
                return true;
        return false;
    }
    bool PresetNameExists(const std::string& name) const override
    {
        for (const Row& row : mRows)
            if (row.id.mName == name && !row.path.empty())
                return true;
        return false;
    }
    bool BankExists(const std::string& bank) const override
    {
        for (const Row& row : mRows)
            if (row.id.mBank == bank)
                return true;
        return false;
    }

private:
    std::string mRoot;
};

// A manager of this instrument's presets under a fresh presets root, with the message loop set up
// and the maker's shared folder (for bank images) under the same temporary folder.
class ManagerFixture
{
public:
    ManagerFixture()
    {
        Norvane::Resources::DestroyInstance();
        mPacks = mFolder.MakeFolder("system/Norvane/Shared/images/quillset8_images/packs");
        mRoot = mFolder.MakeFolder("Presets");
        mManager = std::make_unique<IPresetManager>(nullptr);
        mManager->mPresetLoader = std::make_unique<PresetLoader>();
        mManager->mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(*mManager);
        mManager->mPresetsRoot = mRoot;
        auto browser = std::make_unique<MemoryBrowser>(mRoot);
        mBrowser = browser.get();
        mManager->mPresetBrowserController = std::move(browser);
        BasicParametersDescriptors::DestroyInstance();
        auto& descriptors = BasicParametersDescriptors::GetInstance().mDescriptors;
        descriptors[1].mName = "Cutoff";
        descriptors[1].mValue = 0.25f;
        descriptors[2].mName = "Wave";
        descriptors[2].mHoldsData = true;
        descriptors[2].mData = "saw";
    }
    ~ManagerFixture()
    {
        mManager.reset();
        BasicParametersDescriptors::DestroyInstance();
        Norvane::Resources::DestroyInstance();
    }

    static PresetData MakePreset(const std::string& name, const std::string& bank)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = bank;
        preset.mId.mInstrument = 2;
        preset.mId.mSoundDesigner = "Me";
        preset.mId.mType = "Bass";
        preset.mParamValues["Cutoff"] = 0.75f;
        preset.mDataParamValues["Wave"] = "square";
        return preset;
    }

    LogRecorder mLines;
    ScopedLogging mLogging{{{"preset", CLog::Debug}, {"common", CLog::Debug}}, &mLines};
    TempFolder mFolder;
    ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mFolder.Path() / "system").c_str()};
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mPacks;
    std::string mRoot;
    std::unique_ptr<IPresetManager> mManager;
    MemoryBrowser* mBrowser = nullptr;

    bool Logged(const std::string& text)
    {
        for (const std::string& line : mLines.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace TestSupport
