/*
 * Opens a real window for each test and checks what an OpenGL view layer leaves in the
 * framebuffer, the snapshots, the context and the log. The test body runs on the message thread
 * while frames are drawn on a render thread, so results come back through pumped messages,
 * atomics, locks or jobs handed to the GL thread. A test first waits for the version reply, then
 * builds or changes the widget tree, and then waits for a later frame before it looks at pixels or
 * counters. The last test does the opposite and withholds the message loop, so that contexts close
 * before a frame can be drawn.
 */
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/OpenGLViewLayer.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LogTestSupport.h"
#include "OpenGLViewTestSupport.h"
#include "ResidentMemory.h"
#include "TempFolder.h"
#include "Resources.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using UiTest::GlWindow;

// The words are alpha first (0xAARRGGBB). kNothing is therefore fully transparent and differs from
// opaque kBlack, which separates an unpainted snapshot pixel from a cleared frame pixel.
const juce::Colour kRed(0xFFFF0000);
const juce::Colour kBlack(0xFF000000);
const juce::Colour kBlue(0xFF0000FF);
const juce::Colour kGreen(0xFF00FF00);
const juce::Colour kNothing(0x00000000);

class OpenGLViewLayerTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        TestSupport::SwitchLoggingOn({{"gui", CLog::Debug}});
        mLogger.Log().SetOutput(&mLog);
    }
    // mLog is declared after mLogger and so is destroyed first; detaching it here keeps the logger
    // from holding a pointer to a dead recorder.
    void TearDown() override { mLogger.Log().SetOutput(nullptr); }

    // Looks for a substring in the lines recorded so far, under the recorder's mutex because other
    // threads may be logging meanwhile. A line from an earlier step also matches, so a test that
    // needs a fresh answer has to clear the lines first.
    bool Logged(const std::string& text)
    {
        const std::lock_guard lock(mLog.mutex);
        for (const auto& line : mLog.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TestSupport::FreshLogger mLogger;
    TestSupport::LogRecorder mLog;
};

// Fills its viewport in red with the fixed pipeline, as OpenGL widgets draw.
class RedGlWidget : public SmartComponent
{
public:
    explicit RedGlWidget(const std::string& name) : SmartComponent(name) {}
    void RenderOpenGLWithinParentContext() override
    {
        using namespace juce::gl;
        // The default shader leaves program 0 bound. Without this step the fixed-pipeline calls
        // below would run through whichever program the previous drawing had left active.
        if (NorvaneContext* context = GetRenderContext())
            context->UseShader(NorvaneContext::kDefaultShader);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        // Spans -1 to 1 in both directions, which is the whole viewport once the matrices are
        // identity. Only the modelview matrix is reset here, so the fill relies on finding an
        // identity projection.
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
        ++mFrames;
    }
    // Counted on the render thread and read by the test, hence atomic. It stays 0 for a widget
    // whose drawing was never called, which is how a clipped widget is recognised.
    std::atomic<int> mFrames{0};
};

TEST_F(OpenGLViewLayerTest, TheVersionIsReadOnTheRenderThreadAndLogged)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(120, 80);
    ASSERT_TRUE(gl.WaitUntilReady());
    const auto& version = gl.view.mLayer.GetVersion();
    ASSERT_TRUE(version.has_value());
    ASSERT_FALSE(version->empty());
    // Compares characters, not numbers: the text begins with the major version, so "4.5 ..."
    // passes with '4' and "1.4 ..." would fail with '1'.
    EXPECT_GE(version->front(), '2') << *version;
    // The log line ends with the major digit alone, so only the first character of the version
    // text is appended.
    EXPECT_TRUE(Logged(std::string("Found OpenGl version : ") + version->front())) << *version;
    EXPECT_TRUE(gl.view.mLayer.HasContext());
    EXPECT_EQ(gl.view.mContext.mGLContext, gl.view.mLayer.GetContext());
}

