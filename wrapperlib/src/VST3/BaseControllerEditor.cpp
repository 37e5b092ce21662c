// The editor of the plug-in object: the host's editor view, kept across its openings by the
// host's view record (EditorViews/HostEditorView.h).

#include "VST3/BaseController.h"
#include "EditorViews/HostEditorView.h"
#include "HostEntry/EntryGuard.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

IPlugView* PLUGIN_API BaseController::createView(FIDString name)
{
    return GuardEntry("IEditController::createView", nullptr, [&] { return mHostView->Open(name); });
}

} // namespace Norvane::WrapperLib
