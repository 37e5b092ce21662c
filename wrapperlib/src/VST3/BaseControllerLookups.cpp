// The editor's attach and detach notifications, handed to the interface and the host's view.

#include "VST3/BaseController.h"

#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

void BaseController::editorAttached(Vst::EditorView* /*editor*/)
{
    mMainEditor->EditorAttached();
}

void BaseController::editorRemoved(Vst::EditorView* /*editor*/)
{
    mMainEditor->EditorRemoved();
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    mHostView->Destroyed(editor);
}

} // namespace Norvane::WrapperLib
