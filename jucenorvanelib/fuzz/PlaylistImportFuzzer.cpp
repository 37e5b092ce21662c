// Imports arbitrary bytes as a playlist exchange archive: unpacking may refuse the archive and the
// playlist check may refuse what was unpacked, but nothing may land outside the scratch folder and
// the playlists folder, and no link may be made.

#include "UserPresets/PlaylistImport.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

struct Sandbox
{
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "playlist-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
    }
    ~Sandbox()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

Sandbox& Box()
{
    static Sandbox box;
    return box;
}

void CheckNothingEscaped(const fs::path& root)
{
    const std::string scratch = (root / "scratch").string();
    const std::string playlists = (root / "presets" / "Tarsel3" / "Playlists").string();
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const std::string path = entry.path().string();
        const bool allowed = path.rfind(scratch, 0) == 0 || path.rfind(playlists, 0) == 0 ||
                             entry.path() == root / "presets" || entry.path() == root / "presets" / "Tarsel3";
        if (!allowed || entry.is_symlink())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path root = Box().root;
    const fs::path scratch = root / "scratch";
    auto* in = new juce::MemoryInputStream(data, size, false);
    // Small caps: the fuzzer finds the edges of the limits, not the disk's size.
    const PlaylistImport::Outcome unpacked =
        PlaylistImport::UnpackArchive(in, scratch.string(), {64, 1u << 20});
    delete in;
    if (unpacked.mOk)
        PlaylistImport::PreparePlaylist(scratch.string(), "P", unpacked.mName, (root / "presets").string(), "Tarsel3");
    CheckNothingEscaped(root);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::remove_all(root / "presets", ignored);
    return 0;
}
