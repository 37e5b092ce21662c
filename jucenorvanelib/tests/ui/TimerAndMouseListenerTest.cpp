// The widget library's general timer and mouse listener: each event reaches its callable, an
// event without one does nothing, and a callable that throws stays inside.

#include "Widgets/MouseListener.h"
#include "Widgets/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::MouseListener;
using Norvane::JuceNorvaneLib::Timer;

// Builds a single-click, undragged event at (1, 1) with c as both the event component and the
// originator. The event keeps pointers to c, so c has to outlive it.
juce::MouseEvent EventOn(juce::Component& c)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {1.0f, 1.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), {1.0f, 1.0f},
                            juce::Time(), 1, false);
}

TEST(TimerAndMouseListener, EachEventReachesItsCallableAndAThrowStaysInside)
{
    juce::Component target;
    std::vector<std::string> heard;
    // The inner lambda holds heard by reference and the literal's pointer by value, so the
    // callables must not be used once heard is gone.
    const auto record = [&](const char* what) { return [&heard, what](const juce::MouseEvent&) { heard.push_back(what); }; };
    MouseListener listener;
    const juce::MouseEvent e = EventOn(target);
    listener.mouseEnter(e);
    EXPECT_TRUE(heard.empty()) << "no callable, nothing";
    // The callables go in as enter, exit, down, drag, up, but exit is fired last below, so two
    // swapped slots would change the recorded order. mouseMove has no slot and adds nothing to the
    // list.
    listener.SetCallbacks({record("enter"), record("exit"), record("down"), record("drag"), record("up")});
    listener.mouseEnter(e);
    listener.mouseDown(e);
    listener.mouseDrag(e);
    listener.mouseUp(e);
    listener.mouseMove(e);
    listener.mouseExit(e);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "down", "drag", "up", "exit"}));
    MouseListener throwing({{}, {}, [](const juce::MouseEvent&) { throw std::runtime_error("press"); }, {}, {}});
    EXPECT_NO_THROW(throwing.mouseDown(e));

    int ticks = 0;
    Timer timer;
    timer.timerCallback();
    timer.SetCallback([&] { ++ticks; });
    timer.timerCallback();
    timer.timerCallback();
    EXPECT_EQ(ticks, 2);
    Timer failing([] { throw std::runtime_error("tick"); });
    // The callback is called by hand, so the test does not wait for the one-second interval;
    // starting the timer only gives isTimerRunning something to report after the throw.
    failing.startTimer(1000);
    EXPECT_NO_THROW(failing.timerCallback());
    EXPECT_TRUE(failing.isTimerRunning()) << "a tick that threw leaves the timer running";
}

} // namespace
