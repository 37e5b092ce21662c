/*
 * Answers the editor views' questions and carries out their requests by passing them to the main
 * editor, the NKS channel, the host link, the undo history or the macros. Nothing is cached here,
 * so an answer holds for the moment it is given.
 */
#pragma once

#include "EditorViews/MainEditor.h"
#include "Macros/MacroHosting.h"
#include "NKS/NKSHostChannel.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "EditorHost/IEditorViewHost.h"
#include "HostLink/HostLink.h"

namespace Norvane::WrapperLib {

// What the editor views ask of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::EditorViewHost final : IEditorViewHost
{
    explicit EditorViewHost(BaseController& owner) : mOwner(owner) {}

    // The plug-in object is itself the SDK's edit controller, so the owner is returned as its base
    // class.
    Steinberg::Vst::EditController& GetEditController() override { return mOwner; }
    bool ConnectEditorView(JucedBaseView& view) override { return mOwner.mMainEditor->ConnectView(view); }
    void ReloadGuiDescription() override { mOwner.mMainEditor->BuildInterface(false); }
    void SetGuiVisible(bool visible) override { mOwner.mMainEditor->SetVisible(visible); }
    // True only between the end of initialisation and the start of termination: an object that is
    // initialised but already terminating gives false, so both flags must be asked.
    bool IsLive() const override { return mOwner.IsInitialized() && !mOwner.IsTerminating(); }
    void OpenViewChanged(JucedBaseView* view) override { mOwner.mMainEditor->UseOpenView(view); }

    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }
    bool IsNksHost() const override { return mOwner.mNksChannel->Notifier().IsNksHost(); }
    bool TakeViewModeChanged() override { return mOwner.mNksChannel->Notifier().TakeViewModeChanged(); }
    std::int32_t GetHostApplication() const override { return mOwner.Host().GetHostApplication(); }

    UndoSystem& GetUndo() override { return mOwner.mHistory.GetUndo(); }
    ParamMappingMgr& GetMacros() override { return mOwner.mMacros->Manager(); }
    void OpenAudioSettings() override { mOwner.Standalone().OpenAudioSettings(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