TEST_F(OpenGLViewLayerTest, WhatAVersionTextDoesToTheContext)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        std::optional<std::string> version;
        bool keepsContext;
        const char* logged;
    };
    // The leading digit decides. "1.4 (2.1 Mesa 22.3.6)" is refused although 2.1 appears further
    // on, and a missing text is refused like a version that is too old.
    const std::vector<Case> cases = {
        {std::nullopt, false, "glGetString returned nullptr"},
        {std::string("1.4 (2.1 Mesa 22.3.6)"), false, "Found OpenGl version : 1"},
        {std::string("2.1 Mesa 22.3.6"), true, "Found OpenGl version : 2"},
        {std::string("4.5 (Compatibility Profile) Mesa 22.3.6"), true, "Found OpenGl version : 4"},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own window, because a refused version takes the context away and
        // nothing after it could use the layer.
        GlWindow gl(64, 48);
        ASSERT_TRUE(gl.WaitUntilReady());
        RedGlWidget widget("widget");
        widget.setBounds(0, 0, 10, 10);
        gl.view.addAndMakeVisible(widget);
        widget.SetOpenGLRendered(true);
        {
            // The window has already logged its real version while getting ready. Left in place,
            // that line could satisfy the check for a made-up version with the same major digit.
            const std::lock_guard lock(mLog.mutex);
            mLog.lines.clear();
        }
        // Feeds the text in directly, so the outcome does not depend on the driver installed where
        // the test runs.
        gl.view.mLayer.HandleVersion(c.version);
        const std::string what = c.version.value_or("none");
        EXPECT_EQ(gl.view.mLayer.HasContext(), c.keepsContext) << what;
        EXPECT_EQ(gl.view.mContext.mGLContext != nullptr, c.keepsContext) << what;
        // The buffer has to go together with the context pointer: both are gone after a refusal
        // and both remain after an accepted version.
        EXPECT_EQ(gl.view.mContext.mBuffer.IsValid(), c.keepsContext) << what;
        EXPECT_TRUE(Logged(c.logged)) << what;
    }
}

TEST_F(OpenGLViewLayerTest, OpenGLWidgetsDrawIntoTheirOwnAreaOfTheFrame)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    auto panel = std::make_unique<SmartComponent>("panel");
    panel->setBounds(100, 40, 80, 50);
    RedGlWidget top("top");
    top.setBounds(10, 10, 40, 20);
    RedGlWidget nested("nested");
    nested.setBounds(20, 10, 30, 20); // at (120, 50) in the view
    RedGlWidget outside("outside"); // beyond its panel's right edge: an empty scissor box
    // Bounds are relative to the parent: x = 90 is past the panel's width of 80, so nothing of
    // this widget remains after clipping to the panel.
    outside.setBounds(90, 0, 40, 20);
    gl.view.addAndMakeVisible(top);
    gl.view.addAndMakeVisible(*panel);
    panel->addAndMakeVisible(nested);
    panel->addAndMakeVisible(outside);
    for (SmartComponent* widget : std::initializer_list<SmartComponent*>{&top, &nested, &outside})
        widget->SetOpenGLRendered(true);
    ASSERT_TRUE(gl.WaitUntilReady());

    // The read-back flips OpenGL's bottom-up rows, so the probes below use ordinary view
    // coordinates with y growing downwards.
    const juce::Image frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };
    // The probes sit on both sides of the edges. top covers x 10 to 49 and y 10 to 29, so (49, 29)
    // is red and (50, 20) is black. nested starts at (120, 50) and ends at (149, 69), so (119, 60)
    // and (135, 70) are black.
    const std::vector<Probe> probes = {
        {30, 20, kRed},   {10, 10, kRed},   {49, 29, kRed},   {9, 20, kBlack},  {50, 20, kBlack},
        {30, 9, kBlack},  {30, 30, kBlack}, {135, 60, kRed},  {120, 50, kRed},  {149, 69, kRed},
        {119, 60, kBlack}, {135, 70, kBlack}, {105, 45, kBlack}, {190, 95, kBlack},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(UiTest::PixelIs(frame, p.x, p.y, p.colour));
    EXPECT_GT(nested.mFrames.load(), 0);
    // A widget with an empty clip area is not called at all, rather than called and then scissored
    // away.
    EXPECT_EQ(outside.mFrames.load(), 0);
    // Viewports pushed for nested widgets must have been popped again, also on the path that skips
    // the clipped widget.
    EXPECT_TRUE(gl.view.mContext.mViewportStack.empty());

    // Hidden, the widget leaves its area to the background.
    top.setVisible(false);
    const juce::Image hidden = gl.view.ReadNextFrame();
    EXPECT_TRUE(UiTest::PixelIs(hidden, 30, 20, kBlack));
    EXPECT_TRUE(UiTest::PixelIs(hidden, 135, 60, kRed));
}

