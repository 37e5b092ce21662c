/*
 * Collapses bursts of enter and exit events into at most one notification per message-loop turn.
 * Helper passes each event to Track, which keeps just the latest state and event, and the deferred
 * update compares that state with the last one notified. Moving from owner to child may give exit
 * then enter: mCurrent ends true, equal to mLastNotified, so no handler runs.
 */
#include "DeclarativeUI/MouseEnterGroup.h"

#include "DeclarativeUI/GuiBorder.h"

namespace Norvane::JuceNorvaneLib {

MouseEnterGroup::MouseEnterGroup(juce::Component& owner) : mOwner(&owner), mHelper(*this)
{
    owner.addMouseListener(&mHelper, true);
}

MouseEnterGroup::~MouseEnterGroup()
{
    // The owner must still exist here, because the pointer is dereferenced without a check.
    mOwner->removeMouseListener(&mHelper);
    mHelper.cancelPendingUpdate();
}

void MouseEnterGroup::Track(bool over, const juce::MouseEvent& e)
{
    mCurrent = over;
    mLastEvent.reset();
    mLastEvent.emplace(e.getEventRelativeTo(mOwner));
    mHelper.triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& e)
{
    mGroup.Track(true, e);
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& e)
{
    mGroup.Track(false, e);
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    if (mGroup.mCurrent == mGroup.mLastNotified || !mGroup.mLastEvent)
        return;
    // Recorded before the handler runs, so one that fails is not called again for the same state.
    mGroup.mLastNotified = mGroup.mCurrent;
    DeclarativeUI::GuiBorder::Run("MouseEnterGroup", [this] {
        if (mGroup.mCurrent)
            mGroup.GroupMouseEnter(*mGroup.mLastEvent);
        else
            mGroup.GroupMouseExit(*mGroup.mLastEvent);
    });
}

} // namespace Norvane::JuceNorvaneLib
