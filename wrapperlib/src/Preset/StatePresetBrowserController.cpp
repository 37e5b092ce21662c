#include "Preset/StatePresetBrowserController.h"

#include "CLog.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "Resources.h"
#include "Preset/DefaultPresetPath.h"

namespace Norvane::WrapperLib {

StatePresetBrowserController::StatePresetBrowserController(const std::string& databasePath, PresetManager& manager,
                                                           const std::vector<std::string>& instrumentNames)
    : PresetBrowserController(databasePath, &manager, instrumentNames), mPresetManager(manager)
{
    SetBrowsePlaylists(&mPlaylists);
}

std::unique_ptr<StatePresetBrowserController> StatePresetBrowserController::Create(const std::string& presetsRoot,
                                                                                   PresetManager& manager,
                                                                                   std::string* whyOff)
{
    // The browser lists this instrument's presets only, whatever the editor's description holds:
    // Tarsel3's description names no other instruments (it has no "database" node), and a missing
    // or unreadable description still leaves a browser, so that the presets can be reached.
    try
    {
        return std::make_unique<StatePresetBrowserController>(
            presetsRoot + "/db.db3", manager,
            std::vector<std::string>{JuceNorvaneLib::GetInstrumentName(JuceNorvaneLib::ThisInstrumentId, true)});
    }
    catch (const JuceNorvaneLib::DatabaseBusy&)
    {
        throw;
    }
    catch (const JuceNorvaneLib::DatabaseDiskFull&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("database", CLog::Error,
                                            "The preset browser is off: its database cannot be opened: ", e.what());
        if (whyOff != nullptr)
            *whyOff = e.what();
    }
    return nullptr;
}

std::string StatePresetBrowserController::GetNewPresetTemplatePath() const
{
    return FindStartingVoicePath(CSingleton<Resources>::GetInstance().GetResourcesFolder());
}

int StatePresetBrowserController::GetBrowserMode() const
{
    return GetResultMode();
}

void StatePresetBrowserController::SetBrowserMode(bool flag)
{
    constexpr int kLikedMode = 1;
    // The state tells only whether the liked presets were shown: without them the liked view gives
    // way to every preset, while a tag's or the user's presets, of which it tells nothing, stay.
    const bool liked = GetResultMode() == kLikedMode;
    if (!flag && !liked)
        return;
    if (flag != liked)
        SetResultMode(flag ? kLikedMode : 0, false);
    // An editor open while the state comes back shows the view restored as any way into it does;
    // the keyboard stays where it is.
    GetTagsController().PostViewUpdate({});
}

bool StatePresetBrowserController::ToggleLikeCurrentPreset()
{
    SetCurrentPresetFavorite(!mPresetManager.mCurrentPreset.mId.mIsFavorite);
    return mPresetManager.mCurrentPreset.mId.mIsFavorite;
}

void StatePresetBrowserController::RequestLoad(const std::string& path)
{
    PresetFileLoadRequest request;
    request.mPath = path;
    request.mInstrumentId = JuceNorvaneLib::ThisInstrumentId;
    request.mFlags = 1;
    request.mAsync = true;
    mPresetManager.LoadPresetFile(request);
}

bool StatePresetBrowserController::RequestPartLoad(const std::string& path, int part)
{
    if (path.empty() || part < 1 || static_cast<std::size_t>(part) > mPresetManager.mCurrentPreset.mChildren.size())
        return false;
    PresetLoadRequest request;
    request.mPath = path;
    request.mSlot = part;
    request.mInstrumentId = JuceNorvaneLib::ThisInstrumentId;
    request.mAsync = 1;
    return mPresetManager.RequestLoad(request);
}

bool StatePresetBrowserController::LoadPresetFromPath(int slot, int /*child*/, const std::string& path, int /*kind*/,
                                                     bool /*asCurrent*/)
{
    JuceNorvaneLib::PresetData preset;
    if (path.empty() || !JuceNorvaneLib::PresetData::ReadPresetFile(path, preset,
                                                                    JuceNorvaneLib::PresetData::ReconcileWithPath |
                                                                        JuceNorvaneLib::PresetData::UpgradeOnRead))
        return false;

    JuceNorvaneLib::PresetLoader::PresetToLoadInfo info;
    info.mPath = path;
    info.mSlot = slot;
    info.mAsync = 0;
    return mPresetManager.Load(preset, info);
}

} // namespace Norvane::WrapperLib
