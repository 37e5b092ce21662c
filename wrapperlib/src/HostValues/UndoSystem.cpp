/*
 * Groups recorded changes into transactions and moves back and forth through them. AddChange
 * decides by time, open gestures and explicit groups whether a change joins the last transaction
 * or starts one. mCurrentIndex counts the transactions applied, and each transaction's
 * mAppliedCount the changes applied within it, so a move interrupted by a change that is not ready
 * can resume from a posted call. While a move runs, and shortly after, new changes are dropped, so
 * that what an undo sets off is not recorded as a new edit.
 */
#include "HostValues/UndoSystem.h"

#include "HostValues/PresetUndoableChange.h"

#include "CLog.h"
#include "CSingleton.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace Norvane::WrapperLib {

namespace {

// Both windows are in nanoseconds, as Within expects: 0.12 s for merging and 3 s of quiet after a
// clear.
constexpr float kMergeWindow = 120000000.0f;
constexpr float kQuietAfterClear = 3000000000.0f;
constexpr auto kMoveLimit = std::chrono::seconds(5);

bool IsPresetChange(const std::unique_ptr<UndoableChange>& change)
{
    return dynamic_cast<const PresetUndoableChange*>(change.get()) != nullptr;
}

bool HoldsPresetChange(const UndoSystem::Transaction& transaction)
{
    return std::any_of(transaction.mChanges.begin(), transaction.mChanges.end(), IsPresetChange);
}

} // namespace

// An empty function is replaced by a default here, so mPost can be called without a test.
UndoSystem::UndoSystem(std::function<TimePoint()> clock, std::function<void(std::function<void()>)> post)
    : mClock(clock ? std::move(clock) : [] { return Clock::now(); })
    , mPost(post ? std::move(post) : [](std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); })
{
}

UndoSystem::~UndoSystem()
{
    *mAlive = false;
    // Last transaction first, like a clear.
    while (!mTransactions.empty())
        mTransactions.pop_back();
}

void UndoSystem::SetClock(std::function<TimePoint()> clock)
{
    mClock = clock ? std::move(clock) : [] { return Clock::now(); };
}

// The bound is exclusive: a change exactly 120 ms after the last is outside the merge window.
bool UndoSystem::Within(TimePoint now, TimePoint since, float windowNanoseconds)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - since).count();
    return static_cast<float>(elapsed) < windowNanoseconds;
}

bool UndoSystem::WouldDropChange(TimePoint now) const
{
    // mBusy covers changes reported during a move, the merge window those that arrive just after
    // one.
    return mBusy || Within(now, mLastMoveTime, kMergeWindow) || !mEnabled ||
           Within(now, mClearTime, kQuietAfterClear);
}

void UndoSystem::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name)
{
    auto change = std::make_unique<LambdaUndoableChange>(std::move(redo), std::move(undo));
    change->mName = name;
    AddChange(std::move(change));
}

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> change)
{
    const TimePoint now = Now();
    if (WouldDropChange(now))
        return;

    // The previous time is kept for the merge test below; comparing with the new stamp would find
    // every change recent.
    const TimePoint previousChange = std::exchange(mLastChangeTime, now);
    // A recent pending name forces a transaction of its own. It serves one recorded change at
    // most: used or expired, it is cleared here.
    if (mPendingNameSet && Within(now, mPendingNameTime, kMergeWindow))
    {
        mForceNewTransaction = true;
        mTransactionName = mPendingName;
    }
    mPendingNameSet = false;

    // Joining needs an applied transaction, nothing to redo and no forced start. Then one of three
    // reasons is enough: an explicit group, less than 120 ms since the previous change, or an open
    // gesture that already has its first change. A knob held still for a second therefore
    // continues its transaction, while the first change of a new gesture after such a pause starts
    // another.
    const bool merge = CanUndo() && !CanRedo() && !mForceNewTransaction &&
                       (mInTransaction || Within(now, previousChange, kMergeWindow) ||
                        (!mOpenEdits.empty() && !mEditStarted));
    if (merge)
        AddChangeToTransaction(*mTransactions.back(), change);
    else
    {
        // A new change drops what could still be redone: with 5 transactions and mCurrentIndex 3,
        // the last two go.
        mTransactions.erase(mTransactions.begin() + mCurrentIndex, mTransactions.end());
        auto transaction = std::make_unique<Transaction>();
        transaction->mName = mTransactionName;
        if (mInTransaction)
            transaction->mReversedUndo = mPendingReversedUndo;
        if (mPendingFlag)
            transaction->mFlag = *std::exchange(mPendingFlag, std::nullopt);
        AddChangeToTransaction(*transaction, change);
        mTransactions.push_back(std::move(transaction));
        mCurrentIndex = static_cast<std::int32_t>(mTransactions.size());
        // The forced start is used up, so further changes of the same group join this transaction.
        mForceNewTransaction = false;
        mTransactionName.clear();
    }
    mEditStarted = false;
    // A merge may have cancelled the only change of a transaction and left it empty.
    RemoveEmptyTransactions();
    NotifyListeners();
}

