#include "UserPresets/TagFile.h"

#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "UserPresets/IPlaylistHost.h"

#include "CException.h"
#include "stlutils/StringUtils.h"
#include "PresetFolderNames.h"

#include <algorithm>
#include <filesystem>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;
using PresetQuery::Quote;

const std::array<JsonData::Tag, 7>& GetDefaultTags()
{
    static const std::array<JsonData::Tag, 7> tags = [] {
        const struct
        {
            const char* name;
            const char* colour;
            bool shown;
        } table[] = {{"Red", "E41D1D", true},    {"Orange", "CE6300", true}, {"Yellow", "FFB628", true},
                     {"Green", "2C8F06", false}, {"Blue", "0087CC", false},  {"Purple", "A751FF", false},
                     {"Gray", "888888", false}};
        std::array<JsonData::Tag, 7> built;
        for (std::size_t i = 0; i < built.size(); ++i)
            built[i] = {1, static_cast<std::int32_t>(i), table[i].name, table[i].name, table[i].colour, table[i].shown,
                        {}};
        return built;
    }();
    return tags;
}

namespace {
const JsonData::Tag* FindDefaultTag(const std::string& name)
{
    const auto& tags = GetDefaultTags();
    const auto it = std::find_if(tags.begin(), tags.end(), [&](const JsonData::Tag& t) { return t.name == name; });
    return it == tags.end() ? nullptr : &*it;
}
} // namespace

TagFile::TagFile(const std::string& tagName, IPlaylistHost& controller, UserFileAccess access)
    : JsonFile(&controller, &controller.GetModel(), access)
{
    Init(tagName);
}

void TagFile::Init(const std::string& tagName)
{
    const JsonData::Tag* builtIn = FindDefaultTag(tagName);
    if (builtIn == nullptr)
    {
        NORVANE_LOG("init", CLog::Error, "Failed to init tag ", tagName);
        throw CException("Tag " + tagName + " not defined.", __FILE__, __LINE__);
    }
    // The path as it stands, never resolved: a link at the file or on its way is refused, not
    // followed to wherever it points.
    SetLocation(mModel->GetPresetsFolder(), std::string(SharedFolderName) + "/" + std::string(TagsFolderName),
                tagName + ".json");
    mStem = tagName;
    ParseJsonFile(JsonData::ReadTag);
    RepairFields(*builtIn);
    RegisterTagRow();
}

void TagFile::RepairFields(const JsonData::Tag& builtIn)
{
    // No file, or one that did not read: the built-in record stands in, and the unreadable file
    // is kept aside by the first write rather than written over.
    if (mDocument.is_null() || mKeepAsideBeforeWrite)
    {
        mData = builtIn;
        return;
    }
    // The colour is the program's: another one is put right silently. Any other field that is
    // wrong is repaired in place, keeping the user's presets, and the file as it was is kept aside
    // before it is written again. A file of another tag gives its presets to nobody.
    const bool otherTag = !stlutils::EqualNoCase(mData.name, mStem);
    if (mData.name != mStem || mData.display_name.empty() || mData.color.empty())
    {
        mKeepAsideBeforeWrite = true;
        NORVANE_LOG("preset", CLog::Error, "Repaired the tag file ", mPath);
    }
    if (otherTag)
        mData = builtIn;
    mData.name = mStem;
    if (mData.display_name.empty())
        mData.display_name = builtIn.display_name;
    mData.version = 1;
    mData.color = builtIn.color;
}

void TagFile::RegisterTagRow()
{
    mTagKey = mModel->GetTagKeyText(mData.name);
    // A read holds no lock: a row written from what it read could undo an edit another instance
    // made meanwhile. The row follows the file when an edit opens it, or when the database is
    // filled; until then a tag without a row has no key, and a read needs none.
    if (mAccess == UserFileAccess::Read)
        return;
    if (mTagKey.empty())
    {
        mModel->InsertTag({mData.name, mData.display_name, mData.color}, mData.idx, mData.show_in_menu);
        mTagKey = mModel->GetTagKeyText(mData.name);
        return;
    }
    mModel->GetDatabase().execute("UPDATE Tags_V2 SET display_name = " + Quote(mData.display_name) +
                                  ", idx = " + std::to_string(mData.idx) +
                                  ", show_in_menu = " + (mData.show_in_menu ? "1" : "0") +
                                  ", color = " + Quote(mData.color) + " WHERE key_id = " + SqlKey(mTagKey));
}

void TagFile::AddPreset(const std::string& presetPath)
{
    if (HoldsPreset(presetPath))
        return;
    const std::string relative = mModel->GetRelativePresetPath(presetPath, true);
    const bool wasEmpty = mData.presets.empty();
    mData.presets.push_back({fs::path(relative).filename().string(), relative, NowSeconds()});
    // A tag shows in the menu as soon as it holds a preset.
    if (wasEmpty && !mData.show_in_menu)
    {
        if (mAccess == UserFileAccess::Edit)
            mModel->GetDatabase().execute("UPDATE Tags_V2 SET show_in_menu = 1 WHERE key_id = " + SqlKey(mTagKey));
        mData.show_in_menu = true;
    }
}

void TagFile::RemovePreset(const std::string& presetPath)
{
    const std::string relative = mModel->GetRelativePresetPath(presetPath, true);
    std::erase_if(mData.presets, [&](const JsonData::TagPreset& p) { return p.path == relative; });
}

bool TagFile::HoldsPreset(const std::string& presetPath) const
{
    const std::string relative = mModel->GetRelativePresetPath(presetPath, true);
    return std::any_of(mData.presets.begin(), mData.presets.end(),
                       [&](const JsonData::TagPreset& p) { return p.path == relative; });
}

std::vector<std::string> TagFile::CheckPresets()
{
    std::vector<std::string> keys;
    keys.reserve(mData.presets.size());
    for (const JsonData::TagPreset& entry : mData.presets)
    {
        const std::string full = mModel->GetPresetsFolder() + entry.path;
        std::error_code error;
        if (fs::exists(full, error))
        {
            keys.push_back(mModel->GetPresetKey(full));
            continue;
        }
        // A drive that is not mounted or a folder renamed outside the program must not cost the
        // user the tag: the entry stays and is mirrored again once its file is back.
        NORVANE_LOG("GUI", CLog::Warning, "Preset file missing, entry kept: ", entry.path);
        keys.emplace_back();
    }
    return keys;
}

bool TagFile::UpdateDatabase()
{
    // Rows follow only a file read under the lock, for the same reason as the tag's own row.
    if (mAccess == UserFileAccess::Read)
    {
        NORVANE_LOG("preset", CLog::Error, "Rows not written: ", mPath, " was opened for reading only");
        return false;
    }
    const std::vector<std::string> keys = CheckPresets();
    Database& database = mModel->GetDatabase();
    ScopedTransaction transaction(database);
    database.execute("DELETE FROM Preset_Tags_V2 WHERE tag_key = " + SqlKey(mTagKey));
    std::string values;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].empty())
            values += "(" + SqlKey(keys[i]) + "," + SqlKey(mTagKey) + ", '" +
                      std::to_string(mData.presets[i].date_added) + "'),";
    bool ok = true;
    if (!values.empty())
    {
        values.pop_back();
        ok = database.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES " + values) == 0;
    }
    if (ok)
        ok = !transaction.Began() || transaction.Commit();
    return ok;
}

bool TagFile::Save(bool updateDatabase)
{
    if (updateDatabase && !UpdateDatabase())
        return false;
    return SerializeJsonFile();
}

} // namespace Norvane::JuceNorvaneLib
