#pragma once

#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"

#include <array>
#include <string>

namespace Norvane::JuceNorvaneLib {

// The seven tags the program knows, in their order; users change only their display names, their
// menu flag and their presets.
const std::array<JsonData::Tag, 7>& GetDefaultTags();

// The file of one tag: presets folder / "Shared" / "Tags" / name + ".json", mirrored into
// Tags_V2 and Preset_Tags_V2. The constructor reads and repairs the file; opened for an edit it
// also registers the tag's row (a read writes no row, and keeps the key only when the row is
// there already); it throws CException for a name that is not one of the seven. A file that does not
// read, or had to be repaired, is kept aside ("<name>.json.corrupt-<seconds>") by the first write.
//
// Thread: one object per thread (the population task or the message thread).
class TagFile : public JsonFile<JsonData::Tag>
{
public:
    TagFile(const std::string& tagName, IPlaylistHost& controller,
            UserFileAccess access = UserFileAccess::Edit);

    // Full preset paths; entries keep the path relative to the presets folder.
    void AddPreset(const std::string& presetPath);
    void RemovePreset(const std::string& presetPath);
    bool HoldsPreset(const std::string& presetPath) const;

    bool UpdateDatabase() override;
    bool Save(bool updateDatabase) override;

    const std::string& GetTagKey() const { return mTagKey; }

private:
    void Init(const std::string& tagName);
    void RepairFields(const JsonData::Tag& builtIn);
    void RegisterTagRow();
    // The preset key of every entry, "" where the file is missing or has no row; entries whose
    // file is missing stay in the file, only the index leaves them out.
    std::vector<std::string> CheckPresets();

    std::string mTagKey;
};

} // namespace Norvane::JuceNorvaneLib