TEST_F(OpenGLViewLayerTest, ASnapshotHoldsTheOpenGLContent)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    RedGlWidget widget("widget");
    widget.setBounds(60, 10, 50, 30);
    gl.view.addAndMakeVisible(widget);
    widget.SetOpenGLRendered(true);
    ASSERT_TRUE(gl.WaitUntilReady());
    ASSERT_TRUE(gl.view.WaitForFrame());

    const juce::Image snapshot = gl.view.RenderToImage();
    ASSERT_EQ(snapshot.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    // The centre and two opposite corner pixels: the widget spans x 60 to 109 and y 10 to 39.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{85, 25}, {60, 10}, {109, 39}})
        EXPECT_TRUE(UiTest::PixelIs(snapshot, x, y, kRed));
    // One pixel beyond each of the four edges, plus a point far below.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{59, 25}, {110, 25}, {85, 9}, {85, 40}, {85, 70}})
        EXPECT_FALSE(UiTest::PixelIs(snapshot, x, y, kRed));
    // The opaque black clear belongs to the view's frame rendering. A snapshot without a
    // background leaves untouched pixels transparent instead.
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 5, 5, kNothing));

    // The view's OpenGL background lies under everything; a software-painted widget covers it.
    SmartComponent label("label");
    label.setBounds(0, 60, 30, 40);
    label.GetAttributesMap().GetAttributeAccessor("bg-color").setter(label, kGreen);
    gl.view.addAndMakeVisible(label);
    label.LayoutChildren();
    // Makes the view's snapshot hook clear to blue and answer true; with the flag off it answers
    // false and draws nothing.
    gl.view.mSnapshotBackground = true;
    const juce::Image withBackground = gl.view.RenderToImage();
    EXPECT_TRUE(UiTest::PixelIs(withBackground, 5, 5, kBlue));
    EXPECT_TRUE(UiTest::PixelIs(withBackground, 85, 25, kRed));
    EXPECT_TRUE(UiTest::PixelIs(withBackground, 10, 80, kGreen));
    // Only the root has it.
    EXPECT_TRUE(UiTest::PixelIs(widget.RenderToImage(), 0, 0, kRed));
}

TEST_F(OpenGLViewLayerTest, EveryShaderOfTheWidgetsCompilesAndLinks)
{
    SKIP_WITHOUT_DISPLAY();
    // The shader files are looked up among the resources, so the folder has to be registered
    // before the first UseShader.
    CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
    GlWindow gl(64, 48);
    ASSERT_TRUE(gl.WaitUntilReady());
    const std::vector<std::string> names = {"common/Texture",    "common/BlurX",         "common/BlurY",
                                            "common/ConvoBlurX", "common/ConvoBlurY",    "common/FunctionTracer",
                                            "common/FeedbackTracer"};
    for (const std::string& name : names)
    {
        GLint program = -1;
        // The program query needs the context to be current, so it runs as a job on the GL thread.
        // The lambda writes to a local by reference, and the checks below rely on the job having
        // finished when the call returns. The assertion matters too: a job that never ran would
        // leave -1, which also differs from 0.
        ASSERT_TRUE(gl.view.mLayer.RunOnGLThread([&] {
            gl.view.mContext.UseShader(name);
            juce::gl::glGetIntegerv(juce::gl::GL_CURRENT_PROGRAM, &program);
        }));
        EXPECT_NE(program, 0) << name;
        EXPECT_TRUE(gl.view.mContext.HasShaderProgram(name)) << name;
        EXPECT_FALSE(Logged("Shader " + name + " failed")) << name;
    }
    GLint program = -1;
    gl.view.mLayer.RunOnGLThread([&] {
        gl.view.mContext.UseShader(NorvaneContext::kDefaultShader);
        juce::gl::glGetIntegerv(juce::gl::GL_CURRENT_PROGRAM, &program);
        // Program objects belong to the context, so they are released in the same GL-thread job,
        // after the default shader has unbound the last one.
        gl.view.mContext.ReleaseShaderPrograms();
    });
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(gl.view.mContext.HasShaderProgram("common/Texture"));
}

