// The files a start reads from folders others may reach, which may hold anything: the preferences
// file, the tag and playlist files of the presets folder and the XML lists of the fill, each
// through the reader the product uses for it. The first byte picks the reader, the rest is the
// file. Reading must end with a result: never a crash, a hang, an exception that escapes or
// unbounded memory.

#include "Params/Preferences.h"
#include "PresetBrowser/ListFileReader.h"
#include "UserPresets/JsonData.h"
#include "UserFolder.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// One scratch folder per fuzzing process.
const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

void ReadPreferences(std::string_view text)
{
    const std::string path = ScratchFolder() + "/plugin.pref.xml";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    Norvane::WrapperLib::Preferences preferences;
    preferences.SetFolder(ScratchFolder());
    preferences.Load();
    // An unreadable file is kept aside by the load: the scratch folder must not fill up.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), error))
        std::filesystem::remove(entry.path(), error);
}

void ReadUserJson(std::string_view text)
{
    using namespace Norvane::JuceNorvaneLib;
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, true, false);
        try
        {
            JsonData::ReadTag(document);
        }
        catch (const std::exception&)
        {
        }
        JsonData::ReadPlaylist(document);
    }
    catch (const std::exception&)
    {
    }
}

void ReadXmlList(std::string_view text)
{
    // The fill's own reader of its lists (the featured presets, the descriptions), as they come
    // from the file layer: it measures the depth before the toolkit's recursive parser sees them.
    Norvane::FileText file;
    file.text.assign(text);
    bool oversized = false;
    Norvane::JuceNorvaneLib::Browser::ParseListFile(file, "presets.featured.xml", oversized);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case 0:
        ReadPreferences(text);
        break;
    case 1:
        ReadUserJson(text);
        break;
    default:
        ReadXmlList(text);
        break;
    }
    return 0;
}
