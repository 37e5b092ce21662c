#include "UserPresets/LivePlaylist.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <filesystem>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;
}

bool LivePlaylist::Exists(const std::string& name) const
{
    std::error_code error;
    return IsPlainFileName(name) && fs::is_regular_file(fs::path(mBrowser.GetModel().GetPresetsFolder()) / kInstrument /
                                                            PlaylistsFolderName / name / (name + ".json"),
                                                        error);
}

void LivePlaylist::SetPlaylist(const std::string& name)
{
    mPlaylist = Exists(name) ? name : std::string();
    mEntryUuid.clear();
    Changed();
}

std::vector<LivePlaylist::Entry> LivePlaylist::GetEntries() const
{
    std::vector<Entry> entries;
    if (mPlaylist.empty() || !Exists(mPlaylist))
        return entries;
    const PlaylistFile file(mPlaylist, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
    const std::string root = mBrowser.GetModel().GetPresetsFolder();
    for (const JsonData::Song& song : file.mData.songs)
        for (const JsonData::PlaylistPreset& preset : song.presets)
            entries.push_back({song.name, preset.name, preset.uuid, root + preset.path});
    return entries;
}

int LivePlaylist::GetEntryIndex() const
{
    const std::vector<Entry> entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mUuid == mEntryUuid)
            return static_cast<int>(i);
    return -1;
}

bool LivePlaylist::SelectEntryAt(int index, bool load)
{
    const std::vector<Entry> entries = GetEntries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return false;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    if (load && !mBrowser.LoadPresetFromPath(true, index, entry.mPath, 0))
        throw std::runtime_error("The preset " + entry.mName + " could not be loaded.");
    mEntryUuid = entry.mUuid;
    Changed();
    return true;
}

bool LivePlaylist::SelectEntry(const std::string& uuid, bool load)
{
    const std::vector<Entry> entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mUuid == uuid)
            return SelectEntryAt(static_cast<int>(i), load);
    return false;
}

bool LivePlaylist::Step(int steps)
{
    const int count = static_cast<int>(GetEntries().size());
    if (count == 0)
        return false;
    const int current = GetEntryIndex();
    const int target = std::clamp(current < 0 ? (steps > 0 ? 0 : count - 1) : current + steps, 0, count - 1);
    return target != current && SelectEntryAt(target, true);
}

bool LivePlaylist::StepSong(int songs)
{
    const std::vector<Entry> entries = GetEntries();
    if (entries.empty() || songs == 0)
        return false;
    // The first entry of each song, in order.
    std::vector<int> firsts;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i == 0 || entries[i].mSong != entries[i - 1].mSong)
            firsts.push_back(static_cast<int>(i));
    const int current = GetEntryIndex();
    int song = -1;
    for (std::size_t s = 0; s < firsts.size(); ++s)
        if (current >= firsts[s])
            song = static_cast<int>(s);
    const int target = std::clamp(song + songs, 0, static_cast<int>(firsts.size()) - 1);
    return firsts[static_cast<std::size_t>(target)] != current &&
           SelectEntryAt(firsts[static_cast<std::size_t>(target)], true);
}

void LivePlaylist::SetListener(const void* view, Listener listener)
{
    if (listener)
        mListeners[view] = std::move(listener);
    else
        mListeners.erase(view);
}

void LivePlaylist::Changed() const
{
    // A copy: a listener may add or remove views while it runs.
    const std::map<const void*, Listener> listeners = mListeners;
    for (const auto& [view, listener] : listeners)
        listener();
}

} // namespace Norvane::JuceNorvaneLib
