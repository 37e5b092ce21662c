#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/IOpenGLBackground.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/ViewComp.h"
#include "DeclarativeUI/ViewOpenGLRenderLayer.h"
#include "LogTestSupport.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "OpenGLViewTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kGreen(0xFF00FF00);

// Fills the frame in green, under everything the tree draws.
class GreenBackground : public Norvane::JuceNorvaneLib::IOpenGLBackground
{
public:
    void RenderBackground() override
    {
        using namespace juce::gl;
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ++mFrames;
    }
    std::atomic<int> mFrames{0};
};

// Fills its viewport in red with the fixed pipeline and, when asked, reads the whole frame back
// (rows top-down) once it has drawn.
class RedReadingWidget : public SmartComponent
{
public:
    explicit RedReadingWidget(const std::string& name) : SmartComponent(name) {}
    ~RedReadingWidget() override
    {
        if (mClosedBeforeDeleted != nullptr)
            *mClosedBeforeDeleted = mClosed.load();
    }

    void OpenGLContextClosing() override { mClosed = true; }

    void RenderOpenGLWithinParentContext() override
    {
        using namespace juce::gl;
        if (NorvaneContext* context = GetRenderContext())
        {
            context->UseShader(NorvaneContext::kDefaultShader);
            mSeenScale = context->mRenderScale.load();
        }
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
        if (mReadBack.exchange(false))
            ReadFrame();
    }

    void ReadFrame()
    {
        using namespace juce::gl;
        const int w = mFrameWidth;
        const int h = mFrameHeight;
        std::vector<juce::uint8> rows(static_cast<std::size_t>(w * h * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = &rows[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
                image.setPixelAt(x, y, juce::Colour(p[0], p[1], p[2], p[3]));
            }
        const std::lock_guard lock(mMutex);
        mFrame = image;
    }

    juce::Image TakeFrame()
    {
        const std::lock_guard lock(mMutex);
        return std::exchange(mFrame, {});
    }

    int mFrameWidth = 0;
    int mFrameHeight = 0;
    std::atomic<bool> mReadBack{false};
    // The rendering scale the widget last drew at (read on the render thread).
    std::atomic<float> mSeenScale{0.0f};
    bool* mClosedBeforeDeleted = nullptr;

private:
    std::atomic<bool> mClosed{false};
    std::mutex mMutex;
    juce::Image mFrame;
};

class ViewCompOpenGLTest : public UiTest::UiFixture
{
};

// The editor view as the host shows or hides it; counts the frames that asked it.
class ShownEditorView : public BaseView
{
public:
    explicit ShownEditorView(ViewComp* root) : BaseView(nullptr, root, true) {}
    bool ShouldRenderOpenGL() override
    {
        ++mAsked;
        return mShown.load();
    }
    std::atomic<bool> mShown{true};
    std::atomic<int> mAsked{0};
};

// A root view of 120 x 80 with a red OpenGL widget and, when asked, the green background, drawn
// through its OpenGL layer in an editor view on the desktop.
struct RenderedRoot
{
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 80;

    explicit RenderedRoot(bool withBackground)
    {
        root->setBounds(0, 0, kWidth, kHeight);
        auto widget = std::make_unique<RedReadingWidget>("red");
        red = widget.get();
        red->setBounds(20, 10, 30, 20);
        red->mFrameWidth = kWidth;
        red->mFrameHeight = kHeight;
        root->addAndMakeVisible(*red);
        root->AddChild(std::move(widget));
        red->SetOpenGLRendered(true);
        if (withBackground)
            root->mOpenGLBackground = &background;
        auto owned = std::make_unique<ViewOpenGLRenderLayer>(*root);
        layer = &owned->GetLayer();
        root->SetRenderLayer(std::move(owned));
        view.setBounds(0, 0, kWidth, kHeight);
        view.setOpaque(true);
        view.addToDesktop(0);
        view.setVisible(true);
        root->SetBaseView(&view);
    }
    ~RenderedRoot() { root.reset(); }

    // Sets OpenGL up and waits until the version was read.
    bool Start()
    {
        root->InitRenderContext();
        return layer->GetContext() != nullptr && UiTest::PumpUntil([&] { return !view.mOpenGLVersion.empty(); });
    }
    // Asks for frames until done answers true.
    bool RepaintUntil(const std::function<bool()>& done)
    {
        return UiTest::PumpUntil([&] {
            if (layer->GetContext() != nullptr)
                layer->GetContext()->triggerRepaint();
            return done();
        });
    }

    GreenBackground background;
    std::unique_ptr<ViewComp> root = std::make_unique<ViewComp>("RootWindow");
    ShownEditorView view{root.get()};
    RedReadingWidget* red = nullptr;
    OpenGLViewLayer* layer = nullptr;
};

// The root view with its OpenGL layer draws its tree into the editor view's frame: the background
// first, then each OpenGL widget in its own area.
TEST_F(ViewCompOpenGLTest, TheRootViewRendersItsTreeThroughTheLayer)
{
    SKIP_WITHOUT_DISPLAY();
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    GreenBackground background;
    auto root = std::make_unique<ViewComp>("RootWindow");
    root->setBounds(0, 0, kWidth, kHeight);
    auto widget = std::make_unique<RedReadingWidget>("red");
    RedReadingWidget* red = widget.get();
    red->setBounds(20, 10, 30, 20);
    red->mFrameWidth = kWidth;
    red->mFrameHeight = kHeight;
    root->addAndMakeVisible(*red);
    root->AddChild(std::move(widget));
    red->SetOpenGLRendered(true);
    root->mOpenGLBackground = &background;
    auto layer = std::make_unique<ViewOpenGLRenderLayer>(*root);
    OpenGLViewLayer& gl = layer->GetLayer();
    root->SetRenderLayer(std::move(layer));

    BaseView view(nullptr, root.get(), true);
    view.setBounds(0, 0, kWidth, kHeight);
    view.setOpaque(true);
    view.addToDesktop(0);
    view.setVisible(true);
    root->SetBaseView(&view);
    root->InitRenderContext();
    ASSERT_NE(gl.GetContext(), nullptr);
    EXPECT_EQ(root->GetRenderContext().mGLContext, gl.GetContext());
    EXPECT_EQ(red->GetRenderContext(), &root->GetRenderContext());
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !view.mOpenGLVersion.empty(); }));

    red->mReadBack = true;
    juce::Image frame;
    ASSERT_TRUE(UiTest::PumpUntil([&] {
        gl.GetContext()->triggerRepaint();
        frame = red->TakeFrame();
        return frame.isValid();
    }));
    EXPECT_TRUE(root->IsFrameRendered());
    EXPECT_FALSE(view.IsAwaitingFirstFrame());
    EXPECT_GT(background.mFrames.load(), 0);
    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };
    for (const Probe& p : {Probe{35, 20, kRed}, Probe{20, 10, kRed}, Probe{49, 29, kRed}, Probe{19, 20, kGreen},
                           Probe{50, 20, kGreen}, Probe{35, 30, kGreen}, Probe{100, 70, kGreen}})
        EXPECT_TRUE(UiTest::PixelIs(frame, p.x, p.y, p.colour)) << p.x << ", " << p.y;

    // Taking the view down stops the render thread before the widgets go.
    bool closedBeforeDeleted = false;
    red->mClosedBeforeDeleted = &closedBeforeDeleted;
    root.reset();
    EXPECT_TRUE(closedBeforeDeleted);
    EXPECT_EQ(view.getNumChildComponents(), 0);
}