// The newest change is asked first, and the first that accepts absorbs the new one. If that brings
// it back to its start value it is removed, which may leave the transaction empty. The pointer is
// moved from only when no change absorbs it.
void UndoSystem::AddChangeToTransaction(Transaction& transaction, std::unique_ptr<UndoableChange>& change)
{
    auto& changes = transaction.mChanges;
    auto absorbing = changes.end();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
    {
        if ((*it)->MergeWith(*change))
        {
            // base() points one past the element of a reverse iterator, so the step back yields
            // the same element for erase.
            absorbing = std::prev(it.base());
            break;
        }
    }
    if (absorbing == changes.end())
        changes.push_back(std::move(change));
    else if ((*absorbing)->IsNoOp())
        changes.erase(absorbing);
    // Recorded changes are already in effect, so all of them count as applied.
    transaction.mAppliedCount = static_cast<std::int32_t>(changes.size());
}

void UndoSystem::RemoveEmptyTransactions()
{
    // An empty transaction is kept while a gesture is open: a knob that passes its start value and
    // moves on still has its transaction to merge into.
    if (!mOpenEdits.empty())
        return;
    const auto isEmpty = [](const std::unique_ptr<Transaction>& t) { return t->mChanges.empty(); };
    const auto appliedEnd = mTransactions.begin() + mCurrentIndex;
    // Counted before erasing, because only empty transactions below mCurrentIndex shift it. With
    // index 4 and one empty among the first four, it becomes 3.
    const auto emptyApplied = std::count_if(mTransactions.begin(), appliedEnd, isEmpty);
    const auto erased = std::erase_if(mTransactions, isEmpty);
    mCurrentIndex -= static_cast<std::int32_t>(emptyApplied);
    if (erased > 0)
        NotifyListeners();
}

void UndoSystem::BeginEditGesture(std::uint32_t paramId)
{
    // Only the first of overlapping gestures asks for a new transaction; one that begins while
    // another is open shares it.
    if (mOpenEdits.empty())
        mEditStarted = true;
    mOpenEdits.insert(paramId);
}

void UndoSystem::EndEditGesture(std::uint32_t paramId)
{
    mOpenEdits.erase(paramId);
    // If the gesture recorded something, the merge window restarts at its end, so a late change
    // within 120 ms still joins.
    if (!mEditStarted)
        mLastChangeTime = Now();
    RemoveEmptyTransactions();
}

// Index 0 is the state before any transaction, and index n names mTransactions[n - 1]. An unnamed
// transaction joins its changes' names with " | ", and an index past the end gives an empty
// string.
std::string UndoSystem::GetTransactionName(std::uint32_t index) const
{
    if (index == 0)
        return "Initial State";
    if (index > mTransactions.size())
        return {};
    const Transaction& transaction = *mTransactions[index - 1];
    if (!transaction.mName.empty())
        return transaction.mName;
    if (transaction.mChanges.empty())
        return "<Empty Transaction>";
    std::string name;
    for (const auto& change : transaction.mChanges)
        name += (name.empty() ? "" : " | ") + change->mName;
    return name;
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoToTransaction(static_cast<std::uint32_t>(mCurrentIndex - 1));
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoToTransaction(static_cast<std::uint32_t>(mCurrentIndex + 1));
}

void UndoSystem::Clear()
{
    // Changes reported while the history is torn down are refused; after that mClearTime keeps
    // refusing them for 3 s.
    mBusy = true;
    while (!mTransactions.empty())
        mTransactions.pop_back();
    mCurrentIndex = 0;
    mTargetIndex = 0;
    // A retry posted by an unfinished move must not resume it.
    ++mMoveGeneration;
    mClearTime = Now();
    mBusy = false;
    NotifyListeners();
}

// The target is the number of transactions to leave applied: 0 undoes everything, the size redoes
// everything. A request during a move is ignored, not queued.
void UndoSystem::GoToTransaction(std::uint32_t target)
{
    if (target > mTransactions.size() || mBusy)
        return;
    mTargetIndex = static_cast<std::int32_t>(target);
    mBusy = true;
    // Set once per move, so the 5 s limit covers all its retries together.
    mMoveStart = Now();
    UpdateCurrentTransactionNumber();
}

