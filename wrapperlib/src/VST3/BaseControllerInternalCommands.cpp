// What the reserved parameters' commands (Commands/ReservedParamCommands.h) reach here: the editor's
// save dialog and the log; and the preview mode its reserved parameter mirrors. Message thread only:
// changes made elsewhere reach here posted.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerReservedCommandsSite.h"
#include "Commands/ReservedParamCommands.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Preset/PresetManager.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "VST3/JucedUIBuilder.h"
#include "Widgets/NTopLevelComponent.h"

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kInternalPreviewMode = 10;

bool IsSaveDialogShowingIn(const JucedUIBuilder* builder)
{
    // The save dialog saves the sound it was opened on under the name typed: a preset browsed or
    // loaded from a hardware controller meanwhile would be saved in its place, the edits lost. The
    // toolbar's own previous and next wait too. A dialog inside a popup container shows with it.
    if (builder == nullptr)
        return false;
    const auto* dialog = dynamic_cast<const JuceNorvaneLib::Browser::Views::PresetSavePopup*>(
        builder->FindComponent(JuceNorvaneLib::Browser::Views::BrowserToolbarPreset::kSavePopupName));
    if (dialog == nullptr)
        return false;
    const auto* container = dialog->findParentComponentOfClass<JuceNorvaneLib::Widgets::NTopLevelComponent>();
    return dialog->isVisible() || (container != nullptr && container->isVisible());
}

} // namespace

bool BaseController::ReservedCommandsSite::IsPresetSaveDialogShowing() const
{
    return IsSaveDialogShowingIn(mOwner.mMainEditor->GetBuilder());
}

void BaseController::ReservedCommandsSite::LogCommandFailure(const char* reason)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    if (reason != nullptr)
        log.Log("internal", CLog::Error, "Internal parameter command failed: ", reason);
    else
        log.Log("internal", CLog::Error, "Internal parameter command failed");
}

void BaseController::SetPreviewMode(bool on)
{
    mPreviewMode.store(on);
    PreviewModeChanged();
}

void BaseController::PreviewModeChanged()
{
    const bool on = mPreviewMode.load();
    const auto notify = [this, on] {
        if (mPresetManager != nullptr)
        {
            const std::vector<JuceNorvaneLib::IPresetManager::IListener*> listeners(
                mPresetManager->mListeners.begin(), mPresetManager->mListeners.end());
            for (JuceNorvaneLib::IPresetManager::IListener* listener : listeners)
                if (mPresetManager->mListeners.contains(listener))
                    listener->OnPresetManagerChanged();
        }
        // An auditioned preset is not the sound the parts' views are bound to: they are taken down.
        if (on)
            for (const std::uint32_t part : {1u, 2u})
                if (mEditorViews->IsSlotViewOpen(part) || mEditorViews->GetSlotGuiBuilder(part) != nullptr)
                    mEditorViews->CloseSlotView(part, true);
    };
    if (IsMessageThread())
        notify();
    else
    {
        const std::weak_ptr<const void> alive = mAliveToken;
        juce::MessageManager::callAsync([alive, notify] {
            if (alive.lock())
                notify();
        });
    }
    if (const std::optional<ParamId> mode = mParams.GetReservedInternalParamId(kInternalPreviewMode, 0))
    {
        ParamValue mirrored(on ? 1.0f : 0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *mode, mirrored);
    }
}

} // namespace Norvane::WrapperLib
