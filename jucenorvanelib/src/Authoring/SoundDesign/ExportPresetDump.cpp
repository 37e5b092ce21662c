#include "Authoring/SoundDesign/ExportPresetDump.h"

#include "Authoring/SoundDesign/PresetDumpTable.h"
#include "Preset/PresetData.h"

#include <fstream>
#include <sstream>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

constexpr const char* kBlockSeparator = "\n----------------\n";

bool IsMultiPartPreset(const PresetData& preset)
{
    return preset.mId.mInstrument == 1 || preset.mId.mInstrument == 60;
}

struct DumpTables
{
    PresetDumpTable mHost;
    PresetDumpTable mParts[2];
    std::vector<std::string> mReadNames;
    std::vector<std::string> mFailedPaths;
    bool mHasMultiPart = false;
};

void AddMultiPartPreset(DumpTables& tables, const DumpSource& source, IParameterDescriber& describer)
{
    const PresetData& preset = *source.mPreset;
    for (const PresetDataId& child : preset.mChildren)
        if (child.mInstrument != 0)
            describer.LoadInstrumentDescription(child.mInstrument);
    tables.mHasMultiPart = true;
    AddPresetToTable(source, tables.mHost, preset.mId, 0);
    for (std::size_t part = 0; part < 2 && part < preset.mChildren.size(); ++part)
        if (preset.mChildren[part].mInstrument != 0)
            AddPresetToTable(source, tables.mParts[part], preset.mChildren[part], static_cast<int>(part) + 1);
}

DumpTables ReadPresets(const std::vector<std::string>& paths, IParameterDescriber& describer)
{
    DumpTables tables;
    for (std::size_t column = 0; column < paths.size(); ++column)
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(paths[column], preset, PresetData::UpgradeOnRead))
        {
            tables.mFailedPaths.push_back(paths[column]);
            continue;
        }
        tables.mReadNames.push_back(preset.mId.mName);
        const DumpSource source{column, &preset, IsMultiPartPreset(preset), &describer};
        if (source.mIsMultiPart)
            AddMultiPartPreset(tables, source, describer);
        else
            AddPresetToTable(source, tables.mParts[0], preset.mId, 0);
    }
    return tables;
}

bool HasNamedColumn(const PresetDumpTable& table)
{
    for (const std::string& name : table.mColumnNames)
        if (!name.empty())
            return true;
    return false;
}

void WriteDump(std::ostream& out, const DumpTables& tables, bool exactlyTwo)
{
    if (!tables.mHasMultiPart)
    {
        WriteTableBlock(out, tables.mParts[0], "Preset", exactlyTwo);
        return;
    }
    out << "Preset," << JoinCells(DumpRow(tables.mReadNames.begin(), tables.mReadNames.end())) << '\n';
    out << kBlockSeparator;
    WriteTableBlock(out, tables.mHost, "Timbrehall Preset", exactlyTwo);
    const char* titles[] = {"Part 1 Preset", "Part 2 Preset"};
    for (std::size_t part = 0; part < 2; ++part)
    {
        if (!HasNamedColumn(tables.mParts[part]))
            continue;
        out << kBlockSeparator;
        WriteTableBlock(out, tables.mParts[part], titles[part], exactlyTwo);
    }
}

} // namespace

UtilityStatus ExportParametersCsv(const PresetDumpInput& input, IParameterDescriber& describer,
                                  const UtilityControl& control)
{
    control.Report(UtilityLevel::Info, "Exporting to CSV...");
    if (!input.mSelectionError.empty())
        return {UtilityLevel::Error, input.mSelectionError};
    if (!input.mPresetPaths)
        return {UtilityLevel::Error, "Unable to get presets from the result list selection"};
    const std::vector<std::string>& paths = *input.mPresetPaths;
    if (input.mDiff && paths.size() < 2)
        return {UtilityLevel::Error, "Need to select at least 2 presets in the result list."};
    if (paths.empty())
        return {UtilityLevel::Error, "Need to select at least 1 preset in the result list."};
    DumpTables tables = ReadPresets(paths, describer);
    if (!tables.mFailedPaths.empty())
        return {UtilityLevel::Error, "Failed to read " + JoinTexts(tables.mFailedPaths, ", ")};
    const std::size_t count = tables.mReadNames.size();
    const bool exactlyTwo = input.mDiff && count == 2;
    if (input.mDiff)
    {
        if (tables.mHasMultiPart)
            ReduceToDifferences(count, exactlyTwo, tables.mHost);
        for (PresetDumpTable& part : tables.mParts)
            if (tables.mHasMultiPart || &part == &tables.mParts[0])
                ReduceToDifferences(count, exactlyTwo, part);
    }
    // The whole text first: a file that cannot be written is reported, never half written.
    std::ostringstream text;
    WriteDump(text, tables, exactlyTwo);
    std::ofstream file(input.mOutputPath, std::ios::binary | std::ios::trunc);
    if (!file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    file << text.str();
    file.close();
    if (!file)
        return {UtilityLevel::Error, "Error when trying to open file"};
    return {UtilityLevel::Ok, "Export done"};
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
