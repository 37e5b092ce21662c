// Reads arbitrary bytes as the project file of an older playlist archive beside a few real preset
// files: the project may be refused, but nothing may be written outside the scratch folder and
// the playlists folder, and no preset outside the project (the user's own) may become a copy.

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFile.h"
#include "UserPresets/PlaylistImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

// A preset that can't be written stops the run, so the checks start from the full set of files.
// Parent folders are made first, so nested paths such as A/Sub/Pad work.
void WritePreset(const fs::path& path, const std::string& name)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = ThisInstrumentId;
    fs::create_directories(path.parent_path());
    if (!PresetData::WritePresetFile(path.string(), preset))
        std::abort();
}

struct Sandbox
{
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "legacy-playlist-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        // This name is the marker CheckNothingEscaped looks for in copies, so the project's
        // presets must go by other names (here Lead and Pad).
        secret = root / "presets" / "Tarsel3" / "User" / "Secret";
        WritePreset(secret, "Secret");
    }
    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    fs::path secret;
};

Sandbox& Box()
{
    static Sandbox box;
    return box;
}

void CheckNothingEscaped(const Sandbox& box)
{
    const std::string scratch = (box.root / "scratch").string();
    const fs::path presets = box.root / "presets" / "Tarsel3";
    const std::string playlists = (presets / "Playlists").string();
    for (const auto& entry : fs::recursive_directory_iterator(box.root))
    {
        const fs::path& path = entry.path();
        const bool inPlaylists = path.string().rfind(playlists, 0) == 0;
        // The last two tests let parent folders through: presets is a prefix of presets/Tarsel3,
        // and User holds the secret file. A second file under User would match none of the tests
        // and abort.
        const bool allowed = path.string().rfind(scratch, 0) == 0 || inPlaylists || path == box.secret ||
                             presets.string().rfind(path.string(), 0) == 0 || path == presets / "User";
        if (!allowed || entry.is_symlink())
            std::abort();
        // The test is on the name stored inside the preset, so a copy is found under whatever file
        // name it was given.
        PresetData copy;
        if (inPlaylists && entry.is_regular_file() && path.extension() != ".json" &&
            PresetData::ReadPresetFile(path.string(), copy, 0) && copy.mId.mName == "Secret")
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sandbox& box = Box();
    const fs::path scratch = box.root / "scratch";
    const fs::path project = scratch / "Project.nplst";
    const fs::path legacy = project / "Playlist";
    // Written afresh for each input, because the run ends by removing scratch. Lead is in both A
    // and B, and Pad lies one folder deeper.
    WritePreset(legacy / "A" / "Lead", "Lead");
    WritePreset(legacy / "A" / "Sub" / "Pad", "Pad");
    WritePreset(legacy / "B" / "Lead", "Lead");
    {
        // The inner block closes the stream, so the bytes are in the file before the project is
        // read.
        std::ofstream out(legacy / "plugin.concert.xml", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PlaylistImport::PrepareLegacyPlaylist(scratch.string(), project.string(), "Project",
                                          (box.root / "presets").string(), "Tarsel3");
    CheckNothingEscaped(box);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // The User folder stays: Secret is written once, when the sandbox is made, and the next input
    // needs it.
    fs::remove_all(box.root / "presets" / "Tarsel3" / "Playlists", ignored);
    return 0;
}
