// What must reach the user or another part when it happens: calls that wait for the editor, the
// notices about MIDI output ports, and the port lock state.

#include "VST3/BaseController.h"

#include "MidiOut/OutputMidiManager.h"
#include "Preset/PresetManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <stdexcept>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr std::int32_t kMidiControllerLock = 67;

} // namespace

void BaseController::PostDeferredEditorAction(DeferredEditorAction action)
{
    if (action)
        mDeferredEditorActions.push_back(std::move(action));
}

void BaseController::RunDeferredEditorActions()
{
    while (!mDeferredEditorActions.empty())
    {
        // Taken off first: a call that throws is not run a second time by the next editor.
        DeferredEditorAction action = std::move(mDeferredEditorActions.front());
        mDeferredEditorActions.pop_front();
        action(*this);
    }
}

void BaseController::DisplayMissingFilePopup()
{
    Log().Log("midi", CLog::Warning,
              "The MIDI port library is missing: the controllers are reached through the system's MIDI ports");
    PostDeferredEditorAction([](BaseController& controller) {
        // Throws when the browser controller is missing, which stops the editor's creation.
        JuceNorvaneLib::IPresetManager* manager = controller.GetPresetManager();
        if (manager == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        manager->GetPresetBrowserController();
        Log().Log("gui", CLog::Warning, "Some files are missing\nSoftware can be used but you might miss some content.");
    });
}

void BaseController::ShowPortFailureNotice(const std::string& portName)
{
    // The notice is a popup of the editor, which this build has not: the log carries it.
    const std::string port = mOutputMidiManager ? mOutputMidiManager->GetRequestedOutputName() : portName;
    Log().Log("midi", CLog::Warning, "Information: Couldn't open port ", port, ".");
}

void BaseController::ReportMidiPortLockState(std::int32_t state)
{
    if (state < 0 || state > 2)
        return;
    if (const std::optional<ParamId> lock = GetReservedStateParamId(kMidiControllerLock, 0))
        SetParamValue(static_cast<std::int32_t>(kOriginInternal), *lock, ParamValue(state == 2 ? 1.0f : 0.0f));
}

} // namespace Norvane::WrapperLib
