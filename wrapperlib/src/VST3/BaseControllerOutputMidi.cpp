// The instrument's side of the MIDI output to the maker's hardware controllers: what the hosting of
// the managers and the choice of the controller answer, and the notice of a taken port.

#include "EditorHost/LinuxMessageThread.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "Notices/PortFailure.h"
#include "Notices/UserNotices.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "VST3/BaseControllerProcessingBridge.h"

#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "HostLink/HostLink.h"
#include "Messages/CallOnMessageThread.h"
#include "Messages/MessageThreadWait.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

std::int32_t BaseController::OutputMidiSite::GetHostApplication() const
{
    return mOwner.Host().GetHostApplication();
}

bool BaseController::OutputMidiSite::IsInterfaceBuilt() const
{
    return mOwner.mMainEditor->GetBuilder() != nullptr;
}

void BaseController::OutputMidiSite::ShowPortFailureNotice(const std::string& controllerName)
{
    // Read as the notice shows, which may be at the next editor's building: the manager there is
    // then, if any, names the port and gives its library's words.
    PortFailure failure{.mControllerName = controllerName,
                        .mRetry = [&owner = mOwner, controllerName] { owner.OutputMidi().TryOpenMidiPort(controllerName); }};
    if (OutputMidiManager* manager = mOwner.mOutputMidi->GetOutputMidiManager())
    {
        failure.mRequestedPort = manager->GetRequestedOutputName();
        failure.mLibraryWords = manager->GetOpenErrorMessage(*failure.mRequestedPort);
    }
    mOwner.mNotices->ShowPortFailureNotice(failure);
}

void BaseController::OutputMidiSite::PostToNextEditor(std::function<void()> action)
{
    mOwner.mEditorViews->PostDeferredAction(std::move(action));
}

bool BaseController::OutputMidiSite::MayWaitForMessageThread() const
{
    return MessageThreadWait{.mOnMessageThread = mOwner.IsMessageThread(),
                             .mHostRunLoopServes = LinuxMessageThread::Acquire()->IsHostRunLoopAttached()}
        .MayWait();
}

void BaseController::OutputMidiSite::RunOnMessageThreadAndWait(const std::function<void()>& work)
{
    // The messages' own hop, so that making the hardware manager does not depend on a preset
    // manager being there yet.
    CallOnMessageThread(work);
}

OutputMidiQueues* BaseController::ProcessingBridge::GetOutputMidiManager()
{
    return mOwner.mOutputMidi->GetOutputMidiManager();
}

} // namespace Norvane::WrapperLib
