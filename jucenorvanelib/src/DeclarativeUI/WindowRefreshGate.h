#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Lets a toolkit window refresh only while something asks for a frame. The toolkit paints what
// its components asked for on a timer at the display's rate (100 Hz on a display that names none)
// for as long as the window exists, which wakes the process a hundred times a second while
// nothing moves. The gate stops that timer once a few refreshes in a row found nothing asked of
// them and no paint owed (a busy display may take the last image many refreshes late), and starts
// it again when a frame is asked for (RequestFrame: a repaint in the window's tree, which the
// owner reports) or when the display asks the window to paint an area again (it was uncovered or
// mapped).
//
// Thread: the message thread.
class WindowRefreshGate final : private juce::ComponentPeer::VBlankListener
{
public:
    // Refreshes in a row with nothing asked and no paint owed before the timer stops.
    static constexpr int kIdleRefreshesBeforeStop = 10;
    // Refreshes in a row that a paint owed keeps going: a display that never takes the last image
    // (its answer lost) would otherwise keep the window refreshing for good. About two seconds,
    // far longer than a busy display takes.
    static constexpr int kOwedRefreshesBeforeStop = 120;

    WindowRefreshGate();
    ~WindowRefreshGate() override;
    WindowRefreshGate(const WindowRefreshGate&) = delete;
    WindowRefreshGate& operator=(const WindowRefreshGate&) = delete;

    // Follows a window (null: none); the followed window refreshes until it was idle for a while.
    // Let go of a window (Follow(nullptr)) before it is destroyed.
    void Follow(juce::ComponentPeer* window);
    juce::ComponentPeer* GetWindow() const { return mWindow; }

    // A frame is asked for: the window refreshes again (unless held).
    void RequestFrame();
    // Held, the followed window does not refresh whatever asks (a closed editor's window, kept
    // unseen for the next opening): the toolkit's own restart of its timer (it restarts it when
    // it measures the window again) stops at the first refresh. Following a window lets go.
    void Hold();
    bool IsHeld() const { return mHeld; }
    bool IsRefreshing() const;

    // How many times the window's refresh was started again (for the tests).
    std::uint64_t GetRestarts() const { return mRestarts; }

private:
    // Stands for the gate among the window's exposure listeners.
    class ExposeListener final : public juce::Component
    {
    public:
        explicit ExposeListener(WindowRefreshGate& gate) : mGate(gate) {}
        void handleCommandMessage(int) override { mGate.RequestFrame(); }

    private:
        WindowRefreshGate& mGate;
    };

    void onVBlank() override;

    juce::ComponentPeer* mWindow = nullptr;
    ExposeListener mExposeListener{*this};
    int mIdleRefreshes = 0;
    int mOwedRefreshes = 0;
    bool mHeld = false;
    std::uint64_t mRestarts = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