// On a display that shows the interface at twice its size, the frame has twice the pixels and the
// tree is drawn at that rendering scale: each widget fills its own area of the larger frame, and
// the widgets read the scale from the context.
TEST_F(ViewCompOpenGLTest, TheTreeIsDrawnAtTheRenderingScaleOfTheDisplay)
{
    SKIP_WITHOUT_DISPLAY();
    struct DoubleScale
    {
        DoubleScale() { juce::Desktop::getInstance().setGlobalScaleFactor(2.0f); }
        ~DoubleScale() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
    } doubled;
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    GreenBackground background;
    auto root = std::make_unique<ViewComp>("RootWindow");
    root->setBounds(0, 0, kWidth, kHeight);
    auto widget = std::make_unique<RedReadingWidget>("red");
    RedReadingWidget* red = widget.get();
    red->setBounds(20, 10, 30, 20);
    red->mFrameWidth = 2 * kWidth;
    red->mFrameHeight = 2 * kHeight;
    root->addAndMakeVisible(*red);
    root->AddChild(std::move(widget));
    red->SetOpenGLRendered(true);
    root->mOpenGLBackground = &background;
    auto layer = std::make_unique<ViewOpenGLRenderLayer>(*root);
    OpenGLViewLayer& gl = layer->GetLayer();
    root->SetRenderLayer(std::move(layer));

    BaseView view(nullptr, root.get(), true);
    view.setBounds(0, 0, kWidth, kHeight);
    view.setOpaque(true);
    view.addToDesktop(0);
    view.setVisible(true);
    root->SetBaseView(&view);
    root->InitRenderContext();
    ASSERT_NE(gl.GetContext(), nullptr);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !view.mOpenGLVersion.empty(); }));

    red->mReadBack = true;
    juce::Image frame;
    ASSERT_TRUE(UiTest::PumpUntil([&] {
        gl.GetContext()->triggerRepaint();
        frame = red->TakeFrame();
        return frame.isValid();
    }));
    EXPECT_FLOAT_EQ(red->mSeenScale.load(), 2.0f);
    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };
    // The widget at (20, 10, 30, 20) of the view covers (40, 20, 60, 40) of the frame.
    for (const Probe& p : {Probe{70, 40, kRed}, Probe{41, 21, kRed}, Probe{98, 58, kRed}, Probe{35, 20, kGreen},
                           Probe{102, 40, kGreen}, Probe{70, 62, kGreen}, Probe{200, 140, kGreen}})
        EXPECT_TRUE(UiTest::PixelIs(frame, p.x, p.y, p.colour)) << p.x << ", " << p.y;
    root.reset();
}

