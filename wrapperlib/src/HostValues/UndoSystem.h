#pragma once

#include "Preset/IUndoSystem.h"
#include "Preset/IUndoSystemGetter.h"
#include "HostValues/UndoableChange.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

// The linear history of what the user changed: parameter edits, preset loads and compound edits
// grouped in transactions, with moves back and forth. Lives on the message thread, takes no lock.
//
// Changes close in time (120 ms), changes inside one edit gesture and changes inside an explicit
// transaction merge into one transaction. Changes are dropped while a move runs, right after a
// move step, while recording is disabled and during 3 s after a clear: those are the echoes of
// the history's own work.
class UndoSystem final : public JuceNorvaneLib::IUndoSystem
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    struct Transaction
    {
        std::vector<std::unique_ptr<UndoableChange>> mChanges;
        std::int32_t mAppliedCount = 0;
        std::string mName;
        // True: undo runs from the last applied change back to the first; false: in recording order.
        bool mReversedUndo = true;
        // Set through SetLastTransactionFlag.
        bool mFlag = true;
    };

    // The clock must be monotonic; a failed step is retried through post (on the message thread).
    // The defaults are the steady clock and the GUI toolkit's asynchronous call.
    explicit UndoSystem(std::function<TimePoint()> clock = {},
                        std::function<void(std::function<void()>)> post = {});
    ~UndoSystem() override;
    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;
    // Replaces the clock (one that a test drives); the times already recorded must be on the new
    // clock's scale, so it is set before the first change. Empty: the steady clock.
    void SetClock(std::function<TimePoint()> clock);
    // Called when a move (undo, redo, a jump in the history) has reached its transaction.
    void SetMoveEndedHandler(std::function<void()> handler) { mMoveEnded = std::move(handler); }

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    std::int32_t GetCurrentTransactionIndex() const override { return mCurrentIndex; }
    std::size_t GetTransactionCount() const override { return mTransactions.size(); }
    // 0 is "Initial State"; an index above the count gives an empty text.
    std::string GetTransactionName(std::uint32_t index) const override;
    void Undo() override;
    bool CanUndo() const override { return mCurrentIndex > 0; }
    void Redo() override;
    bool CanRedo() const override { return static_cast<std::size_t>(mCurrentIndex) < mTransactions.size(); }
    bool IsBusy() const override { return mBusy; }
    void Clear() override;
    void GoToTransaction(std::uint32_t target) override;
    void BeginTransaction(const std::string& name, bool reversedUndo) override;
    void EndTransaction(bool allowMerge) override;
    void SetPendingName(const std::string& name) override;
    void ContinueTransaction() override { mInTransaction = true; }
    void Touch() override { mLastChangeTime = Now(); }
    bool IsInTransaction() const override { return mInTransaction; }
    bool HasPendingName() const override;
    bool WouldStartNewTransaction() const override;
    void SetTransactionReversedUndo(bool reversedUndo) override;
    void SetLastTransactionFlag(bool flag) override;

    // Records a change; a change that is dropped or merged into an earlier one is destroyed here.
    void AddChange(std::unique_ptr<UndoableChange> change);
    // Runs the move to mTargetIndex from the start; GoToTransaction sets the target.
    void UpdateCurrentTransactionNumber();
    void AddChangeToTransaction(Transaction& transaction, std::unique_ptr<UndoableChange>& change);
    // Erases transactions left without changes, unless an edit gesture is open.
    void RemoveEmptyTransactions();

    // Edit gestures, as the controller reports them for parameters it records.
    void BeginEditGesture(std::uint32_t paramId);
    void EndEditGesture(std::uint32_t paramId);

    const std::vector<std::unique_ptr<Transaction>>& GetTransactions() const { return mTransactions; }
    const std::set<std::uint32_t>& GetOpenEdits() const { return mOpenEdits; }

private:
    TimePoint Now() const { return mClock(); }
    static bool Within(TimePoint now, TimePoint since, float windowNanoseconds);
    bool WouldDropChange(TimePoint now) const;
    void Move(bool fromStart);
    void ApplyPresetShortcut(std::int32_t& cur, std::int32_t tgt);
    void NotifyListeners();

    std::int32_t mCurrentIndex = 0;
    std::int32_t mTargetIndex = 0;
    std::vector<std::unique_ptr<Transaction>> mTransactions;
    bool mBusy = false;
    bool mInTransaction = false;
    bool mPendingReversedUndo = true;
    // The flag for the transaction the open group has not recorded yet.
    std::optional<bool> mPendingFlag;
    bool mForceNewTransaction = false;
    bool mEnabled = true;
    std::string mTransactionName;
    std::set<std::uint32_t> mOpenEdits;
    bool mEditStarted = false;
    TimePoint mLastChangeTime{};
    TimePoint mLastMoveTime{};
    std::string mPendingName;
    bool mPendingNameSet = false;
    TimePoint mPendingNameTime{};
    TimePoint mClearTime{};

    std::function<TimePoint()> mClock;
    std::function<void(std::function<void()>)> mPost;
    std::function<void()> mMoveEnded;
    // A posted retry checks both before it touches anything: the history may be gone or cleared.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::uint64_t mMoveGeneration = 0;
    // When the move in progress began: a change that keeps refusing is given up after kMoveLimit.
    TimePoint mMoveStart{};
};

// Declared with the widget library, whose undo widgets take it.
using IUndoSystemGetter = JuceNorvaneLib::IUndoSystemGetter;

} // namespace Norvane::WrapperLib
