/*
 * Decides which parameter changes become undo steps and which value each step goes back to.
 * RecordParameterUndo filters a change, works out its starting value, asks PassesUndoGate unless
 * forced, and adds a step to mUndo; the gesture calls pass the same gate. Connect must come first,
 * since the gate reads the sound it stores.
 */
#include "HostValues/EditHistory.h"

#include "HostValues/IEditedSound.h"
#include "HostValues/IMacroRouting.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParameterUndoableChange.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParameterDescriptor.h"

#include <memory>

namespace Norvane::WrapperLib {

void EditHistory::Connect(const IMacroRouting& macros, const IEditedSound& sound)
{
    mMacros = &macros;
    mSound = &sound;
}

void EditHistory::SetRecording(bool enabled, bool clear)
{
    mRecording = enabled;
    if (!enabled && clear)
        mUndo.Clear();
}

bool EditHistory::PassesUndoGate(std::uint32_t origin, const ParameterDescriptor& d) const
{
    if (!mRecording || mUndo.IsBusy() || !mUndo.IsEnabled() || mSound->IsApplyingState())
        return false;
    if (!d.HasFlag(ParamFlags::SavedInPreset) && !d.HasFlag(ParamFlags::IsAudioSamplePath))
        return false;
    if (d.HasFlag(0x20))
        return false;
    if (origin == kOriginEngine)
        return !d.HasFlag(ParamFlags::HistoryIgnoreFromProcessor);
    if (origin >= kOriginMacroRecorded)
        return !d.HasFlag(ParamFlags::HistoryIgnoreFromUI);
    // Reached only by origins below kOriginMacroRecorded other than the engine's; of those just
    // these three are recorded, and the two ignore flags are not asked.
    return origin == kOriginMidiController || origin == kOriginMacro || origin == kOriginSingleGesture;
}

void EditHistory::RecordParameterUndo(std::uint32_t origin, ParamId id, const ParamValue& value, bool forced)
{
    // Recording is tested here as well as in the gate, because a forced change skips the gate.
    if (mParts.mLife.IsTerminating() || origin == kOriginMidiTakeover || !mRecording)
        return;
    const ParameterDescriptor& d = mParts.mParams.DescriptorOf(id);
    if (d.name.empty())
        return;

    // A host move of a macro source: the macro's own move of its destination is not a user edit.
    if (origin == kOriginHost && mMacros->IsMacroSource(id))
    {
        // The mark is used up by the destination's next change to reach the erase below, which
        // returns without a step.
        if (const std::optional<ParamId> destination = mMacros->FirstDestinationOf(id, d.nb_mapping))
            mSkipIds.insert(*destination);
    }
    else if (mSkipIds.erase(id) != 0)
        return;

    const BaseParameter* parameter = mParts.mParams.FindParamInterface(id, 0);
    if (parameter == nullptr)
        return;
    // Has to be read before the change is stored; afterwards it would already be the new value.
    ParamValue before = parameter->GetValue();
    if (d.HasFlag(ParamFlags::SavedInPreset))
    {
        // The last recorded value stands for "before", so that changes by unrecorded origins in
        // between do not split the history.
        if (value.IsFloat())
        {
            // An edit from 0.2 to 0.5 that finds no entry keeps 0.2 as its start and stores 0.5. A
            // MIDI take-over to 0.6 returns above and leaves the entry alone, so a following edit
            // to 0.8 starts from 0.5.
            const auto [entry, added] = mLastFloatValues.try_emplace(d.name, value.GetFloat());
            if (!added)
            {
                before = ParamValue(entry->second);
                entry->second = value.GetFloat();
            }
        }
        else
        {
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
    if (before == value)
        return;
    mUndo.AddChange(std::make_unique<ParameterUndoableChange>(id, before, value, mParts.mCore));
}

void EditHistory::ForgetLastValues()
{
    // With no entry left, a parameter's next change starts from its current value again.
    mLastFloatValues.clear();
    mLastDataValues.clear();
}

void EditHistory::BeginGesture(std::uint32_t origin, ParamId id, const ParameterDescriptor& descriptor)
{
    if (mRecording && PassesUndoGate(origin, descriptor))
        mUndo.BeginEditGesture(id);
}

void EditHistory::EndGesture(std::uint32_t origin, ParamId id, const ParameterDescriptor& descriptor)
{
    if (mRecording && PassesUndoGate(origin, descriptor))
        mUndo.EndEditGesture(id);
}

} // namespace Norvane::WrapperLib
