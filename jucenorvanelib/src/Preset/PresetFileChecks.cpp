#include "Preset/PresetFileChecks.h"
#include "Preset/PresetNamingRules.h"
#include "UserFolder.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"
#include "Resources.h"
#include "SharedConstants.h"
#include "stlutils/PathUtils.h"
#include "PresetFolderNames.h"

#include <sstream>

namespace Norvane::JuceNorvaneLib {

void PresetData::CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id)
{
    // The path is what the user last called the preset (a copy, a rename outside the program):
    // the record read takes its name and bank from there. The user's file itself is never
    // rewritten for it; the index and the loaded preset carry the reconciled names.
    const std::string fileName = stlutils::GetFileName(path);
    const std::string parent = stlutils::GetParentFolder(path);
    id.mName = fileName;
    if (id.mPlaylistPreset == 0)
        id.mBank = parent.empty() ? std::string() : stlutils::GetFileName(parent);
}

namespace {

// Where the edit file of a factory preset lives: the presets root, the folders below it, its name.
struct FactoryFavoriteLocation
{
    std::string root;
    std::string relative;
    std::string name;
};

FactoryFavoriteLocation LocateFactoryFavorite(const std::string& presetPath)
{
    const std::string file = stlutils::GetFileName(presetPath);
    const std::string bankFolder = stlutils::GetParentFolder(presetPath);
    const std::string kindFolder = stlutils::GetParentFolder(bankFolder);
    const std::string instrumentFolder = stlutils::GetParentFolder(kindFolder);
    std::string bank = stlutils::GetFileName(bankFolder);
    if (bank == VintageFactoryBankName)
        bank = FactoryBankName;
    return {stlutils::GetParentFolder(instrumentFolder),
            std::string(FactoryEditFolderName) + "/" + stlutils::GetFileName(instrumentFolder) + "/" +
                stlutils::GetFileName(kindFolder) + "/" + bank,
            file + ".info"};
}

} // namespace

std::string GetFactoryFavoritePath(const std::string& presetPath)
{
    const FactoryFavoriteLocation location = LocateFactoryFavorite(presetPath);
    return location.root + "/" + location.relative + "/" + location.name;
}

void ReadFactoryPresetFavorite(const std::string& presetPath, PresetDataId& id)
{
    // Beside the factory presets in the presets root: a FIFO there must not hold up the scan.
    const FileText sidecar = ReadRegularFile(GetFactoryFavoritePath(presetPath), {.maxBytes = 1 << 20});
    if (!sidecar.IsRead())
        return;
    std::istringstream in(sidecar.text, std::ios::binary);
    id.mIsFavorite = ReadPresetDataFactoryModified(in).mIsFavorite;
}

bool WriteFactoryPresetFavorite(const std::string& presetPath, const PresetDataId& id)
{
    // In the presets root, which the users of a machine may share: written like the tag files,
    // never through a link, never over a FIFO or another user's file, and all or nothing.
    const FactoryFavoriteLocation location = LocateFactoryFavorite(presetPath);
    const UserFolder folder = UserFolder::Open(location.root, location.relative, {.create = true});
    if (!folder.IsOpen())
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write the liked flag of ", presetPath, ": ",
                    folder.RefusalReason());
        return false;
    }
    std::ostringstream text(std::ios::binary);
    WritePresetDataFactoryModified(text, PresetDataFactoryModified{id.mIsFavorite});
    if (const FileRefusal written = folder.Replace(location.name, text.view()); written != FileRefusal::None)
    {
        NORVANE_LOG("preset", CLog::Error, "Couldn't write the liked flag of ", presetPath, ": ",
                    folder.PathOf(location.name), " ", DescribeFileRefusal(written));
        return false;
    }
    return true;
}

std::string GetDefaultPresetPath(const std::string& suffix)
{
    // The user's own folder, never the bundle; without a home there is none, and the path must
    // not fall back to the system's shared "/tmp", where anybody may have put a file.
    const std::string folder = CSingleton<Resources>::GetInstance().GetUserTmpFolder();
    if (folder.empty())
        return {};
    return folder + "/defaultpreset" + (IsEffectInstrument(ThisInstrumentId) ? suffix : std::string()) + ".pref";
}

bool IsVariationIndexValid(std::int32_t instrument, std::int32_t variationIndex)
{
    const VariationSet* entry = FindInstrumentVariations(instrument);
    if (!entry)
        return true;
    if (variationIndex == -1)
        return false;
    return variationIndex >= 0 && static_cast<std::size_t>(variationIndex) < entry->variationNames.size();
}

bool PresetData::CheckVariationIndexFromParam(const PresetData& preset, int part)
{
    const PresetDataId& id = preset.mId;
    const std::int32_t instrument = part == 1 ? id.mInstrumentPart1 : part == 2 ? id.mInstrumentPart2 : id.mInstrument;
    const VariationSet* entry = FindInstrumentVariations(instrument);
    if (GetInstrumentVariations().empty() || !entry || instrument == 0)
        return true;
    const std::string name = (part == 1 ? "_Slot1_" : part == 2 ? "_Slot2_" : "") + entry->parameterName;
    const bool hostMulti = id.mMode == 1 && (id.mInstrument == TimbrehallId || id.mInstrument == 1);
    const auto value = preset.mParamValues.find(name);
    if (value == preset.mParamValues.end())
    {
        if (instrument != 26)
            return false;
        return !hostMulti || id.mInstrumentPart1 == 0 || id.mInstrumentPart2 == 0;
    }
    const auto count = static_cast<std::int32_t>(entry->variationNames.size());
    std::int32_t selected = 0;
    if (count != 0)
    {
        const float product = static_cast<float>(count) * value->second;
        selected = product >= static_cast<float>(count) ? count - 1 : product >= 0.f ? static_cast<std::int32_t>(product) : 0;
    }
    switch (part)
    {
    case 0:
        return id.mVariationIdx == selected && IsVariationIndexValid(instrument, selected);
    case 1:
    case 2:
    {
        const std::int32_t stored = part == 1 ? id.mInstrumentPart1VariationIdx : id.mInstrumentPart2VariationIdx;
        if (stored != selected || !IsVariationIndexValid(instrument, selected))
            return false;
        if (hostMulti && id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0)
        {
            const std::size_t child = static_cast<std::size_t>(part - 1);
            return child < preset.mChildren.size() && preset.mChildren[child].mVariationIdx == selected;
        }
        return true;
    }
    default:
        return true;
    }
}

bool CheckPresetNameRules(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& report, const std::string& fileName,
                          bool checkLength)
{
    const PresetDataId& id = preset.mId;
    if (checkLength)
    {
        const std::size_t limit = MaxPresetNameLength(id.mInstrument);
        if (id.mName.size() > limit)
            report.AddResult(32, id.mName + " (" + std::to_string(limit) + " characters max for instrument " +
                                    GetInstrumentName(id.mInstrument, true) + ")",
                             preset);
    }
    if (const int code = CheckNameValidity(id.mName))
        report.AddResult(31, GetNameValidityMessage("", code), preset);
    const auto outsideAllowed = [](const std::string& text) {
        return text.find_first_not_of(AllowedNameCharacters) != std::string::npos;
    };
    if (outsideAllowed(id.mName))
        report.AddResult(30, id.mName + " - [PDATA]", preset);
    if (outsideAllowed(fileName))
        report.AddResult(30, fileName + " - [DISK]", preset);
    return true;
}

} // namespace Norvane::JuceNorvaneLib
