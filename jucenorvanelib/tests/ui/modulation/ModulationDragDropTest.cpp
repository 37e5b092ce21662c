// A modulation drag with the real pointer: under the virtual display the test extension moves the
// pointer and presses its button, the toolkit's drag and drop carries the source from its handle
// across two destination knobs onto a third, and the assignment made is the drop's alone, one undo
// step and one host gesture per parameter touched.

#include "ui/OpenGLViewTestSupport.h"
#include "ui/modulation/ModulationTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ModulationDragDropTests {

using namespace ModulationTest;

// The pointer of the display, driven through the test extension; events reach the toolkit as a
// user's would.
class FakePointer
{
public:
    FakePointer() : mDisplay(XOpenDisplay(nullptr)) {}
    // A test that stops half-way lets go of the button: the tests after it share the display.
    ~FakePointer()
    {
        if (mDisplay == nullptr)
            return;
        if (mDown)
            Button(false);
        XCloseDisplay(mDisplay);
    }
    bool Usable()
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return mDisplay != nullptr && XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
    }
    void MoveTo(juce::Point<int> screen)
    {
        XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        XFlush(mDisplay);
    }
    void Button(bool down)
    {
        mDown = down;
        XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
        XFlush(mDisplay);
    }

private:
    Display* mDisplay;
    bool mDown = false;
};

// Where the pressed component last heard the pointer during the drag. It listens for as long as it
// lives, so that a test stopped by a failed assertion leaves no listener behind it.
struct DragWatcher final : juce::MouseListener
{
    explicit DragWatcher(juce::Component& pressed) : mPressed(pressed) { mPressed.addMouseListener(this, false); }
    ~DragWatcher() override { mPressed.removeMouseListener(this); }
    DragWatcher(const DragWatcher&) = delete;
    DragWatcher& operator=(const DragWatcher&) = delete;
    void mouseDrag(const juce::MouseEvent& e) override { mLast = e.getScreenPosition(); }
    juce::Component& mPressed;
    juce::Point<int> mLast;
};

// The test's window on the desktop until the test ends, however it ends.
struct OnDesktop
{
    explicit OnDesktop(juce::Component& window) : mWindow(window)
    {
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
    }
    ~OnDesktop() { mWindow.removeFromDesktop(); }
    OnDesktop(const OnDesktop&) = delete;
    OnDesktop& operator=(const OnDesktop&) = delete;
    juce::Component& mWindow;
};

class ModulationDragDropTest : public ModulationFixture
{
protected:
    juce::Point<int> CentreOf(juce::Component& c) { return c.localPointToGlobal(c.getLocalBounds().getCentre()); }
    // Moves in steps, each heard by the pressed component before the next, so that every target
    // on the way hears it too. A motion the server folds into a later one is sent again with a
    // one-pixel detour.
    bool GlideTo(FakePointer& pointer, juce::Point<int> from, juce::Point<int> to, const DragWatcher& watcher)
    {
        for (int i = 1; i <= 8; ++i)
        {
            const juce::Point<int> at = from + (to - from) * i / 8;
            for (int attempt = 0; attempt < 5 && watcher.mLast != at; ++attempt)
            {
                if (attempt > 0)
                    pointer.MoveTo(at + juce::Point<int>(1, 0));
                pointer.MoveTo(at);
                UiTest::PumpUntil([&] { return watcher.mLast == at; }, std::chrono::seconds(10));
            }
            if (watcher.mLast != at)
                return false;
        }
        return true;
    }
};

TEST_F(ModulationDragDropTest, DraggingASourceOntoADestinationKnobAssignsItAsOneUndoStep)
{
    SKIP_WITHOUT_DISPLAY();
    FakePointer pointer;
    if (!pointer.Usable())
        GTEST_SKIP() << "the display has no test extension";
    SetSlot(1, 0, 4, 0.7f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    juce::Component& window = *mRoot;
    window.setBounds(100, 100, 600, 420);
    const OnDesktop shown(window);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    auto& handle = Handle(2);
    handle.SetUndoSystem([this] { return &mUndo; });
    const DragWatcher watcher(handle);

    // Press on the handle and move a little: the drag starts 150 ms later.
    juce::Point<int> at = CentreOf(handle);
    pointer.MoveTo(at);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return handle.isMouseOver(); }));
    pointer.Button(true);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return handle.isMouseButtonDown(); }));
    ASSERT_TRUE(GlideTo(pointer, at, at + juce::Point<int>(4, 3), watcher));
    at += juce::Point<int>(4, 3);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return handle.IsDragging(); })) << "the drag never started";
    ASSERT_TRUE(Find<W::DraggableModulationContainer>("Root")->isDragAndDropActive());
    mStore.mGestures.clear();

    // Across destination 0 (a trial, then taken back), destination 1 and onto destination 2.
    ASSERT_TRUE(GlideTo(pointer, at, CentreOf(Dest(0)), watcher));
    at = CentreOf(Dest(0));
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Value(Amount(0, 0)) == 0.625f; })) << "no trial on destination 0";
    EXPECT_TRUE(SE().isVisible()) << "the source editor opens over the destination";
    ASSERT_TRUE(GlideTo(pointer, at, CentreOf(Dest(1)), watcher));
    at = CentreOf(Dest(1));
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Value(Amount(1, 1)) == 0.625f; }));
    EXPECT_FLOAT_EQ(Value(Amount(0, 0)), 0.5f) << "taken back on leaving";
    ASSERT_TRUE(GlideTo(pointer, at, CentreOf(Dest(2)), watcher));
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Value(Amount(2, 0)) == 0.625f; }));
    pointer.Button(false);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !Find<W::DraggableModulationContainer>("Root")->isDragAndDropActive() && !handle.IsDragging(); }));

    EXPECT_FLOAT_EQ(Value(Amount(2, 0)), 0.625f);
    EXPECT_FLOAT_EQ(Value(Source(2, 0)), 3.0f / 5.0f) << "source 2 in the first free slot";
    EXPECT_FLOAT_EQ(Value(Amount(1, 1)), 0.5f);
    EXPECT_FLOAT_EQ(Value(Source(1, 1)), 0.0f);
    EXPECT_FLOAT_EQ(Value(Amount(1, 0)), 0.7f) << "the existing modulation stays";
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    for (std::uint32_t id : {Amount(0, 0), Amount(1, 1), Amount(2, 0), Source(2, 0)})
        EXPECT_EQ(std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(),
                                [id](const auto& g) { return g.first == id; }),
                  2)
            << id;
}

} // namespace ModulationDragDropTests
