// Which parameter changes the user can take back, and with which value before.

#include "VST3/BaseController.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/IMacroMappings.h"
#include "VST3/ParameterUndoableChange.h"

#include <memory>
#include <string>

namespace Norvane::WrapperLib {

// The checks run from the widest to the narrowest: the state of the controller and the undo
// system, then the parameter's flags, then where the change came from. One refusal is enough.
bool BaseController::PassesUndoGate(std::uint32_t origin, const ParameterDescriptor& d) const
{
    if (!mUndoRecordingEnabled || mUndoSystem.IsBusy() || !mUndoSystem.IsEnabled() || mApplyingStateData)
        return false;
    // Either flag is enough, so a sample path that is not saved in the preset can still be undone.
    if (!d.HasFlag(ParamFlags::SavedInPreset) && !d.HasFlag(ParamFlags::IsAudioSamplePath))
        return false;
    if (d.HasFlag(0x20))
        return false;
    if (origin == kOriginEngine)
        return !d.HasFlag(ParamFlags::HistoryIgnoreFromProcessor);
    // This is a range test: an origin numbered from kOriginMacroRecorded up is accepted without
    // being named, while one below it has to be listed in the last return.
    if (origin >= kOriginMacroRecorded)
        return !d.HasFlag(ParamFlags::HistoryIgnoreFromUI);
    return origin == kOriginMidiController || origin == kOriginMacro || origin == kOriginSingleGesture;
}

// Call this before the parameter takes the new value, because the parameter's current value is
// read as the one to go back to. The forced flag skips only PassesUndoGate; the early returns and
// the test for equal values still apply.
void BaseController::RecordParameterUndo(std::uint32_t origin, ParamId id, const ParamValue& value, bool forced)
{
    if (mTerminating.load() || origin == kOriginMidiTakeover || !mUndoRecordingEnabled)
        return;
    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    // The name is also the key of the last-value tables below, so a parameter without one cannot
    // be tracked.
    if (d.name.empty())
        return;

    // A host move of a macro source: the macro's own move of its destination is not a user edit.
    if (origin == kOriginHost && mMacroMappings != nullptr && mMacroMappings->IsMacroSource(id))
    {
        // The first mapping slot that has a destination names it.
        for (std::uint64_t n = 0; n < d.nb_mapping; ++n)
        {
            // Set anew for each slot, so that a slot which reports success but leaves -1 is passed
            // over.
            std::int32_t destination = -1;
            if (mParamMappingMgr->GetMappedDestination(id, destination, n) && destination != -1)
            {
                // The mark lasts until the destination's own change arrives here; the erase in the
                // other branch then consumes it and drops that change.
                mUndoSkipIds.insert(static_cast<ParamId>(destination));
                break;
            }
        }
    }
    else if (mUndoSkipIds.erase(id) != 0)
        return;

    const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    if (parameter == nullptr)
        return;
    ParamValue before = parameter->GetValue();
    if (d.HasFlag(ParamFlags::SavedInPreset))
    {
        // The last recorded value stands for "before", so that changes by unrecorded origins in
        // between do not split the history.
        if (value.IsFloat())
        {
            // On the first change the new value is stored and "before" stays the parameter's
            // current value. Going from 0.2 to 0.5 and then to 0.7 gives the pairs 0.2/0.5 and
            // 0.5/0.7.
            const auto [entry, added] = mLastFloatValues.try_emplace(d.name, value.GetFloat());
            if (!added)
            {
                before = ParamValue(entry->second);
                entry->second = value.GetFloat();
            }
        }
        else
        {
            // Built with an explicit length, so zero bytes inside the data are kept.
            const std::string bytes(reinterpret_cast<const char*>(value.GetData()), value.GetLength());
            const auto [entry, added] = mLastDataValues.try_emplace(d.name, bytes);
            if (!added)
            {
                before.SetData(entry->second.data(), entry->second.size());
                entry->second = bytes;
            }
        }
    }
    if (!forced && !PassesUndoGate(origin, d))
        return;
    // Setting a value again must not leave an undo step that does nothing.
    if (before == value)
        return;
    mUndoSystem.AddChange(std::make_unique<ParameterUndoableChange>(id, before, value, *this));
}

void BaseController::SetPresetUndoRecording(bool enabled, bool clear)
{
    mUndoRecordingEnabled = enabled;
    // The history is dropped only when recording is switched off with clear set; otherwise the
    // existing steps stay.
    if (!enabled && clear)
        mUndoSystem.Clear();
}

void BaseController::UndoGetter::AddListener(JuceNorvaneLib::IUndoSystem::Listener* listener)
{
    // The bare pointer is kept, so a listener has to be removed before it is destroyed.
    mOwner.mUndoSystem.mListeners.insert(listener);
}

void BaseController::UndoGetter::RemoveListener(JuceNorvaneLib::IUndoSystem::Listener* listener)
{
    mOwner.mUndoSystem.mListeners.erase(listener);
}

} // namespace Norvane::WrapperLib
