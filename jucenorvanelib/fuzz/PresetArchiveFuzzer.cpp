// Feeds arbitrary bytes to the preset archive readers; a damaged file must fail cleanly.
#include "Preset/PresetArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

using namespace Norvane::JuceNorvaneLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream in(bytes);
        PresetData preset;
        ReadPresetDataArchive(preset, in);
        // What was read writes back and reads again to the same preset (values are written to eight
        // digits, so only their names are compared).
        std::ostringstream out;
        WritePresetDataArchive(out, preset);
        std::istringstream again(out.str());
        PresetData reread;
        ReadPresetDataArchive(reread, again);
        const auto sameNames = [](const auto& a, const auto& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                      [](const auto& x, const auto& y) { return x.first == y.first; });
        };
        if (!(reread.mId == preset.mId) || reread.mChildren != preset.mChildren ||
            reread.mChildLists != preset.mChildLists || reread.mDataParamValues != preset.mDataParamValues ||
            !sameNames(reread.mParamValues, preset.mParamValues))
            __builtin_trap();
    }
    catch (const std::exception&)
    {
    }
    try
    {
        std::istringstream in(bytes);
        ReadPresetDataIdArchive(in);
    }
    catch (const std::exception&)
    {
    }
    std::istringstream files(bytes);
    std::vector<FileToImport> list;
    ReadFilesToImport(files, list);
    return 0;
}
