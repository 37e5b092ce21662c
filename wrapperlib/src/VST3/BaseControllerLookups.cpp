// Parameter lookups in the live or the loading set, listener registration, the reserved
// parameters by table and index, and the editor's attach and detach notifications.

#include "VST3/BaseController.h"

#include "EditorViews/GuiInstances.h"
#include "EditorViews/HostEditorView.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Toolkit/ToolkitWakeups.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "Params/DiagnosticLog.h"

#include "CLog.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

using namespace Steinberg;

// ---- the editor

void BaseController::editorAttached(Vst::EditorView* /*editor*/)
{
    DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 4179, "editorAttached");
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
    {
        ParamValue on(1.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, on);
    }
}

void BaseController::editorRemoved(Vst::EditorView* /*editor*/)
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4194, "editorRemoved");
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
    {
        ParamValue off(0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, off);
    }
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4157, "editorDestroyed");
    if (editor == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "BaseController:4159 inView is null");
        if (mHostView->IsOpen())
            CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, "BaseController:4168 ",
                                                "mPlugView != null but inView == null -> we delete mPlugView anyway");
    }
    if (mHostView->Forget())
    {
        // The fields that lost the focus as the view went started the toolkit's pointer poll
        // again; the closed editor needs none.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            Toolkit::StopPointerPoll();
            // No instance shows an editor: the decoded pictures no kept widget holds go (a closed
            // instance keeps none); the next opening decodes what it draws.
            if (GuiInstances::OpenEditorCount() == 0)
                CSingleton<JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance().ClearCaches();
        }
        DiagnosticLog::LogFunctionExit("exit", CLog::Debug, "BaseController", ":", 4172, "editorDestroyed");
        return;
    }
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error,
                                        "BaseController:4164 [editorDestroyed] mPlugView already destroyed and null");
}

} // namespace Norvane::WrapperLib
