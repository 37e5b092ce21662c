#pragma once

#include "Authoring/SoundDesign/ParameterDescriber.h"
#include "Preset/PresetData.h"

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The dump of presets side by side: one column per preset, one row per field. A cell is absent
// where its preset has no such field, which the file shows differently from an empty text.
using DumpCell = std::optional<std::string>;
using DumpRow = std::vector<DumpCell>;
// (display label, stored name): rows show the label but two parameters may share one.
using ParameterRowKey = std::pair<std::string, std::string>;

struct PresetDumpTable
{
    std::vector<std::string> mColumnNames;
    std::map<std::string, DumpRow> mInfo;
    std::map<std::string, DumpRow> mMetadata;
    std::map<ParameterRowKey, DumpRow> mParameters;
    std::map<ParameterRowKey, DumpRow> mDataParameters;
    // Filled only by the comparison of exactly two presets: what only one of them has.
    std::map<ParameterRowKey, DumpRow> mAddedParameters;
    std::map<ParameterRowKey, DumpRow> mAddedDataParameters;
};

// Sets the cell of column `column` in the row of key, making the row when missing; the row then
// ends at that column (later cells were never written: presets are added in column order).
void SetCell(std::map<std::string, DumpRow>& rows, const std::string& key, std::size_t column, std::string text);
void SetCell(std::map<ParameterRowKey, DumpRow>& rows, const ParameterRowKey& key, std::size_t column,
             std::string text);

// What one preset (or one part of a multi-part preset) brings to a table.
struct DumpSource
{
    std::size_t mColumn = 0;
    const PresetData* mPreset = nullptr;
    bool mIsMultiPart = false;
    IParameterDescriber* mDescriber = nullptr;
};

// Adds the preset's identity `id` (the preset's own for part 0, the part's for parts 1 and 2),
// metadata, parameters and data parameters of that part in column mColumn.
void AddPresetToTable(const DumpSource& source, PresetDumpTable& table, const PresetDataId& id, int part);

// The text of a data parameter: mapped controls by name, audio samples as AudioSample("path", a, b),
// printable text as it is (inner NUL runs as one space), anything else as a hex dump.
std::string FormatDataParameterValue(IParameterDescriber& describer, const std::string& name,
                                     const std::string& value);

// Keeps only the rows in which the presets differ. With exactly two presets the rows only one of
// them has move to the added-row maps.
void ReduceToDifferences(std::size_t presetCount, bool exactlyTwo, PresetDumpTable& table);

// One block of the file: the title line, then the sections Info, Metadata, (Modified) Parameters,
// Added Parameters, (Modified) Data Parameters, Added Data Parameters.
void WriteTableBlock(std::ostream& out, const PresetDumpTable& table, const std::string& title, bool exactlyTwo);

// A cell of the file: absent as nothing, present always in double quotes (inner quotes doubled).
std::string QuoteCsvCell(const DumpCell& cell);
std::string JoinCells(const DumpRow& cells);
// A row name: as it is, in double quotes only when it holds a ',', a double quote or a line end,
// so that a label such as "Pad, Soft" keeps its row in one column.
std::string QuoteCsvRowName(const std::string& name);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
