// The instrument's side of the MIDI output to the maker's hardware controllers: what the hosting of
// the managers and the choice of the controller answer, and the notice of a taken port.

#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "Notices/UserNotices.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "VST3/BaseControllerProcessingBridge.h"

#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "NorvaneProcessor/HostApplication.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "HostLink/HostLink.h"

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

void BaseController::OutputMidiSite::ShowPortFailureNotice(const std::string& controllerName)
{
    const std::int32_t application = mOwner.Host().GetHostApplication();
    if (application == kHostProTools || application == kHostDigitalPerformer)
        return;
    // A built interface shows the notice now; otherwise it waits for the next editor.
    if (mOwner.mMainEditor->GetBuilder() != nullptr)
    {
        mOwner.mNotices->ShowPortFailureNotice(controllerName);
        return;
    }
    mOwner.mEditorViews->PostDeferredAction(
        [&owner = mOwner, controllerName] { owner.mNotices->ShowPortFailureNotice(controllerName); });
}

OutputMidiQueues* BaseController::ProcessingBridge::GetOutputMidiManager()
{
    return mOwner.mOutputMidi->GetOutputMidiManager();
}

} // namespace Norvane::WrapperLib