void UndoSystem::UpdateCurrentTransactionNumber()
{
    Move(true);
}

// Skipped changes are marked through mAppliedCount instead of being run. A retry starts again from
// mCurrentIndex, which has not followed cur yet, and passes over the marked transactions without
// calling them.
void UndoSystem::ApplyPresetShortcut(std::int32_t& cur, std::int32_t tgt)
{
    // Reloading the earlier (or later) preset supersedes every change between it and the target.
    if (cur > tgt)
    {
        // The earliest preset change is wanted: undoing it brings back the sound closest to the
        // target.
        for (std::int32_t k = tgt; k < cur; ++k)
        {
            Transaction& transaction = *mTransactions[static_cast<std::size_t>(k)];
            if (!HoldsPresetChange(transaction))
                continue;
            const auto& changes = transaction.mChanges;
            if (transaction.mReversedUndo)
            {
                // The count is set so that Move begins with the preset change. With 5 changes and
                // the preset at index 2, reversed order gets 3 and undoes 2, 1, 0; the other order
                // also gets 3, but undoes 2, 3, 4.
                const auto first = std::find_if(changes.begin(), changes.end(), IsPresetChange);
                transaction.mAppliedCount = static_cast<std::int32_t>(first - changes.begin()) + 1;
            }
            else
            {
                const auto last = std::find_if(changes.rbegin(), changes.rend(), IsPresetChange);
                const auto j = static_cast<std::int32_t>(changes.rend() - last) - 1;
                transaction.mAppliedCount = static_cast<std::int32_t>(changes.size()) - j;
            }
            for (std::int32_t later = k + 1; later < cur; ++later)
                mTransactions[static_cast<std::size_t>(later)]->mAppliedCount = 0;
            cur = k + 1;
            return;
        }
    }
    else if (cur < tgt)
    {
        // Redo looks for the latest preset change instead. Everything before it counts as applied,
        // so with the preset at index 2 Move redoes from 2 onwards.
        for (std::int32_t k = tgt - 1; k >= cur; --k)
        {
            Transaction& transaction = *mTransactions[static_cast<std::size_t>(k)];
            if (!HoldsPresetChange(transaction))
                continue;
            const auto& changes = transaction.mChanges;
            const auto last = std::find_if(changes.rbegin(), changes.rend(), IsPresetChange);
            transaction.mAppliedCount = static_cast<std::int32_t>(changes.rend() - last) - 1;
            for (std::int32_t earlier = cur; earlier < k; ++earlier)
            {
                Transaction& skipped = *mTransactions[static_cast<std::size_t>(earlier)];
                skipped.mAppliedCount = static_cast<std::int32_t>(skipped.mChanges.size());
            }
            cur = k;
            return;
        }
    }
}

void UndoSystem::Move(bool fromStart)
{
    std::int32_t cur = mCurrentIndex;
    const std::int32_t tgt = mTargetIndex;
    // A retry resumes where the failed step stopped: running the shortcut again would apply the
    // preset change a second time.
    if (fromStart)
        ApplyPresetShortcut(cur, tgt);

    const auto retryLater = [this] {
        mLastMoveTime = Now();
        // A change that never completes would keep the history busy, and every later undo
        // refused, for the rest of the session: the move ends where it stands.
        if (mLastMoveTime - mMoveStart > kMoveLimit)
        {
            CSingleton<CLog>::GetInstance().Log("internal", CLog::Error,
                                                "Undo gave up: a change did not complete within 5 s");
            mBusy = false;
            NotifyListeners();
            return;
        }
        std::weak_ptr<bool> alive = mAlive;
        const std::uint64_t generation = mMoveGeneration;
        // The posted call may run after the history is gone, cleared or no longer moving; each of
        // these makes it do nothing.
        mPost([this, alive, generation] {
            if (alive.expired() || generation != mMoveGeneration || !mBusy)
                return;
            Move(false);
        });
    };

    try
    {
        while (cur > tgt)
        {
            Transaction& transaction = *mTransactions[static_cast<std::size_t>(cur - 1)];
            const auto size = static_cast<std::int32_t>(transaction.mChanges.size());
            while (transaction.mAppliedCount > 0)
            {
                // Reversed undo runs from the last change to the first, otherwise from the first
                // to the last. With 3 changes that is 2, 1, 0 or 0, 1, 2.
                const std::int32_t index =
                    transaction.mReversedUndo ? transaction.mAppliedCount - 1 : size - transaction.mAppliedCount;
                // False means not ready yet. The count drops only after success, so the retry
                // calls this same change again.
                if (!transaction.mChanges[static_cast<std::size_t>(index)]->Undo())
                {
                    retryLater();
                    return;
                }
                --transaction.mAppliedCount;
            }
            // Stamped after each transaction, so the time in which echoes are dropped runs from
            // the latest step.
            mLastMoveTime = Now();
            mCurrentIndex = --cur;
        }
        while (cur < tgt)
        {
            Transaction& transaction = *mTransactions[static_cast<std::size_t>(cur)];
            const auto size = static_cast<std::int32_t>(transaction.mChanges.size());
            while (transaction.mAppliedCount < size)
            {
                if (!transaction.mChanges[static_cast<std::size_t>(transaction.mAppliedCount)]->Redo())
                {
                    retryLater();
                    return;
                }
                ++transaction.mAppliedCount;
            }
            mLastMoveTime = Now();
            mCurrentIndex = ++cur;
        }
    }
    catch (...)
    {
        // A change that throws ends the move where it stands; the history stays usable.
        mLastMoveTime = Now();
        mBusy = false;
        NotifyListeners();
        throw;
    }
    // Released before the callback, which may therefore start another move. The callback is not
    // called when a move gives up or throws.
    mBusy = false;
    if (mMoveEnded)
        mMoveEnded();
    NotifyListeners();
}

