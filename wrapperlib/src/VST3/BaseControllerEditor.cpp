// The editor of the plug-in object: the host's editor view, kept across its openings by the
// host's view record (EditorViews/HostEditorView.h).

#include "VST3/BaseController.h"
#include "EditorViews/HostEditorView.h"
#include "Messages/CallOnMessageThread.h"
#include "HostEntry/EntryGuard.h"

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
        // The kept view handed out again, or a new one; the interface is built (at the first
        // opening) or the kept one placed once the host asks the view something that needs it
        // (ConnectEditorView).
        const auto openView = [this]() -> IPlugView* {
            DiagnosticLog::LogFunctionEntry("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
            if (!IsInitialized() || IsTerminating())
            {
                Log().Log("gui", CLog::Error, "gui not loaded");
                return nullptr;
            }
            IPlugView* made = mHostView->Create();
            if (made == nullptr)
                Log().Log("gui", CLog::Error, "createView called while an editor view exists");
            else
                DiagnosticLog::LogFunctionExit("init", CLog::Debug, "BaseController", ":", __LINE__, "createView");
            return made;
        };
        IPlugView* view = nullptr;
        try
        {
            CallOnMessageThread([&] { view = openView(); });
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

} // namespace Norvane::WrapperLib
