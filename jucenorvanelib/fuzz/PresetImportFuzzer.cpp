// Imports arbitrary bytes as an exchange archive. The reader may refuse the archive with CException
// or skip entries, but nothing it writes may land outside the folder the import hook names.

#include "Preset/PresetData.h"

#include "CException.h"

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

struct Sandbox
{
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "import-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        // Bank images go to the maker's shared folder: keep it inside the sandbox too.
        fs::create_directories(root / "system/Norvane/Shared/images/quillset8_images/packs");
        ::setenv("NORVANE_SYSTEM_ROOT", (root / "system").c_str(), 1);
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

// Every file below the sandbox must be one of the places the import may write to.
void CheckNothingEscaped(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const std::string path = entry.path().string();
        const bool allowed = path.rfind((root / "dest").string(), 0) == 0 ||
                             path.rfind((root / "system").string(), 0) == 0 || entry.path() == root / "in.zip";
        if (!allowed)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path root = Box().root;
    const fs::path archive = root / "in.zip";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    try
    {
        PresetData::Import(archive.string(), presets, failed,
                           [&](PresetData&, std::vector<FileToImport>&) { return root / "dest"; });
    }
    catch (const Norvane::CException&)
    {
    }
    CheckNothingEscaped(root);
    std::error_code ignored;
    fs::remove_all(root / "dest", ignored);
    return 0;
}
