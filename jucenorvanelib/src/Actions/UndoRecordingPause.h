#pragma once

#include "Preset/IUndoSystem.h"

namespace Norvane::JuceNorvaneLib::Actions {

// Recording of the undo history switched off for a scope and on again however the scope ends, a
// throw included. Without an undo system it does nothing.
class UndoRecordingPause
{
public:
    explicit UndoRecordingPause(IUndoSystem* undo) : mUndo(undo)
    {
        if (mUndo != nullptr)
            mUndo->SetEnabled(false);
    }
    ~UndoRecordingPause()
    {
        if (mUndo != nullptr)
            mUndo->SetEnabled(true);
    }
    UndoRecordingPause(const UndoRecordingPause&) = delete;
    UndoRecordingPause& operator=(const UndoRecordingPause&) = delete;

private:
    IUndoSystem* mUndo;
};

} // namespace Norvane::JuceNorvaneLib::Actions
