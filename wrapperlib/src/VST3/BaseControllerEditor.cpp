// The editor of the plug-in object: the host views made around the kept interface at each opening.

#include "VST3/BaseController.h"
#include "VST2/Vst2MessageThread.h"
#include "VST3/BaseControllerEditorViewHost.h"
#include "VST3/EntryGuard.h"
#include "VST3/JucedBaseView.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Params/DiagnosticLog.h"

#include <cstring>
#include <exception>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

IPlugView* PLUGIN_API BaseController::createView(FIDString name)
{
    return GuardEntry("IEditController::createView", nullptr, [&]() -> IPlugView* {
        if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0)
            return nullptr;
        IPlugView* view = nullptr;
        try
        {
            CallOnMessageThread([&] { view = CreateEditorView(); });
        }
        catch (const std::exception& e)
        {
            Log().Log("internal", CLog::Error, "exception caught when creating view :", e.what());
        }
        catch (...)
        {
            Log().Log("internal", CLog::Error, "non std exception caught when creating view");
        }
        return view;
    });
}

IPlugView* BaseController::CreateEditorView()
{
    DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
    if (!IsInitialized() || IsTerminating())
    {
        Log().Log("gui", CLog::Error, "gui not loaded");
        return nullptr;
    }
    if (mPlugView != nullptr)
    {
        // One editor at a time: the interface has one place to be in.
        Log().Log("gui", CLog::Error, "createView called while an editor view exists");
        return nullptr;
    }
    // The same view under every wrapper: the one that would pass the controls' touches on as host
    // gestures (the maker's AAX wrapper) does not run on this platform.
    // The interface is built (or the kept one placed) once the host asks the view something that
    // needs it (ConnectEditorView).
    if (mKeptView != nullptr && mKeptView->IsParked())
    {
        // The view the host let go of last, with its window and that window's image: a reopening
        // makes no native window (the host's is all that is new).
        mKeptView->ReturnToHost();
        mKeptView->addRef();
        mPlugView = mKeptView;
        return mKeptView;
    }
    // An empty view: a host that only asks whether there is an editor makes one and lets go of it.
    // The controller keeps it (and the window of its first attach) for the openings to come.
    auto* view = new JucedBaseView(*mEditorViewHost, nullptr, nullptr, false);
    mPlugView = view;
    if (mKeptView == nullptr)
    {
        view->KeepForController();
        mKeptView = view;
    }
    DiagnosticLog::LogFunctionExit("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
    return view;
}

JucedBaseView* BaseController::GetOpenView() const
{
    return dynamic_cast<JucedBaseView*>(mPlugView);
}

} // namespace Norvane::WrapperLib
