#pragma once

// A generated presets root of 10,000 presets of this instrument in 50 banks (every seventh named
// "Warm pad <n>"), written once per process by the benchmarks that need it and removed at exit.

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace BenchSupport {

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

inline constexpr int kPresets = 10000;
inline constexpr int kBanks = 50;

// A generated presets root, written once per process and removed at exit.
class GeneratedTree
{
public:
    GeneratedTree()
    {
        std::string pattern = (fs::temp_directory_path() / "tarsel-presetdb-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        mRoot = pattern;
        const std::string own = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
        const char* types[] = {"Bass", "Lead", "Pad", "Keys", "Brass"};
        for (int i = 0; i < kPresets; ++i)
        {
            PresetData preset;
            preset.mId.mBank = "Bank " + std::to_string(i % kBanks);
            preset.mId.mName = (i % 7 == 0 ? "Warm pad " : "Preset ") + std::to_string(i);
            preset.mId.mInstrument = ThisInstrumentId;
            preset.mId.mIsFactory = i % 2 == 0;
            preset.mId.mSoundDesigner = "Designer " + std::to_string(i % 20);
            preset.mId.mType = types[i % 5];
            preset.mId.mComment = "generated";
            preset.mId.mCharacteristics["Timbre"] = {i % 3 == 0 ? "Warm" : "Bright"};
            for (int p = 0; p < 50; ++p)
                preset.mParamValues["PARAM_" + std::to_string(p)] = static_cast<float>(p) / 49.f;
            const std::string folder = own + (preset.mId.mIsFactory ? "/Factory/" : "/User/") + preset.mId.mBank;
            fs::create_directories(folder);
            PresetData::WritePresetFile(folder + "/" + preset.mId.mName, preset);
        }
    }
    ~GeneratedTree()
    {
        std::error_code error;
        fs::remove_all(mRoot, error);
    }
    std::string Database() const { return mRoot + "/db.db3"; }
    void RemoveDatabase() const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Database() + suffix);
    }

private:
    std::string mRoot;
};

} // namespace BenchSupport