TEST_F(OpenGLViewLayerTest, AShaderThatFailsIsLoggedAndLeavesNoProgramBound)
{
    SKIP_WITHOUT_DISPLAY();
    TestSupport::TempFolder folder;
    // Writes a shader folder with a fixed, valid vertex stage, so that only the fragment text
    // decides whether the program builds.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder.Path() / name);
        std::ofstream(folder.Path() / name / "vertex.glsl") << "attribute vec2 position;\n"
                                                               "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
        std::ofstream(folder.Path() / name / "fragment.glsl") << text;
    };
    write("good", "void main() { gl_FragColor = vec4(1.0); }\n");
    write("broken", "void main() { gl_FragColor = undefinedThing; }\n");
    GlWindow gl(64, 48);
    // The resolver refers to folder by reference. folder is declared before the window and
    // therefore outlives the context that calls it.
    gl.view.mContext.mShaderPathResolver = [&](std::string_view name, std::string_view file) {
        return (folder.Path() / std::string(name) / std::string(file)).string();
    };
    ASSERT_TRUE(gl.WaitUntilReady());
    struct Case
    {
        const char* name;
        bool bound;
    };
    // Good, broken, missing, then broken again (from the cache), each after a good one was bound.
    for (const Case& c : std::vector<Case>{{"good", true}, {"broken", false}, {"missing", false}, {"broken", false}})
    {
        GLint program = -1;
        ASSERT_TRUE(gl.view.mLayer.RunOnGLThread([&] {
            // Binding a working program first makes a stale binding visible: if a failed shader
            // left the old one in place, the query would return a nonzero id.
            gl.view.mContext.UseShader("good");
            gl.view.mContext.UseShader(c.name);
            juce::gl::glGetIntegerv(juce::gl::GL_CURRENT_PROGRAM, &program);
        }));
        EXPECT_EQ(program != 0, c.bound) << c.name;
        // The requested name is recorded even when the shader failed, so the current name alone
        // does not prove that a program is bound.
        EXPECT_EQ(gl.view.mContext.GetCurrentShaderName(), c.name);
    }
    EXPECT_TRUE(Logged("Shader broken failed"));
    EXPECT_TRUE(Logged("Shader missing failed"));
    EXPECT_FALSE(Logged("Shader good failed"));
}

TEST_F(OpenGLViewLayerTest, RebuildingTheTreeWhileItRendersIsSafe)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    std::vector<std::unique_ptr<RedGlWidget>> widgets;
    std::uint64_t statistics = 0;
    gl.view.mLayer.SetStatisticsCallback(
        [&statistics](const Norvane::JuceNorvaneLib::Performance::OpenGLFrameStatistics& s) {
            statistics = s.mFrameIndex;
        });
    ASSERT_TRUE(gl.WaitUntilReady());
    for (int round = 0; round < 60; ++round)
    {
        // Rebuilt between frames: the old children go, new ones come, some nested.
        gl.view.removeAllChildren();
        // The children leave the tree before their owners are destroyed, so the view does not keep
        // pointers to deleted widgets.
        widgets.clear();
        for (int i = 0; i < 12; ++i)
        {
            auto widget = std::make_unique<RedGlWidget>("w" + std::to_string(i));
            widget->setBounds((i * 16) % 190, (i * 7) % 90, 12, 8);
            // Widgets 2, 5, 8 and 11 go into the one before them. Their bounds then count from a
            // 12 by 8 parent, so widget 2 at (32, 14) lies outside it: the nesting exercises the
            // tree walk, not the drawing.
            if (i % 3 == 2)
                widgets[static_cast<std::size_t>(i - 1)]->addAndMakeVisible(*widget);
            else
                gl.view.addAndMakeVisible(*widget);
            widget->SetOpenGLRendered(true);
            widget->TriggerOpenGLRepaint();
            widgets.push_back(std::move(widget));
        }
        // Requires a new frame in each round, which is also what guarantees the 60 frames checked
        // at the end.
        ASSERT_TRUE(gl.view.WaitForFrame()) << round;
        // Rounds 0, 10, 20 and so on also push an empty job through the GL thread, mixing that
        // handover with the rebuilding.
        if (round % 10 == 0)
            gl.view.mLayer.RunOnGLThread([] {});
    }
    EXPECT_GT(widgets.front()->mFrames.load(), 0);
    // Every frame walked the tree with the message manager locked.
    EXPECT_EQ(gl.view.mLayer.GetFramesSkipped(), 0u);
    EXPECT_GE(gl.view.mLayer.GetFramesRendered(), 60u);
    // Ends the rendering before the counters are compared, so no further frame can change one of
    // them in between. The last frame index then equals the number of frames rendered.
    gl.view.mLayer.Release();
    EXPECT_EQ(statistics, gl.view.mLayer.GetFramesRendered());
}

// The window buffers the driver keeps in shared memory for this process's OpenGL windows.
int AttachedSharedMemorySegments()
{
    // Linux lists the process's mappings here, and attached System V segments show up with a path
    // starting with /SYSV. If the file cannot be opened, the loop does not run and the count is 0.
    std::ifstream maps("/proc/self/maps");
    int segments = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/SYSV") != std::string::npos)
            ++segments;
    return segments;
}

