/*
 * Resolves the preset file a new instance starts from by probing the disk, and answers an empty
 * string where nothing fits. The default search runs through its sources in order and returns at
 * the first hit; the two starting voice lookups each test one fixed path. No state is kept between
 * calls, so each call sees the folders as they are at that moment.
 */
#include "Preset/DefaultPresetPath.h"

#include "Preset/InstrumentTable.h"

#include "PresetFolderNames.h"
#include "XMLReader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

namespace fs = std::filesystem;

// The parts are views into the caller's text, which must outlive them. Empty parts are kept:
// "/A/B" gives "", "A", "B", so a leading slash shifts every index by one.
std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start))
    {
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

bool IsHidden(const std::string& name)
{
    return name.size() >= 2 && name.front() == '.';
}

} // namespace

std::string FindDefaultPresetPath(const std::string& product, const std::string& bank, const std::string& userDefault,
                                  const std::string& presetsRoot)
{
    std::error_code error;
    // Returned as given, without being made relative to the presets root.
    if (!userDefault.empty() && fs::exists(userDefault, error))
        return userDefault;
    // A missing file is not an error to weakly_canonical, hence the separate existence test after
    // it.
    const fs::path featured = fs::weakly_canonical(fs::path(presetsRoot + "/" + product + "/presets.featured.xml"), error);
    if (error || !fs::exists(featured, error))
        return {};

    std::unique_ptr<XMLReader> reader;
    try
    {
        reader = std::make_unique<XMLReader>(featured.string());
    }
    catch (...)
    {
        // Malformed: the reader logged it; no default is taken from a list that cannot be read.
        return {};
    }
    if (!reader->IsOpened())
        return {};
    // The preset-library host lists every product's presets as its own.
    const bool everyItem = product == JuceNorvaneLib::GetInstrumentName(60, true);
    for (auto* item = reader->GetRoot()->first_node("item"); item != nullptr; item = item->next_sibling("item"))
    {
        const auto* attribute = item->first_attribute("path");
        if (attribute == nullptr)
            continue;
        const std::string path(attribute->value(), attribute->value_size());
        const std::vector<std::string_view> parts = Components(path);
        // List order decides among several matches. With product "A" and bank "B", "A/x/B/p"
        // matches through parts 0 and 2; part 1 is not compared.
        if (everyItem || (parts.size() >= 2 && parts[0] == product &&
                          (bank.empty() || (parts.size() >= 3 && parts[2] == bank))))
            return path;
    }

    const std::string folderBank = bank.empty() ? std::string(FactoryFolderName) : bank;
    const std::string factoryFolder = "/" + std::string(FactoryFolderName) + "/";
    const fs::path folder = fs::path(presetsRoot + "/" + product + factoryFolder + folderBank + "/");
    if (!fs::is_directory(folder, error))
        return {};
    // In name order: what the file system returns varies between machines.
    std::vector<std::string> names;
    // A folder that cannot be opened yields no entries, which ends in the empty result below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && !IsHidden(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    if (names.empty())
        return {};
    // Plain byte order, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    // Relative to the presets root, unlike the folder just searched.
    return product + factoryFolder + folderBank + "/" + names.front();
}

std::string FindStartingVoicePath(const std::string& resourcesFolder)
{
    // An empty folder would make the path below relative to the process's working directory.
    if (resourcesFolder.empty())
        return {};
    const fs::path file = fs::path(resourcesFolder) / "FactoryPresets" / kStartingVoiceBank / kStartingVoiceName;
    std::error_code error;
    // A folder of that name does not count as the voice.
    return fs::is_regular_file(file, error) ? file.string() : std::string();
}

std::string FindInstalledStartingVoicePath(const std::string& presetsRoot)
{
    if (presetsRoot.empty())
        return {};
    const fs::path file = fs::path(presetsRoot) / JuceNorvaneLib::GetInstrumentName(JuceNorvaneLib::ThisInstrumentId, true) /
                          FactoryFolderName / kStartingVoiceBank / kStartingVoiceName;
    std::error_code error;
    return fs::is_regular_file(file, error) ? file.string() : std::string();
}

} // namespace Norvane::WrapperLib
