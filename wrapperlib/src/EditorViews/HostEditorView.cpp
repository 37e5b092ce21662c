// The host's editor view and the one kept across its views.

#include "EditorViews/HostEditorView.h"

#include "CLog.h"
#include "CSingleton.h"
#include "EditorViews/GuiInstances.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Params/DiagnosticLog.h"
#include "Toolkit/ToolkitWakeups.h"
#include "EditorHost/IEditorViewHost.h"
#include "EditorHost/JucedBaseView.h"
#include "Messages/CallOnMessageThread.h"

#include <juce_events/juce_events.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>
#include <exception>
#include <utility>

namespace Norvane::WrapperLib {

HostEditorView::HostEditorView(IEditorViewHost& host) : mHost(host) {}

Steinberg::IPlugView* HostEditorView::Create()
{
    // One editor at a time: the interface has one place to be in.
    if (mOpen != nullptr)
        return nullptr;
    if (mKept != nullptr && mKept->IsParked())
    {
        mKept->ReturnToHost();
        mKept->addRef();
        mOpen = mKept;
        mHost.OpenViewChanged(mKept);
        return mKept;
    }
    // An empty view: a host that only asks whether there is an editor makes one and lets go of it.
    // The first is kept (with the window of its first attach) for the openings to come.
    auto* view = new JucedBaseView(mHost, nullptr, nullptr, false);
    mOpen = view;
    mHost.OpenViewChanged(view);
    if (mKept == nullptr)
    {
        view->KeepForController();
        mKept = view;
    }
    return view;
}

Steinberg::IPlugView* HostEditorView::Open(const char* viewType)
{
    if (viewType == nullptr || std::strcmp(viewType, Steinberg::Vst::ViewType::kEditor) != 0)
        return nullptr;
    Steinberg::IPlugView* view = nullptr;
    CallOnMessageThread([&] { view = OpenOnMessageThread(); });
    return view;
}

Steinberg::IPlugView* HostEditorView::OpenOnMessageThread()
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // Caught here, on the message thread: a throw that left the posted call would never wake a host
    // thread waiting for it, and must not reach the host either way; the host gets no view instead.
    try
    {
        DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", 38, "createView");
        if (!mHost.IsLive())
        {
            log.Log("gui", CLog::Error, "gui not loaded");
            return nullptr;
        }
        // The kept view handed out again, or a new one; the interface is built (at the first opening)
        // or the kept one placed once the host asks the view something that needs it.
        Steinberg::IPlugView* made = Create();
        if (made == nullptr)
            log.Log("gui", CLog::Error, "createView called while an editor view exists");
        else
            DiagnosticLog::LogFunctionExit("init", CLog::Debug, "BaseController", ":", 48, "createView");
        return made;
    }
    catch (const std::exception& e)
    {
        log.Log("internal", CLog::Error, "exception caught when creating view :", e.what());
    }
    catch (...)
    {
        log.Log("internal", CLog::Error, "non std exception caught when creating view");
    }
    return nullptr;
}

JucedBaseView* HostEditorView::GetOpenView() const
{
    return dynamic_cast<JucedBaseView*>(mOpen);
}

void HostEditorView::OpenAbout() const
{
    // The record is read on the message thread, where the host's view comes and goes.
    CallOnMessageThread([this] {
        if (JucedBaseView* view = GetOpenView())
            view->OpenAbout();
    });
}

bool HostEditorView::Forget()
{
    if (std::exchange(mOpen, nullptr) == nullptr)
        return false;
    mHost.OpenViewChanged(nullptr);
    return true;
}

void HostEditorView::Destroyed(Steinberg::Vst::EditorView* editor)
{
    DiagnosticLog::LogFunctionEntry("exit", CLog::Debug, "BaseController", ":", 4157, "editorDestroyed");
    CLog& log = CSingleton<CLog>::GetInstance();
    if (editor == nullptr)
    {
        log.Log("gui", CLog::Error, "BaseController:4159 inView is null");
        if (IsOpen())
            log.Log("gui", CLog::Warning, "BaseController:4168 ",
                    "mPlugView != null but inView == null -> we delete mPlugView anyway");
    }
    if (!Forget())
    {
        log.Log("gui", CLog::Error, "BaseController:4164 [editorDestroyed] mPlugView already destroyed and null");
        return;
    }
    // The fields that lost the focus as the view went started the toolkit's pointer poll again;
    // the closed editor needs none.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        Toolkit::StopPointerPoll();
        // No instance shows an editor: the decoded pictures no kept widget holds go (a closed
        // instance keeps none); the next opening decodes what it draws.
        if (GuiInstances::OpenEditorCount() == 0)
            CSingleton<JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance().ClearCaches();
    }
    DiagnosticLog::LogFunctionExit("exit", CLog::Debug, "BaseController", ":", 4172, "editorDestroyed");
}

void HostEditorView::LetGoOfKept()
{
    if (JucedBaseView* kept = std::exchange(mKept, nullptr))
        kept->LetGo();
}

} // namespace Norvane::WrapperLib
