// The instrument's side of the MIDI output to the maker's hardware controllers: what the hosting of
// the managers and the choice of the controller answer, and the notice of a taken port.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "VST3/BaseControllerOutputMidiSite.h"
#include "Notices/UserNotices.h"

#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "NorvaneProcessor/HostApplication.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "OutputMidi/OutputMidiHosting.h"

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

void BaseController::SetOutputMidiOverrides(OutputMidiOverrides overrides)
{
    mOutputMidi->SetOverrides(std::move(overrides));
}

OutputMidiManager* BaseController::GetOutputMidiManager() const
{
    return mOutputMidi->GetOutputMidiManager();
}

OutputHWManager* BaseController::GetOutputHWManager() const
{
    return mOutputMidi->GetOutputHWManager();
}

void BaseController::SetHardwareDisplayText(const std::string& text)
{
    mOutputMidi->SetHardwareDisplayText(text);
}

const std::string& BaseController::GetHardwareDisplayText() const
{
    return mOutputMidi->GetHardwareDisplayText();
}

void BaseController::CreateOutputMidiManager()
{
    mOutputMidi->CreateOutputMidiManager();
}

void BaseController::ChooseHardwareController()
{
    mControllerChoice->ChooseHardwareController();
}

std::pair<std::string, std::string> BaseController::GetControllerDeviceNames() const
{
    return mOutputMidi->GetControllerDeviceNames();
}

void BaseController::TryOpenMidiPort(const std::string& controllerName)
{
    mOutputMidi->TryOpenMidiPort(controllerName);
}

void BaseController::OutputMidiSite::ShowPortFailureNotice(const std::string& controllerName)
{
    if (mOwner.mHostApplication == kHostProTools || mOwner.mHostApplication == kHostDigitalPerformer)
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

const std::string& BaseController::GetHardwareControllerName() const
{
    return mOutputMidi->GetHardwareControllerName();
}

void BaseController::DisplayMissingFilePopup()
{
    mNotices->DisplayMissingFilePopup();
}

OutputMidiQueues* BaseController::ProcessingBridge::GetOutputMidiManager()
{
    return mOwner.GetOutputMidiManager();
}

} // namespace Norvane::WrapperLib
