// An editor's key that a message-thread callback took into Xlib's queue, by asking the X server
// something while the key was on its way, is handled without anything arriving after it.

// The toolkit's X11 declarations are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "MessageThreadCall.h"
#include "EditorHost/LinuxMessageThread.h"
#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using TestSupport::OnMessageThread;

// A window of the toolkit's that takes keys and counts them.
class KeyCounter final : public juce::Component
{
public:
    bool keyPressed(const juce::KeyPress&) override
    {
        ++mKeys;
        return true;
    }
    std::atomic<int> mKeys{0};
};

// The minute only fails a key that is never handled instead of hanging the run.
template <class Condition>
bool WaitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(EditorViewQueuedEvents, AKeyTheServerSentWhileACallbackAskedItSomethingIsHandled)
{
    const std::unique_ptr<::Display, int (*)(::Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    // The display has no window manager.
    UiTest::MakeWindowManagerAtoms();
    // The plug-in's own message thread serves the toolkit, as in a host that lends it no loop.
    const auto runner = Norvane::WrapperLib::LinuxMessageThread::Acquire();
    std::unique_ptr<KeyCounter> counter;
    const ::Window window = OnMessageThread([&] {
        counter = std::make_unique<KeyCounter>();
        counter->setBounds(0, 0, 64, 64);
        counter->setWantsKeyboardFocus(true);
        counter->addToDesktop(0);
        counter->setVisible(true);
        return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(counter->getPeer()->getNativeHandle()));
    });
    ASSERT_TRUE(WaitFor([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display.get(), window, &attributes) != 0 && attributes.map_state == IsViewable;
    }));

    // In one callback of the message thread, as the editor's poll of its host window: the key is
    // sent (and is with the server's answer to the toolkit from then on), then the toolkit's
    // connection asks the server something.
    const bool queued = OnMessageThread([&] {
        XKeyEvent key{};
        // X11's KeyPress event type; the toolkit's headers take the macro's name for their own class.
        key.type = 2;
        key.display = display.get();
        key.window = window;
        key.root = DefaultRootWindow(display.get());
        key.keycode = XKeysymToKeycode(display.get(), XK_a);
        key.same_screen = True;
        XSendEvent(display.get(), window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        XSync(display.get(), False);
        ::Display* toolkit = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync(toolkit, False);
        return XEventsQueued(toolkit, QueuedAlready) > 0;
    });
    ASSERT_TRUE(queued) << "the key did not come with the answer";
    // Nothing else is sent to the toolkit after it.
    EXPECT_TRUE(WaitFor([&] { return counter->mKeys.load() > 0; })) << "the key was left in the queue";
    OnMessageThread([&] { counter.reset(); });
}

} // namespace
