#pragma once

#include "HostValues/UndoSystem.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Norvane::WrapperLib {

class IControllerCore;
class IEditedSound;
class IMacroRouting;
class ParameterModel;
struct InstanceLife;
struct ParameterDescriptor;

// The history of the user's edits: the undo system, and the marks the road of parameter changes
// leaves in it (which changes are recorded, the value each one started from, the gestures that
// group them). An undo step sets its parameter back through the controller core it is made with.
//
// Threads: the message thread.
class EditHistory final : public IUndoSystemGetter
{
public:
    struct Parts
    {
        const ParameterModel& mParams;
        const InstanceLife& mLife;
        // Applies the steps: the edits of an undo or redo go through it.
        IControllerCore& mCore;
    };
    explicit EditHistory(const Parts& parts) : mParts(parts) {}
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Given once, before the first change: the macros (a host's move of a macro's source is the
    // macro's, not an edit of its destination) and the sound (nothing a restored state writes is
    // recorded).
    void Connect(const IMacroRouting& macros, const IEditedSound& sound);

    UndoSystem& GetUndo() { return mUndo; }
    // ---- IUndoSystemGetter: the undo system as views reach it
    void AddListener(JuceNorvaneLib::IUndoSystem::Listener* listener) override { mUndo.mListeners.insert(listener); }
    void RemoveListener(JuceNorvaneLib::IUndoSystem::Listener* listener) override { mUndo.mListeners.erase(listener); }
    JuceNorvaneLib::IUndoSystem& GetUndoSystem() override { return mUndo; }

    // Switches the recording of edits and preset loads; switching it off with clear also empties
    // the history, whose steps would otherwise undo over what is recorded nowhere.
    void SetRecording(bool enabled, bool clear);
    bool IsRecording() const { return mRecording; }
    // Whether a change of that origin to a parameter so described is recorded.
    bool PassesUndoGate(std::uint32_t origin, const ParameterDescriptor& descriptor) const;
    // The change about to be applied (forced: whatever its origin).
    void RecordParameterUndo(std::uint32_t origin, ParamId id, const ParamValue& value, bool forced);
    // A gesture of a recorded parameter groups its changes into one step.
    void BeginGesture(std::uint32_t origin, ParamId id, const ParameterDescriptor& descriptor);
    void EndGesture(std::uint32_t origin, ParamId id, const ParameterDescriptor& descriptor);
    // The values now in force are the sound (a load): an edit after it goes back to them, never to
    // a value recorded before.
    void ForgetLastValues();

private:
    Parts mParts;
    const IMacroRouting* mMacros = nullptr;
    const IEditedSound* mSound = nullptr;
    UndoSystem mUndo;
    bool mRecording = true;
    // Destinations whose next change is a macro's move, not an edit.
    std::set<ParamId> mSkipIds;
    // The last recorded value of each parameter, by name: the "before" of its next change.
    std::map<std::string, float> mLastFloatValues;
    std::map<std::string, std::string> mLastDataValues;
};

} // namespace Norvane::WrapperLib