// A hidden or closed editor view renders nothing: each frame asks the view first, and a frame it
// turns down draws neither the background nor the tree, nor counts as rendered. Shown again, the
// view gets its frames.
TEST_F(ViewCompOpenGLTest, AFrameAsksTheEditorViewWhetherItIsShown)
{
    SKIP_WITHOUT_DISPLAY();
    RenderedRoot gl(true);
    gl.view.mShown = false;
    ASSERT_TRUE(gl.Start());
    ASSERT_TRUE(gl.RepaintUntil([&] { return gl.view.mAsked.load() >= 3; })) << "no frame asked the editor view";
    EXPECT_EQ(gl.layer->GetFramesRendered(), 0u);
    EXPECT_EQ(gl.background.mFrames.load(), 0);
    EXPECT_FALSE(gl.root->IsFrameRendered());

    gl.view.mShown = true;
    EXPECT_TRUE(gl.RepaintUntil([&] { return gl.root->IsFrameRendered(); }));
    EXPECT_GT(gl.background.mFrames.load(), 0);
}

// While the root view is shown as a still image (an animation or a blur over it), or hidden, or
// its OpenGL rendering is switched off, the frames go by without drawing the tree; only a still
// image holds the background back too. Back to normal, the tree is drawn.
TEST_F(ViewCompOpenGLTest, AStillHiddenOrSwitchedOffRootViewDrawsNoTree)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        const char* what;
        std::function<void(ViewComp&, bool)> set;
        bool drawsBackground;
    };
    const std::vector<Case> cases = {
        {"snapshot", [](ViewComp& root, bool on) { root.SetSnapshotState(on); }, false},
        {"hidden", [](ViewComp& root, bool on) { root.setVisible(!on); }, true},
        {"rendering off",
         [](ViewComp& root, bool on) {
             SignalInfo slot;
             ASSERT_TRUE(root.GetSlot("SetOpenGLRendering", slot));
             boost::any_cast<std::function<void(int)>>(slot.mValue)(on ? 1 : 0);
         },
         true},
    };
    for (const Case& c : cases)
    {
        RenderedRoot gl(true);
        c.set(*gl.root, true);
        ASSERT_TRUE(gl.Start()) << c.what;
        const auto frames = gl.layer->GetFramesRendered();
        ASSERT_TRUE(gl.RepaintUntil([&] { return gl.layer->GetFramesRendered() >= frames + 2; })) << c.what;
        EXPECT_FALSE(gl.root->IsFrameRendered()) << c.what;
        EXPECT_EQ(gl.background.mFrames.load() > 0, c.drawsBackground) << c.what;

        c.set(*gl.root, false);
        EXPECT_TRUE(gl.RepaintUntil([&] { return gl.root->IsFrameRendered(); })) << c.what;
        EXPECT_GT(gl.background.mFrames.load(), 0) << c.what;
    }
}

// Once the OpenGL version is read, frames come continuously exactly when the root view has an
// OpenGL background, and the time spent loading the interface's images is logged.
TEST_F(ViewCompOpenGLTest, AnOpenedContextPacesFramesForABackgroundAndLogsTheImageLoadingTime)
{
    SKIP_WITHOUT_DISPLAY();
    TestSupport::FreshLogger logger;
    TestSupport::LogRecorder log;
    TestSupport::SwitchLoggingOn({{"timing", CLog::Notice}});
    logger.Log().SetOutput(&log);
    for (const bool withBackground : {true, false})
    {
        {
            const std::lock_guard lock(log.mutex);
            log.lines.clear();
        }
        RenderedRoot gl(withBackground);
        ASSERT_TRUE(gl.Start()) << withBackground;
        EXPECT_EQ(gl.layer->GetFramePacer().IsRunning(), withBackground);
        const auto total = CSingleton<Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance()
                               .GetTotalLoadTime();
        const std::string line = "[Images] Total Loading time : " + std::to_string(total / 1000) + " ms.";
        const std::lock_guard lock(log.mutex);
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                  1)
            << line;
    }
    logger.Log().SetOutput(nullptr);
}

} // namespace
