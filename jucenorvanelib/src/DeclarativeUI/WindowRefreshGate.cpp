#include "DeclarativeUI/WindowRefreshGate.h"

#include "Toolkit/ToolkitWakeups.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

WindowRefreshGate::WindowRefreshGate() = default;

WindowRefreshGate::~WindowRefreshGate()
{
    Follow(nullptr);
}

void WindowRefreshGate::Follow(juce::ComponentPeer* window)
{
    if (window == mWindow)
        return;
    if (mWindow != nullptr)
    {
        mWindow->removeVBlankListener(this);
        Toolkit::RemoveWindowExposeListener(*mWindow, mExposeListener);
        // A window the gate lets go of refreshes as the toolkit made it.
        Toolkit::SetWindowRefreshRunning(*mWindow, true);
    }
    mWindow = window;
    mIdleRefreshes = 0;
    mHeld = false;
    if (mWindow == nullptr)
        return;
    mWindow->addVBlankListener(this);
    Toolkit::AddWindowExposeListener(*mWindow, mExposeListener);
    Toolkit::SetWindowRefreshRunning(*mWindow, true);
}

void WindowRefreshGate::Hold()
{
    mHeld = true;
    if (mWindow != nullptr)
        Toolkit::SetWindowRefreshRunning(*mWindow, false);
}

void WindowRefreshGate::RequestFrame()
{
    mIdleRefreshes = 0;
    if (mHeld || mWindow == nullptr || Toolkit::IsWindowRefreshRunning(*mWindow))
        return;
    ++mRestarts;
    Toolkit::SetWindowRefreshRunning(*mWindow, true);
}

bool WindowRefreshGate::IsRefreshing() const
{
    return mWindow != nullptr && Toolkit::IsWindowRefreshRunning(*mWindow);
}

void WindowRefreshGate::onVBlank()
{
    // Called at each refresh before the window paints what was asked: a request since the last
    // refresh is painted by this one, so counting starts again there.
    if (mWindow == nullptr)
        return;
    if (mHeld)
    {
        Toolkit::SetWindowRefreshRunning(*mWindow, false);
        return;
    }
    // A paint still owed (areas waiting for the display to take the last image, however long a
    // busy display takes) is made by a later refresh: nothing else would make it before the next
    // event.
    const bool owed = Toolkit::IsWindowPaintOwed(*mWindow);
    mOwedRefreshes = owed ? mOwedRefreshes + 1 : 0;
    if (owed && mOwedRefreshes < kOwedRefreshesBeforeStop)
    {
        mIdleRefreshes = 0;
        return;
    }
    if (++mIdleRefreshes < kIdleRefreshesBeforeStop)
        return;
    Toolkit::SetWindowRefreshRunning(*mWindow, false);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
