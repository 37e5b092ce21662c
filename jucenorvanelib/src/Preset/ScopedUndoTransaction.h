#pragma once

#include "Preset/IUndoSystem.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

// One undoable step for the parameter writes made during the scope. Without an undo system the
// writes stay unwrapped; inside a transaction someone else opened they join that one. The
// transaction is closed on every way out of the scope, a throw included, so that later edits
// never merge into it.
class ScopedUndoTransaction
{
public:
    ScopedUndoTransaction(IUndoSystem* undo, const std::string& name)
        : mUndo(undo != nullptr && !undo->IsInTransaction() ? undo : nullptr)
    {
        if (mUndo != nullptr)
            mUndo->BeginTransaction(name, true);
    }

    ~ScopedUndoTransaction()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(false);
    }

    ScopedUndoTransaction(const ScopedUndoTransaction&) = delete;
    ScopedUndoTransaction& operator=(const ScopedUndoTransaction&) = delete;

private:
    IUndoSystem* mUndo;
};

} // namespace Norvane::JuceNorvaneLib
