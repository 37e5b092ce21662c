#include "VST3/BaseController.h"

#include "EditorViews/HostEditorView.h"
#include "HostEntry/EntryGuard.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

tresult PLUGIN_API BaseController::openAboutBox(TBool onlyCheck)
{
    // A body that failed has shown nothing: the host is told so, never that the panel opened.
    return GuardEntry("IEditController2::openAboutBox", kResultFalse, [&]() -> tresult {
        // A host that only checks, or asks while no editor is open, is told the panel is there; asked
        // to show it, the open editor shows its about panel.
        if (!onlyCheck)
            mHostView->OpenAbout();
        return kResultOk;
    });
}

} // namespace Norvane::WrapperLib
