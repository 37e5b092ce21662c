#pragma once

#include "Preset/IUndoSystem.h"

#include <string>

namespace Norvane::JuceNorvaneLib {

// Several parameter writes of one user action as one step of the undo history: the transaction is
// begun on construction and ended on destruction, however the writes in between return. Nothing
// happens without an undo system or while a transaction is being recorded already (the action is
// then part of that one).
class UndoTransactionScope
{
public:
    struct Options
    {
        std::string mName;
        // The step may merge with the next change of the same kind (a copy repeated at once).
        bool mAllowMerge = false;
    };

    UndoTransactionScope(IUndoSystem* undo, const Options& options) : mAllowMerge(options.mAllowMerge)
    {
        if (undo == nullptr || undo->IsInTransaction())
            return;
        undo->BeginTransaction(options.mName, false);
        mUndo = undo;
    }
    ~UndoTransactionScope()
    {
        if (mUndo != nullptr)
            mUndo->EndTransaction(mAllowMerge);
    }
    UndoTransactionScope(const UndoTransactionScope&) = delete;
    UndoTransactionScope& operator=(const UndoTransactionScope&) = delete;

    // Whether this scope began the transaction.
    bool IsOpen() const { return mUndo != nullptr; }

private:
    IUndoSystem* mUndo = nullptr;
    bool mAllowMerge;
};

} // namespace Norvane::JuceNorvaneLib
