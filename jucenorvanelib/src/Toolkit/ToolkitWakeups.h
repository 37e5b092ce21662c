#pragma once

// What the toolkit keeps to itself and the editor's wake policy needs: its windows' refresh timer
// and the census of its running timers. Both come from the toolkit's own sources, compiled as
// shipped, with these accessors beside them (cmake/thirdparty/toolkit/).

#include <vector>

namespace juce {
class Component;
class ComponentPeer;
class MultiTimer;
class Timer;
} // namespace juce

namespace Norvane::Toolkit {

// Each of the toolkit's windows paints what was asked of it on a timer at the display's refresh
// rate (100 Hz where the display names none), from the window's creation to its end, whether or
// not anything was asked. Stopped, the window paints nothing until it runs again; running again
// takes the display's rate. Stopping hands what the window drew last to the display. Nothing for
// a window of another platform.
//
// Thread: the message thread.
void SetWindowRefreshRunning(juce::ComponentPeer& window, bool running);
bool IsWindowRefreshRunning(juce::ComponentPeer& window);

// Whether the window still owes a paint that only its refreshes make: areas asked for and not yet
// painted, or an image handed to the display whose taking the display has not yet confirmed (the
// window paints nothing more until then, and looks for the answer at its refreshes). On a busy
// display the answer comes many refreshes later. False for a window of another platform.
//
// Thread: the message thread.
bool IsWindowPaintOwed(juce::ComponentPeer& window);

// The window asks listener to paint again, through its handleCommandMessage(0), when the display
// asks the window to paint an area (it was uncovered or mapped): the window then paints it at its
// next refresh. The toolkit's OpenGL contexts listen so too. Remove the listener before it goes.
//
// Thread: the message thread.
void AddWindowExposeListener(juce::ComponentPeer& window, juce::Component& listener);
void RemoveWindowExposeListener(juce::ComponentPeer& window, juce::Component& listener);

// The image the window paints into and hands to the display (kept for the window's life, unless it
// painted nothing for three seconds while refreshing) goes; the next paint makes a new one. Nothing
// for a window of another platform.
//
// Thread: the message thread.
void ReleaseWindowImage(juce::ComponentPeer& window);
// The window no longer has the keyboard, as the toolkit's own handling of the display's notice would
// conclude (it tells the window's components of the loss): for a window put away unseen, whose
// queued notices were dropped (the toolkit would ask the display about windows that may be gone by
// then). Nothing for a window of another platform or one that did not have the keyboard.
//
// Thread: the message thread.
void ForgetWindowFocus(juce::ComponentPeer& window);
// While any desktop-wide mouse listener exists (every text field of the toolkit holds one for its
// whole life) the toolkit polls the pointer, ten times a second and fifty once it moved, to send
// those listeners moves made outside its windows; moves, clicks and drags over its windows reach
// them without it. Stopping the poll loses only the moves outside; the toolkit starts it again
// whenever a desktop-wide listener comes or goes. Neither call makes the toolkit's desktop: before
// it was made there is no poll.
//
// Thread: the message thread.
void StopPointerPoll();
bool IsPointerPollRunning();

// A timer of the toolkit's timer thread that runs, with its period; for one of a multi-timer's
// timers, that multi-timer and the timer's id.
struct RunningTimer
{
    const juce::Timer* mTimer = nullptr;
    int mPeriodMs = 0;
    const juce::MultiTimer* mMultiTimer = nullptr;
    int mMultiTimerId = 0;
};

// Every timer that runs in this copy of the toolkit (a plug-in's own copy counts its own).
//
// Thread: any (it takes the timer thread's lock); the timers themselves are only safe to look at
// on the message thread.
std::vector<RunningTimer> GetRunningTimers();

} // namespace Norvane::Toolkit
