/*
 * Gives each call of the undo interface an empty body or a fixed answer, so code that needs an
 * undo system can run in a test without one. No call affects a later answer: after
 * SetEnabled(false) IsEnabled still returns true, and after BeginTransaction IsInTransaction still
 * returns false. Code that waits for such a change needs an override.
 */
#pragma once

#include "Preset/IUndoSystem.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TestSupport {

// An undo system that keeps nothing: tests derive from it and override only the calls they record.
class UndoSystemStub : public Norvane::JuceNorvaneLib::IUndoSystem
{
public:
    void SetLastTransactionFlag(bool) override {}
    // Neither function is run or kept, so a change made only inside one of them doesn't happen
    // here.
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    std::int32_t GetCurrentTransactionIndex() const override { return 0; }
    std::size_t GetTransactionCount() const override { return 0; }
    std::string GetTransactionName(std::uint32_t) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoToTransaction(std::uint32_t) override {}
    void BeginTransaction(const std::string&, bool) override {}
    void EndTransaction(bool) override {}
    void SetPendingName(const std::string&) override {}
    void ContinueTransaction() override {}
    void Touch() override {}
    bool IsInTransaction() const override { return false; }
    bool HasPendingName() const override { return false; }
    bool WouldStartNewTransaction() const override { return false; }
    void SetTransactionReversedUndo(bool) override {}
};

} // namespace TestSupport
