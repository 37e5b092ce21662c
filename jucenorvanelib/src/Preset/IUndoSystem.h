#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Norvane::JuceNorvaneLib {

// The undo history of the plug-in as every part outside the controller sees it.
class IUndoSystem
{
public:
    class Listener
    {
    public:
        virtual void OnUndoSystemChanged() = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~IUndoSystem() = default;

    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual std::int32_t GetCurrentTransactionIndex() const = 0;
    virtual std::size_t GetTransactionCount() const = 0;
    virtual std::string GetTransactionName(std::uint32_t index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    virtual bool IsBusy() const = 0;
    virtual void Clear() = 0;
    virtual void GoToTransaction(std::uint32_t target) = 0;
    virtual void BeginTransaction(const std::string& name, bool reversedUndo) = 0;
    virtual void EndTransaction(bool allowMerge) = 0;
    virtual void SetPendingName(const std::string& name) = 0;
    virtual void ContinueTransaction() = 0;
    virtual void Touch() = 0;
    virtual bool IsInTransaction() const = 0;
    virtual bool HasPendingName() const = 0;
    virtual bool WouldStartNewTransaction() const = 0;
    virtual void SetTransactionReversedUndo(bool reversedUndo) = 0;
    // Marks the transaction being recorded, or else the last recorded one; nothing while busy or
    // switched off, right after an undo or redo step, or shortly after the history was cleared.
    virtual void SetLastTransactionFlag(bool flag) = 0;

    std::set<Listener*> mListeners;
};

} // namespace Norvane::JuceNorvaneLib
