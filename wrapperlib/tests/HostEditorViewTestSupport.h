#pragma once

// The doubles the host's editor view record is tested with: the controller its views are made from
// and the host they ask, neither of which builds an interface.

#include "EditorHost/IEditorViewHost.h"
#include "EditorViews/HostEditorView.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace HostEditorViewTesting {

// Hears each view's end as the plug-in object does, and tells the record so.
class ViewEndController final : public Steinberg::Vst::EditController
{
public:
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override
    {
        mEnded.push_back(editor);
        if (mRecord != nullptr)
            mRecord->Forget();
    }

    Norvane::WrapperLib::HostEditorView* mRecord = nullptr;
    std::vector<Steinberg::Vst::EditorView*> mEnded;
};

// Builds no interface: a view that asks to have it placed is counted and refused. The plug-in's
// life is the test's to set, down to a life that cannot be told.
class CountingViewHost final : public Norvane::WrapperLib::IEditorViewHost
{
public:
    enum class Life
    {
        Live,
        Ending,
        Throws,
    };

    explicit CountingViewHost(Steinberg::Vst::EditController& controller) : mController(controller) {}

    Steinberg::Vst::EditController& GetEditController() override { return mController; }
    bool ConnectEditorView(Norvane::WrapperLib::JucedBaseView& /*view*/) override
    {
        ++mConnects;
        return false;
    }
    void ReloadGuiDescription() override {}
    void SetGuiVisible(bool /*visible*/) override {}
    bool IsLive() const override
    {
        if (mLife == Life::Throws)
            throw std::runtime_error("life unknown");
        return mLife == Life::Live;
    }
    void OpenViewChanged(Norvane::WrapperLib::JucedBaseView* view) override { mOpenViews.push_back(view); }
    bool IsStandalone() const override { return false; }
    bool IsNksHost() const override { return false; }
    bool TakeViewModeChanged() override { return false; }
    std::int32_t GetHostApplication() const override { return 0; }
    Norvane::WrapperLib::UndoSystem& GetUndo() override { throw std::logic_error("no undo history on this host"); }
    Norvane::WrapperLib::ParamMappingMgr& GetMacros() override { throw std::logic_error("no macros on this host"); }
    void OpenAudioSettings() override {}

    int mConnects = 0;
    // Each view the record told of (null for its going), in order.
    std::vector<Norvane::WrapperLib::JucedBaseView*> mOpenViews;
    Life mLife = Life::Live;

private:
    Steinberg::Vst::EditController& mController;
};

} // namespace HostEditorViewTesting
