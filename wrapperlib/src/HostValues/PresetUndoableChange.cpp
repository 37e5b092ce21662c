#include "HostValues/PresetUndoableChange.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"

#include <utility>

namespace Norvane::WrapperLib {

PresetUndoableChange::PresetUndoableChange(JuceNorvaneLib::IPresetManager& presetManager, bool beforeModified,
                                           const JuceNorvaneLib::PresetData& before,
                                           const JuceNorvaneLib::PresetData& after, std::int32_t part,
                                           const std::string& name, bool afterModified, PresetSelection selection)
    : mPresetManager(presetManager)
    , mBefore(before)
    , mAfter(after)
    , mBeforeModified(beforeModified)
    , mAfterModified(afterModified)
    , mPart(part)
    , mSelection(std::move(selection))
{
    if (!name.empty())
        mName = name;
    else if (mPart <= 0)
        mName = "Preset Load : " + mAfter.mId.mName;
    else
    {
        const auto child = static_cast<std::size_t>(mPart - 1);
        const std::string partName = child < mAfter.mChildren.size() ? mAfter.mChildren[child].mName : std::string();
        mName = "Preset Load (Part " + std::to_string(mPart) + ") : " + partName;
    }
}

bool PresetUndoableChange::Apply(const JuceNorvaneLib::PresetData& preset, bool modified,
                                 const std::string& selection, const std::string& playlistEntry)
{
    // The sound an instance starts with has no name nor bank; its temporary file needs both.
    JuceNorvaneLib::PresetData named = preset;
    if (named.mId.mName.empty())
        named.mId.mName = "Untitled";
    if (named.mId.mBank.empty())
        named.mId.mBank = UserFolderName;
    std::string path;
    if (!mPresetManager.WritePresetToTemporaryFile(path, named))
    {
        // Nothing to load: asking again would fail the same way.
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Error, "Undo could not reload the preset ",
                                            named.mId.ToString());
        return true;
    }
    JuceNorvaneLib::PresetBrowserController& browser = mPresetManager.GetPresetBrowserController();
    browser.LoadPresetFromPath(0, 0, path, 3, true);
    mPresetManager.ClearTemporaryPresets();
    // The temporary file is no entry of the browser: the entry the user had selected stands for it.
    browser.SelectEntry(selection);
    // Only a load that moved the playlist moves it back: any other leaves the entry played, and
    // its views and the hardware, alone.
    if (mSelection.mPlaylistBefore != mSelection.mPlaylistAfter)
        browser.SetLivePlaylistCurrentPath(playlistEntry);
    if (modified)
        mPresetManager.FocusCurrentPreset(0);
    return true;
}

} // namespace Norvane::WrapperLib