// Waits, without serving the message loop, until the render thread has made the context; false
// when that did not happen within the limit (a failure bound: the render thread signals it).
bool WaitForLiveContextWithoutServingMessages(const OpenGLViewLayer& layer)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!layer.IsContextLive())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Yields instead of dispatching messages: serving the loop would let the first frame
        // through and defeat the purpose of the wait.
        std::this_thread::yield();
    }
    return true;
}

// An editor closed again before its first frame could take the message thread (the host closes
// it at once, or the thread is busy): the context made on the render thread is released all the
// same, and with it the driver's compiled programs and the window's buffers. Before, every such
// open and close kept a window-sized shared-memory segment and tens of megabytes; and, with
// multisampling, the megabyte Mesa's software renderer takes at a context's first binding, which
// only a swapped frame lets go of (the heap in use shows it). Both figures are taken once the first
// cycles have brought what the driver keeps for the process.
TEST_F(OpenGLViewLayerTest, AContextClosedBeforeItsFirstFrameGivesItsMemoryBack)
{
    SKIP_WITHOUT_DISPLAY();
    constexpr int kCycles = 8;
    constexpr int kWarmUpCycles = 3;
    constexpr long kMarginMegabytes = 40;
    // Allows 16 KiB for each cycle after the warm-up: 16 * 1024 * (8 - 3) = 81920 bytes. A
    // megabyte kept per cycle would exceed this many times over.
    constexpr std::size_t kHeapMarginBytes = 16 * 1024 * (kCycles - kWarmUpCycles);
    struct PaintedWindow : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::black);
            painted = true;
        }
        bool painted = false;
    } window;
    window.setSize(800, 600);
    window.setOpaque(true);
    window.addToDesktop(0);
    window.setVisible(true);
    // Declared after the window, so it is destroyed first and its layer is released while the
    // window still exists.
    UiTest::GlTestView view;
    view.setBounds(0, 0, 800, 600);
    window.addAndMakeVisible(view);
    // The window's own painting buffer stays while it is shown; the first cycle brings what else
    // stays (the driver).
    ASSERT_TRUE(UiTest::PumpUntil([&] { return window.painted; }));
    for (const bool multisampling : {false, true})
    {
        SCOPED_TRACE(multisampling ? "multisampled" : "not multisampled");
        int segmentsAfterFirst = 0;
        long afterWarmUp = 0;
        std::size_t heapAfterWarmUp = 0;
        std::string residentPerCycle;
        for (int cycle = 1; cycle <= kCycles; ++cycle)
        {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            view.mLayer.Attach(window, {.multisampling = multisampling});
            // The first frame waits for the message thread, which this test keeps for itself.
            ASSERT_TRUE(WaitForLiveContextWithoutServingMessages(view.mLayer));
            view.mLayer.Release();
            // What the closing posted (the version's reply) is served before the count.
            for (int turn = 0; turn < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
            {
            }
            // The first cycle sets the baseline for this mode; a segment left behind by any later
            // cycle makes the count differ.
            if (cycle == 1)
                segmentsAfterFirst = AttachedSharedMemorySegments();
            const long resident = TestSupport::ResidentMegabytes();
            residentPerCycle += " " + std::to_string(resident);
            if (cycle == kWarmUpCycles)
            {
                // Both baselines are taken at the end of cycle 3, leaving five cycles in which a
                // leak can add up.
                afterWarmUp = resident;
                heapAfterWarmUp = TestSupport::HeapBytesInUse();
            }
            EXPECT_EQ(AttachedSharedMemorySegments(), segmentsAfterFirst);
        }
        const long afterLast = TestSupport::ResidentMegabytes();
        if (TestSupport::kResidentMemoryShowsLeaks)
        {
            EXPECT_LE(afterLast, afterWarmUp + kMarginMegabytes)
                << "resident memory grew from " << afterWarmUp << " MB to " << afterLast << " MB (MB after each cycle:"
                << residentPerCycle << ")";
        }
        const std::size_t heapAfterLast = TestSupport::HeapBytesInUse();
        // The margin is added to the baseline rather than subtracting the unsigned sizes, which
        // would wrap around if the heap had shrunk. The message converts to double for the same
        // reason.
        EXPECT_LE(heapAfterLast, heapAfterWarmUp + kHeapMarginBytes)
            << "the heap in use grew by "
            << (static_cast<double>(heapAfterLast) - static_cast<double>(heapAfterWarmUp)) / 1024.0 << " KB over "
            << kCycles - kWarmUpCycles << " cycles";
    }
}

} // namespace
