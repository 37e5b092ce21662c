#pragma once

// Presets of this instrument written into a temporary preset tree, laid out the way the browser
// finds them on disk: <instrument folder>/<kind>/<bank>/<name>.

#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

struct FixturePreset
{
    std::string kind = "Factory"; // "Factory", "User" or a playlist's folder
    std::string bank{};
    std::string name{};
    std::string type = "Bass";
    std::string subtype{};
    std::string designer = "Designer";
    std::map<std::string, std::vector<std::string>> characteristics{};
    bool favorite = false;
    std::string comment{};
    std::string artist{};
};

// Returns the written file's path; a failed write fails the test.
inline std::string WriteFixturePreset(const std::string& instrumentFolder, const FixturePreset& fixture)
{
    using namespace Norvane::JuceNorvaneLib;
    PresetData preset;
    preset.mId.mName = fixture.name;
    preset.mId.mBank = fixture.bank;
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mSoundDesigner = fixture.designer;
    preset.mId.mType = fixture.type;
    preset.mId.mSubtype = fixture.subtype;
    preset.mId.mIsFactory = fixture.kind == "Factory";
    preset.mId.mIsFavorite = fixture.favorite;
    preset.mId.mComment = fixture.comment;
    preset.mId.mArtist = fixture.artist;
    preset.mId.mCharacteristics = fixture.characteristics;
    preset.mParamValues["Cutoff"] = 0.5f;
    const std::string path = instrumentFolder + "/" + fixture.kind + "/" + fixture.bank + "/" + fixture.name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
    return path;
}

} // namespace TestSupport
