#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// One row of the browser's result list.
struct PresetResultRow
{
    PresetDataId mId;
    std::int64_t mKey = 0;
    std::string mPath;
    bool mFeatured = false;
    bool mHostFactory = false;
};

class StatementRow;

// Appends one row of the result query (26 columns or more) to rows; shorter rows are skipped.
void ReadResultRow(std::vector<PresetResultRow>& rows, const StatementRow& values);
// Row callback of Database::execute: appends one identity row to a list of PresetDataId; always
// goes on.
int ReadPresetRow(void* list, int count, char** values, char** names);

} // namespace Norvane::JuceNorvaneLib
