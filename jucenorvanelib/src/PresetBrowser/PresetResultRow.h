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

class PresetBrowserModel;

// Row callbacks of Database::execute. The result reader takes rows of 26 to 29 columns of the
// result query and appends them to the model's rows; the identity reader appends to a list of
// PresetDataId. Both always go on.
int ReadResultRow(void* model, int count, char** values, char** names);
int ReadPresetRow(void* list, int count, char** values, char** names);

} // namespace Norvane::JuceNorvaneLib