// No transaction is created yet: the next recorded change does that, so a group without changes
// leaves no entry. A pending name is dropped because it would replace the group's name.
void UndoSystem::BeginTransaction(const std::string& name, bool reversedUndo)
{
    mInTransaction = true;
    mForceNewTransaction = true;
    mPendingReversedUndo = reversedUndo;
    mTransactionName = name;
    mPendingNameSet = false;
}

// With allowMerge, a change that follows within 120 ms may still join the group's transaction;
// without it, the next one starts its own. A flag no change has picked up is discarded.
void UndoSystem::EndTransaction(bool allowMerge)
{
    mInTransaction = false;
    mPendingFlag.reset();
    mForceNewTransaction = !allowMerge;
    mTransactionName.clear();
}

void UndoSystem::SetPendingName(const std::string& name)
{
    if (mInTransaction)
        return;
    mPendingName = name;
    mPendingNameTime = Now();
    mPendingNameSet = true;
}

bool UndoSystem::HasPendingName() const
{
    return mPendingNameSet && Within(Now(), mPendingNameTime, kMergeWindow);
}

// Answers ahead of a change without altering any state, following the merge test in AddChange; the
// two need to stay in step. A change that would be dropped gives false, since it starts nothing.
bool UndoSystem::WouldStartNewTransaction() const
{
    const TimePoint now = Now();
    if (WouldDropChange(now))
        return false;
    if (!CanUndo() || CanRedo() || mForceNewTransaction)
        return true;
    if (mInTransaction || Within(now, mLastChangeTime, kMergeWindow))
        return false;
    if (mOpenEdits.empty())
        return true;
    return mEditStarted;
}

void UndoSystem::SetTransactionReversedUndo(bool reversedUndo)
{
    if (WouldDropChange(Now()))
        return;
    // While a new transaction is due, the order is held for it; otherwise the last transaction
    // takes it directly.
    if (mForceNewTransaction)
        mPendingReversedUndo = reversedUndo;
    else if (!mTransactions.empty())
        mTransactions.back()->mReversedUndo = reversedUndo;
}

void UndoSystem::NotifyListeners()
{
    // A listener may leave the set while it is told.
    const std::vector<Listener*> listeners(mListeners.begin(), mListeners.end());
    // Looked up again just before its turn, so a listener removed by an earlier one is not called.
    // One added meanwhile is first told at the next notification.
    for (Listener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnUndoSystemChanged();
}

} // namespace Norvane::WrapperLib

namespace Norvane::WrapperLib {

// Ignored under the same conditions that drop a change; otherwise the flag would land on an older
// transaction than the caller's change.
void UndoSystem::SetLastTransactionFlag(bool flag)
{
    const TimePoint now = Now();
    if (mBusy || !mEnabled || Within(now, mLastMoveTime, kMergeWindow) || Within(now, mClearTime, kQuietAfterClear))
        return;
    // A group opened with nothing recorded yet gets its transaction with the next change.
    if (mInTransaction && mForceNewTransaction)
        mPendingFlag = flag;
    else if (!mTransactions.empty())
        mTransactions.back()->mFlag = flag;
}

} // namespace Norvane::WrapperLib
