// The fixture of the tag and playlist file tests: a temporary presets folder with a real database.
#pragma once

#include "Preset/InstrumentTable.h"
#include "DatabaseTestSupport.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace TagAndPlaylistTests {

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
namespace fs = std::filesystem;

// Gives each test its own temporary presets root and a browser controller working on a database
// file inside it. The helpers write presets and tag files under that root and read them back as
// raw bytes or JSON. The controller is built on the first call of Browser() or Db(), so files a
// test writes before that are already on disk when it initializes. Members are built in
// declaration order and destroyed in reverse, so the controller goes before JUCE and the folder.
class TagAndPlaylistFiles : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
    std::unique_ptr<BrowserController> mBrowser;

    BrowserController& Browser()
    {
        if (!mBrowser)
        {
            mBrowser = std::make_unique<BrowserController>(mRoot + "/db.db3", nullptr,
                                                           std::vector<std::string>{GetInstrumentName(2, true)});
            mBrowser->Initialize(true, false);
        }
        return *mBrowser;
    }
    Database& Db() { return Browser().GetModel().GetDatabase(); }

    // The path is taken relative to mRoot, and name goes only into the preset's data, so the two
    // may differ. A failed write marks the test failed, yet the path is still returned.
    std::string WritePreset(const std::string& relative, const std::string& name)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Mine";
        preset.mId.mInstrument = ThisInstrumentId;
        preset.mId.mType = "Bass";
        preset.mParamValues["Cutoff"] = 0.25f;
        const std::string path = mRoot + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    // The bytes of a preset file named name, written outside the presets root: a playlist archive's copy.
    std::string PresetBytes(const std::string& name)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Mine";
        preset.mId.mInstrument = ThisInstrumentId;
        preset.mId.mType = "Bass";
        const std::string path = mFolder.MakeFolder("copies") + "/" + name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return ReadBytes(path);
    }

    void WriteTagFile(const std::string& name, const std::string& text)
    {
        fs::create_directories(mRoot + "/Shared/Tags");
        // The text goes in unparsed, so it may be broken JSON; the temporary stream closes at the
        // end of this statement, before a caller reads the file.
        std::ofstream(mRoot + "/Shared/Tags/" + name + ".json") << text;
    }

    nlohmann::json ReadJson(const std::string& path)
    {
        std::ifstream in(path);
        // Missing or malformed input makes parse throw.
        return nlohmann::json::parse(in);
    }

    static std::string ReadBytes(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The files beside path whose names start with its name and ".corrupt-".
    static std::vector<std::string> KeptAside(const std::string& path)
    {
        std::vector<std::string> found;
        const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
        // rfind from position 0 is a starts-with test: for Red.json, "Red.json.corrupt-1" matches
        // and "OldRed.json.corrupt-1" does not.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    // True when the bytes are still at path, or exactly once in a copy kept aside beside it.
    static bool Survived(const std::string& path, const std::string& bytes)
    {
        // Without the exists check, a missing file would pass for one with empty bytes.
        if (fs::exists(path) && ReadBytes(path) == bytes)
            return true;
        const std::vector<std::string> aside = KeptAside(path);
        return aside.size() == 1 && ReadBytes(aside[0]) == bytes;
    }

    void RestartBrowser()
    {
        // Browser() builds only when the pointer is null, and the old controller must be gone
        // before another opens the same database. References taken from it dangle afterwards, and
        // pages must be attached again.
        mBrowser.reset();
        Browser();
    }
};

} // namespace TagAndPlaylistTests
