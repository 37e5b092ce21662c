/*
 * Keeps an undo history in memory as a list of state names and the index of the current one, so
 * that tests can drive the undo widgets without a controller. The first name is the state before
 * any edit, so the list is never empty and the index stays between 0 and the last name. Each
 * moving method notifies the listeners even when the index did not change. The object is both the
 * undo system and the getter that hands it out.
 */
#pragma once

#include "Preset/IUndoSystemGetter.h"
#include "UndoSystemStub.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace UiTest {

// A linear history of named transactions: what the undo widgets read of the controller's undo
// system, which lives in the plug-in layer above this library. Every move notifies the listeners,
// as the controller's does; jumps are recorded.
class UndoHistory final : public TestSupport::UndoSystemStub, public Norvane::JuceNorvaneLib::IUndoSystemGetter
{
public:
    using Listener = Norvane::JuceNorvaneLib::IUndoSystem::Listener;

    // Drops the states after the current one before adding the new one. With three names and index
    // 1, the list is cut to two, grows back to three and the index becomes 2.
    void Edit(const std::string& name)
    {
        mNames.resize(static_cast<std::size_t>(mCurrent) + 1);
        mNames.push_back(name);
        ++mCurrent;
        Notify();
    }

    void AddListener(Listener* listener) override { mListeners.insert(listener); }
    void RemoveListener(Listener* listener) override { mListeners.erase(listener); }
    Norvane::JuceNorvaneLib::IUndoSystem& GetUndoSystem() override { return *this; }

    std::int32_t GetCurrentTransactionIndex() const override { return mCurrent; }
    // The initial state is not counted, so three names give 2, which is also the highest valid
    // index.
    std::size_t GetTransactionCount() const override { return mNames.size() - 1; }
    std::string GetTransactionName(std::uint32_t index) const override
    {
        return index < mNames.size() ? mNames[index] : std::string();
    }
    bool CanUndo() const override { return mCurrent > 0; }
    bool CanRedo() const override { return static_cast<std::size_t>(mCurrent) + 1 < mNames.size(); }
    void Undo() override
    {
        if (CanUndo())
            --mCurrent;
        Notify();
    }
    void Redo() override
    {
        if (CanRedo())
            ++mCurrent;
        Notify();
    }
    void GoToTransaction(std::uint32_t target) override
    {
        // Each request is recorded, even one for the current state or past the end; only an index
        // within the list moves the history.
        jumps.push_back(target);
        if (target < mNames.size())
            mCurrent = static_cast<std::int32_t>(target);
        Notify();
    }

    bool WouldStartNewTransaction() const override { return true; }

    std::vector<std::uint32_t> jumps;

private:
    void Notify()
    {
        // Loops over a copy, so a listener may register or unregister during its callback without
        // invalidating the iteration.
        for (Listener* listener : std::set<Listener*>(mListeners))
            listener->OnUndoSystemChanged();
    }

    std::vector<std::string> mNames{"Initial State"};
    std::int32_t mCurrent = 0;
};

} // namespace UiTest
