#include "VST3/PresetUndoableChange.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"

namespace Norvane::WrapperLib {

PresetUndoableChange::PresetUndoableChange(JuceNorvaneLib::IPresetManager& presetManager, bool beforeModified,
                                           const JuceNorvaneLib::PresetData& before,
                                           const JuceNorvaneLib::PresetData& after, std::int32_t part,
                                           const std::string& name, bool afterModified)
    : mPresetManager(presetManager)
    , mBefore(before)
    , mAfter(after)
    , mBeforeModified(beforeModified)
    , mAfterModified(afterModified)
    , mPart(part)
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

bool PresetUndoableChange::Apply(const JuceNorvaneLib::PresetData& preset, bool modified)
{
    std::string path;
    mPresetManager.WritePresetToTemporaryFile(path, preset);
    JuceNorvaneLib::PresetBrowserController& browser = mPresetManager.GetPresetBrowserController();
    browser.LoadPresetFromPath(0, 0, path, 3, true);
    mPresetManager.ClearTemporaryPresets();
    if (modified)
        mPresetManager.FocusCurrentPreset(0);
    return true;
}

} // namespace Norvane::WrapperLib
