// The widgets drawn in the OpenGL pass: the cached-texture component, the slot view adapter, the
// blurred container and the animated image, rendered for real and read back from the frame.
#include "GLDrawingTestSupport.h"
#include "Widgets/BaseViewOpenGLAdapter.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/GLAnimatedImage.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace juce::gl;
using namespace Norvane::JuceNorvaneLib::Widgets;
using UiTest::GlWindow;
using UiTest::PumpUntil;
using UiTest::RgbNear;
using Norvane::JuceNorvaneLib::DeclarativeUI::NorvaneContext;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kGreen(0xFF00FF00);
const juce::Colour kBlue(0xFF0000FF);
const juce::Colour kBlack(0xFF000000);

class GLRenderedWidgetsTest : public UiTest::GLDrawingFixture
{
};

// Paints its left half (or all of it) in its colour with the toolkit's graphics.
class PaintedOverlay : public OpenGLRenderedSmartComponent
{
public:
    PaintedOverlay() : OpenGLRenderedSmartComponent("overlay") { SetOpenGLRendered(true); }
    void PaintBackground(juce::Graphics& g) override
    {
        g.setColour(mColour);
        // getLocalBounds() returns a copy, so removeFromLeft trims only that copy and hands back
        // the strip cut off: for a width of 100 the fill covers x 0..49. The other half stays
        // unpainted, and the hook test relies on it being transparent in the texture.
        g.fillRect(mLeftHalfOnly ? getLocalBounds().removeFromLeft(getWidth() / 2) : getLocalBounds());
    }
    // Both hooks draw only when mHooks is set, so the texture tests see nothing but the painted
    // colour. The rectangle from -1 to 1 spans the component's whole drawing area.
    void RenderOpenGLBackground() override
    {
        if (mHooks)
        {
            glColor4f(0, 0, 1, 1);
            glRectf(-1, -1, 1, 1);
        }
    }
    void RenderOpenGLForeground() override
    {
        if (mHooks)
        {
            glColor4f(0, 1, 0, 1);
            // On a component 100 pixels wide, -0.2 to 0.2 is the middle fifth, about pixels 40 to
            // 60. It straddles the edge at 50 between the painted and the unpainted half.
            glRectf(-0.2f, -0.2f, 0.2f, 0.2f);
        }
    }
    // A plain field: assigning it requests no repaint. The texture keeps the old colour until the
    // test marks a region dirty, which is how a partial repaint becomes visible.
    juce::Colour mColour = kRed;
    bool mLeftHalfOnly = false;
    bool mHooks = false;
};

// Checks only the bookkeeping of dirty regions. The textures are built directly on the overlay and
// nothing is drawn, so no window or context is needed.
TEST_F(GLRenderedWidgetsTest, CachedTextureRegionsAreMergedAndEmptyForAnEmptyComponent)
{
    PaintedOverlay overlay;
    OpenGLRenderedSmartComponent::CachedTexture texture(overlay);
    // The call reports true even at size 0, where the region it records is empty. The return value
    // therefore doesn't tell whether there is anything to paint.
    EXPECT_TRUE(texture.invalidateAll());
    EXPECT_TRUE(texture.GetDirtyRegion().isEmpty()) << "size 0";
    overlay.setSize(50, 0);
    texture.invalidateAll();
    EXPECT_TRUE(texture.GetDirtyRegion().isEmpty()) << "height 0";
    overlay.setSize(50, 40);
    texture.invalidateAll();
    EXPECT_EQ(texture.GetDirtyRegion().getBounds(), juce::Rectangle<int>(0, 0, 50, 40));
    // A second texture is needed because the first already has the whole 50 x 40 area dirty, which
    // would swallow the small rectangles below.
    OpenGLRenderedSmartComponent::CachedTexture fresh(overlay);
    EXPECT_TRUE(fresh.invalidate({0, 0, 10, 10}));
    EXPECT_TRUE(fresh.invalidate({5, 5, 10, 10}));
    EXPECT_EQ(fresh.GetDirtyRegion().getBounds(), juce::Rectangle<int>(0, 0, 15, 15));
    EXPECT_TRUE(fresh.GetDirtyRegion().containsRectangle({0, 0, 10, 10}));
    // (14, 0) lies inside the 15 x 15 bounding box but in neither rectangle: the first ends at x =
    // 10 and the second begins at y = 5. Merging thus keeps the exact shape and doesn't grow it to
    // its bounds.
    EXPECT_FALSE(fresh.GetDirtyRegion().containsPoint({14, 0}));
}

TEST_F(GLRenderedWidgetsTest, ACachedTextureRepaintsOnlyWhatIsDirtyAndCoversTheOpenGLPass)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    PaintedOverlay overlay;
    overlay.setBounds(20, 20, 60, 60);
    gl.view.addAndMakeVisible(overlay);
    // This alone installs no texture; the cached image is still null below until
    // NewOpenGLContextCreated is called.
    overlay.InitRenderContext();
    // Before the context reaches it, it paints like any component and draws nothing in OpenGL.
    EXPECT_EQ(overlay.getCachedComponentImage(), nullptr);
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 50, 50, kBlack, 2));
    overlay.NewOpenGLContextCreated();
    ASSERT_NE(overlay.GetCachedTexture(), nullptr);

    // The overlay covers pixels 20 to 79 on both axes. The samples sit just inside two opposite
    // corners and just outside the left and bottom edges, so a texture that is shifted or wrongly
    // sized fails.
    juce::Image frame = gl.view.ReadNextFrame();
    EXPECT_TRUE(RgbNear(frame, 21, 21, kRed, 2));
    EXPECT_TRUE(RgbNear(frame, 78, 78, kRed, 2));
    EXPECT_TRUE(RgbNear(frame, 19, 50, kBlack, 2));
    EXPECT_TRUE(RgbNear(frame, 50, 81, kBlack, 2));
    EXPECT_EQ(overlay.GetRepaintCount(), 1);
    // A further frame is drawn with no repaint request in between. The count must stay at 1, so
    // the existing texture is reused.
    ASSERT_TRUE(gl.view.WaitForFrame());
    EXPECT_EQ(overlay.GetRepaintCount(), 1) << "nothing dirty, nothing painted";

    // Only the dirty corner takes the new colour; two overlapping requests make one pass.
    overlay.mColour = kGreen;
    // In window coordinates the two requests cover 20..30 and 25..35. (22, 22) lies only in the
    // first and (33, 33) only in the second, so both must have reached the single pass.
    overlay.repaint(0, 0, 10, 10);
    overlay.repaint(5, 5, 10, 10);
    frame = gl.view.ReadNextFrame();
    EXPECT_EQ(overlay.GetRepaintCount(), 2);
    EXPECT_TRUE(RgbNear(frame, 22, 22, kGreen, 2)) << "top left corner of the overlay";
    EXPECT_TRUE(RgbNear(frame, 33, 33, kGreen, 2));
    EXPECT_TRUE(RgbNear(frame, 50, 50, kRed, 2)) << "not dirty";
    // (22, 77) mirrors the dirty corner vertically. It would turn green if the dirty region were
    // applied upside down in the frame buffer.
    EXPECT_TRUE(RgbNear(frame, 22, 77, kRed, 2)) << "not dirty";

    // A resize repaints all of it.
    overlay.setBounds(20, 20, 50, 50);
    frame = gl.view.ReadNextFrame();
    // (50, 50) was still red after the partial repaint, so green here shows that the resize
    // repainted the whole component and not just the earlier corner.
    EXPECT_TRUE(RgbNear(frame, 50, 50, kGreen, 2));
    // x = 75 was inside the old bounds, which ended at 80, and is outside the new ones, which end
    // at 70.
    EXPECT_TRUE(RgbNear(frame, 75, 50, kBlack, 2));

    // A render scale of 2: a frame buffer twice the size, painted whole.
    const int before = overlay.GetRepaintCount();
    gl.view.mContext.mRenderScale = 2.0f;
    ASSERT_TRUE(gl.view.WaitForFrame());
    ASSERT_NE(overlay.GetCachedTexture()->GetFrameBuffer(), nullptr);
    // The component is 50 x 50 by now, so a scale of 2 gives 50 * 2 = 100 pixels on each side.
    EXPECT_EQ(overlay.GetCachedTexture()->GetFrameBuffer()->getWidth(), 100);
    EXPECT_EQ(overlay.GetCachedTexture()->GetFrameBuffer()->getHeight(), 100);
    // The new scale costs exactly one repaint, though no component asked for one.
    EXPECT_EQ(overlay.GetRepaintCount(), before + 1);
    gl.view.mContext.mRenderScale = 1.0f;
    ASSERT_TRUE(gl.view.WaitForFrame());
}

// What the class is for: an overlay painted with the toolkit's graphics over a widget drawn with
// OpenGL, which the ordinary painting could never cover.
TEST_F(GLRenderedWidgetsTest, AnOverlayCoversAnOpenGLWidgetBeforeItInTreeOrder)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    UiTest::DrawingWidget panel;
    panel.SetDraw([](UiTest::DrawingWidget&) {
        glColor4f(0, 0, 1, 1);
        glRectf(0, 0, 100, 100);
    });
    panel.setBounds(0, 0, 100, 100);
    // The panel is added before the overlay and so comes first in tree order. That order decides
    // which of the two ends up on top.
    gl.view.addAndMakeVisible(panel);
    auto overlay = OpenGLRenderedSmartComponent::Create("overlay");
    overlay->GetAttributesMap().GetAttributeAccessor("bg-color").setter(*overlay, kRed);
    overlay->setBounds(30, 30, 40, 40);
    gl.view.addAndMakeVisible(*overlay);
    overlay->InitRenderContext();
    overlay->LayoutChildren();
    overlay->NewOpenGLContextCreated();
    const juce::Image frame = gl.view.ReadNextFrame();
    EXPECT_TRUE(RgbNear(frame, 50, 50, kRed, 2));
    // The overlay spans 30 to 69, so this is a point near its bottom left corner. The blue samples
    // below lie to its left and under it, where the panel must show through untouched.
    EXPECT_TRUE(RgbNear(frame, 31, 68, kRed, 2));
    EXPECT_TRUE(RgbNear(frame, 10, 50, kBlue, 2));
    EXPECT_TRUE(RgbNear(frame, 50, 75, kBlue, 2));
}

TEST_F(GLRenderedWidgetsTest, TheHooksDrawUnderAndOverTheTexture)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    PaintedOverlay overlay;
    overlay.mLeftHalfOnly = true;
    overlay.mHooks = true;
    overlay.setBounds(0, 0, 100, 100);
    gl.view.addAndMakeVisible(overlay);
    overlay.InitRenderContext();
    overlay.NewOpenGLContextCreated();
    const juce::Image frame = gl.view.ReadNextFrame();
    EXPECT_TRUE(RgbNear(frame, 10, 10, kRed, 2)) << "texture over the background hook";
    // x = 90 is in the half that PaintBackground skips and outside the green square, so only the
    // background hook can have coloured it.
    EXPECT_TRUE(RgbNear(frame, 90, 10, kBlue, 2)) << "background through the transparent half";
    EXPECT_TRUE(RgbNear(frame, 45, 50, kGreen, 2)) << "foreground over the texture";
    // x = 45 lies over the painted half and x = 55 over the transparent one. Green at both shows
    // that the foreground hook draws last whatever the texture holds.
    EXPECT_TRUE(RgbNear(frame, 55, 50, kGreen, 2));
}

TEST_F(GLRenderedWidgetsTest, ClosingTheContextGivesThePaintingBackToTheToolkitUntilTheNextOne)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    PaintedOverlay overlay;
    overlay.setBounds(0, 0, 40, 40);
    gl.view.addAndMakeVisible(overlay);
    overlay.InitRenderContext();
    overlay.NewOpenGLContextCreated();
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 20, 20, kRed, 2));
    // Left out of the toolkit's painting while the texture is installed.
    EXPECT_EQ(UiTest::RenderSnapshot(gl.view, {0, 0, 40, 40}).getPixelAt(20, 20).getAlpha(), 0);

    // Kept for the last check: the counter belongs to the overlay and goes on counting across
    // contexts.
    const int beforeClosing = overlay.GetRepaintCount();
    gl.view.mLayer.Release();
    // The cached image may still be installed when Release returns, so the test waits for its
    // removal instead of checking at once.
    ASSERT_TRUE(PumpUntil([&] { return overlay.getCachedComponentImage() == nullptr; }));
    EXPECT_EQ(overlay.GetCachedTexture(), nullptr);
    // The same software snapshot that was transparent at this point while the texture was
    // installed now shows the overlay's own painting.
    EXPECT_TRUE(RgbNear(UiTest::RenderSnapshot(gl.view, {0, 0, 40, 40}), 20, 20, kRed, 2));

    // Cleared before attaching again, so that the value left by the first context can't be taken
    // for the second one's.
    gl.versionRead = false;
    gl.view.mLayer.Attach(gl.window, {});
    ASSERT_TRUE(gl.WaitUntilReady());
    // Unlike the first time, the test doesn't call NewOpenGLContextCreated: the overlay has to get
    // its texture from the new context by itself.
    ASSERT_TRUE(PumpUntil([&] { return overlay.GetCachedTexture() != nullptr; }));
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 20, 20, kRed, 2));
    EXPECT_GT(overlay.GetRepaintCount(), beforeClosing) << "painted into the new frame buffer";
}

// Counts how often it is told of a new context. The counter is atomic because the notification can
// come from the OpenGL thread while the test thread reads it.
class CountingChild : public SmartComponent
{
public:
    CountingChild() : SmartComponent("child") {}
    void NewOpenGLContextCreated() override { ++mCreated; }
    std::atomic<int> mCreated{0};
};

// The context already exists when the adapter joins the view, and the test never calls
// NewOpenGLContextCreated, so the adapter has to pass the news on itself.
TEST_F(GLRenderedWidgetsTest, AnAdapterAddedLateTellsItsChildrenOnce)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(60, 60);
    ASSERT_TRUE(gl.WaitUntilReady());
    auto adapter = BaseViewOpenGLAdapter::CreateForSlot(2);
    EXPECT_EQ(adapter->getName(), "Slot 2 View Comp");
    EXPECT_TRUE(adapter->IsOpenGLRendered());
    CountingChild child;
    child.setBounds(0, 0, 10, 10);
    adapter->addAndMakeVisible(child);
    adapter->setBounds(0, 0, 60, 60);
    gl.view.addAndMakeVisible(*adapter);
    adapter->InitRenderContext();
    ASSERT_TRUE(gl.view.WaitForFrame());
    // The second frame gives a repeated notification the chance to happen; with one frame alone, a
    // count of 1 would not prove "once".
    ASSERT_TRUE(gl.view.WaitForFrame());
    EXPECT_EQ(child.mCreated.load(), 1);
    EXPECT_TRUE(adapter->HasToldChildren());
}

// A container whose left half is a green page.
struct SlidingPage
{
    // Both members already exist when this body runs, although they are declared below it. The
    // page ends at x = 50, the edge whose blur is measured later.
    SlidingPage()
    {
        page.setBounds(0, 0, 50, 100);
        page.GetAttributesMap().GetAttributeAccessor("bg-color").setter(page, kGreen);
        container->addAndMakeVisible(page);
        container->setBounds(0, 0, 100, 100);
        page.LayoutChildren();
    }
    // Declared before the page, so it is destroyed after it. The page is a member added by
    // reference, not owned by the container, and leaves its parent when destroyed.
    std::unique_ptr<BlurableComponent> container = BlurableComponent::Create("pages");
    SmartComponent page{"page"};
};

TEST_F(GLRenderedWidgetsTest, ASlidingContainerDrawsItsSnapshotBlurredByTheSlideSpeed)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    SlidingPage pages;
    BlurableComponent& c = *pages.container;
    gl.view.addAndMakeVisible(c);
    c.InitRenderContext();
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 25, 50, kBlack, 2)) << "at rest the toolkit draws it";

    // The slide starts: nothing until the snapshot is taken, which hides the page.
    c.mSnapshotNeeded = true;
    c.mBlurDirection = BlurableComponent::Horizontal;
    // A size of 0 gives an unblurred picture, the baseline for the comparison with the faster
    // slide.
    c.mBlurSize = 0.0f;
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 25, 50, kBlack, 2));
    gl.view.RefreshCachedImages(); // as the root does before painting a frame
    EXPECT_FALSE(c.mSnapshotNeeded);
    EXPECT_FALSE(pages.page.isVisible());
    ASSERT_TRUE(c.GetSnapshot().isValid());
    juce::Image frame = gl.view.ReadNextFrame();
    // The upload happens in the OpenGL pass: RefreshCachedImages only takes the software snapshot,
    // and the next frame turns it into a texture.
    EXPECT_TRUE(c.mSnapshotUploaded);
    EXPECT_TRUE(RgbNear(frame, 25, 50, kGreen, 8));
    EXPECT_TRUE(RgbNear(frame, 75, 50, kBlack, 8));
    // Three pixels to the right of the page's edge at x = 50, where an unblurred snapshot has
    // little or no green.
    const float sharpEdge = frame.getPixelAt(53, 50).getFloatGreen();

    // Faster: the green runs further to the right.
    c.mBlurSize = 20.0f;
    frame = gl.view.ReadNextFrame();
    EXPECT_GT(frame.getPixelAt(53, 50).getFloatGreen(), sharpEdge + 0.1f);
    // x = 90 is 40 pixels from the edge, beyond the reach of a blur of size 20, so the blur is
    // bounded and doesn't tint the whole container.
    EXPECT_TRUE(RgbNear(frame, 90, 50, kBlack, 8));

    // The slide ends between two frames.
    c.mBlurDirection = BlurableComponent::None;
    // Taking the snapshot hid the page, so the test shows it again as part of ending the slide.
    pages.page.setVisible(true);
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 25, 50, kBlack, 2));
    // OpenGL objects can only be released with their context current, hence the call on the OpenGL
    // thread while the container still exists.
    gl.view.mLayer.RunOnGLThread([&] { c.OpenGLContextClosing(); });
}

TEST_F(GLRenderedWidgetsTest, AContainerWithoutAContextDrawsNothingWhileSliding)
{
    SlidingPage pages;
    BlurableComponent& c = *pages.container;
    c.mBlurDirection = BlurableComponent::Vertical;
    // No OpenGL context is current here: any drawing would fail.
    c.RenderOpenGLWithinParentContext();
    // No upload was attempted: with neither a render context nor a snapshot, the call returns
    // without touching OpenGL, even though a blur direction is set.
    EXPECT_FALSE(c.mSnapshotUploaded);
}

// Whether a software snapshot has OpenGL content to read back.
TEST_F(GLRenderedWidgetsTest, WhatCountsAsOpenGLContentForSnapshots)
{
    PaintedOverlay overlay;
    EXPECT_TRUE(overlay.IsOpenGLRendered());
    EXPECT_FALSE(overlay.NeedsOpenGLRendering()) << "its drawing is its own software painting";

    auto empty = BlurableComponent::Create("empty");
    EXPECT_TRUE(empty->NeedsOpenGLRendering());
    SlidingPage pages;
    EXPECT_FALSE(pages.container->NeedsOpenGLRendering()) << "a software page";
    SmartComponent glPage("glpage");
    glPage.SetOpenGLRendered(true);
    // addChildComponent adds the page without making it visible, which is the state of a page
    // hidden behind the snapshot. It must still count as OpenGL content.
    pages.container->addChildComponent(glPage);
    EXPECT_TRUE(pages.container->NeedsOpenGLRendering()) << "hidden during a slide, still read back";
}

// The halves differ so that a texture drawn upside down is noticed: rows 0 to 19 are the top
// colour and rows 20 to 39 the bottom one.
juce::Image TwoColourImage(juce::Colour top, juce::Colour bottom)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    g.setColour(top);
    g.fillRect(0, 0, 40, 20);
    g.setColour(bottom);
    g.fillRect(0, 20, 40, 20);
    return image;
}

TEST_F(GLRenderedWidgetsTest, AnAnimatedImageUploadsEachImageOnceUntilTheCacheIsEmptied)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(80, 80);
    ASSERT_TRUE(gl.WaitUntilReady());
    auto animated = GLAnimatedImage::Create("anim");
    animated->setBounds(0, 0, 80, 80);
    gl.view.addAndMakeVisible(*animated);
    animated->InitRenderContext();
    EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 40, 40, kBlack, 2)) << "no image, nothing drawn";
    EXPECT_EQ(UiTest::RenderSnapshot(*animated).getPixelAt(40, 40).getAlpha(), 0) << "never painted by the toolkit";

    const juce::Image first = TwoColourImage(kRed, kBlue);
    animated->SetImage(first, false);
    juce::Image frame = gl.view.ReadNextFrame();
    // The 40 x 40 image is stretched over 80 x 80, so its halves meet at y = 40. y = 10 shows
    // source row 5 and y = 70 source row 35.
    EXPECT_TRUE(RgbNear(frame, 40, 10, kRed, 2));
    EXPECT_TRUE(RgbNear(frame, 40, 70, kBlue, 2));
    ASSERT_TRUE(gl.view.WaitForFrame());
    EXPECT_EQ(animated->GetUploadCount(), 1);

    // One action with the totals expected after the next frame. The upload count is cumulative,
    // and each step starts from the cache the previous one left, so the steps can't be reordered.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int uploads;
        std::size_t cached;
    };
    const juce::Image second = TwoColourImage(kGreen, kRed);
    // The second argument of SetImage asks for the cache to be emptied. Going back to the first
    // image costs no upload because its texture is still cached. The layout drops both textures
    // and only the image on show is uploaded again, hence 4 uploads and 1 texture.
    const std::vector<Step> steps = {
        {"same image, no request", [&] { animated->SetImage(first, false); }, 1, 1},
        {"same image, emptying", [&] { animated->SetImage(first, true); }, 2, 1},
        {"another image", [&] { animated->SetImage(second, false); }, 3, 2},
        {"back to the first", [&] { animated->SetImage(first, false); }, 3, 2},
        {"a layout", [&] { animated->LayoutChildren(); }, 4, 1},
    };
    for (const Step& s : steps)
    {
        s.act();
        ASSERT_TRUE(gl.view.WaitForFrame()) << s.what;
        EXPECT_EQ(animated->GetUploadCount(), s.uploads) << s.what;
        EXPECT_EQ(animated->GetCachedTextureCount(), s.cached) << s.what;
    }
    gl.view.mLayer.RunOnGLThread([&] { animated->OpenGLContextClosing(); });
    EXPECT_EQ(animated->GetCachedTextureCount(), 0u);
}

// An image freed while its texture is cached: the next image must not be shown with the old
// texture, even when its pixels land at the same address.
TEST_F(GLRenderedWidgetsTest, AnAnimatedImageNeverShowsAFreedImagesTexture)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(80, 80);
    ASSERT_TRUE(gl.WaitUntilReady());
    auto animated = GLAnimatedImage::Create("anim");
    animated->setBounds(0, 0, 80, 80);
    gl.view.addAndMakeVisible(*animated);
    animated->InitRenderContext();
    for (const juce::Colour colour : {kRed, kGreen, kBlue, kRed})
    {
        // The image is a temporary, so the test keeps no reference to it, and all are the same
        // size, which makes reuse of a freed address likely. Passing false leaves the cache alone,
        // so a stale entry would show as the wrong colour.
        animated->SetImage(TwoColourImage(colour, colour), false);
        EXPECT_TRUE(RgbNear(gl.view.ReadNextFrame(), 40, 40, colour, 2)) << colour.toString();
    }
    gl.view.mLayer.RunOnGLThread([&] { animated->OpenGLContextClosing(); });
}

// A widget drawn in the OpenGL pass inside a zoomable area's content (which the area shows through
// a viewport) is drawn, where the area has scrolled it to and nowhere else.
TEST_F(GLRenderedWidgetsTest, AWidgetInsideAZoomableAreaIsDrawnWhereTheAreaScrolledIt)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    ZoomableComponent zoomable("zoom", "content", {});
    auto content = std::make_unique<SmartComponent>("content");
    content->setBounds(0, 0, 200, 300);
    auto drawing = std::make_unique<UiTest::DrawingWidget>();
    drawing->setBounds(0, 150, 200, 50);
    drawing->SetDraw([](UiTest::DrawingWidget& w) {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glRectf(0.0f, 0.0f, static_cast<float>(w.getWidth()), static_cast<float>(w.getHeight()));
    });
    // The widget is attached through the reference first, because the move in the next line
    // empties the pointer. The first call places it in the component tree, the second hands over
    // ownership.
    content->addAndMakeVisible(*drawing);
    content->AddChild(std::move(drawing));
    zoomable.addAndMakeVisible(*content);
    zoomable.AddChild(std::move(content));
    {
        // JUCE components may only be changed under this lock when off the message thread. The
        // scope ends before the frames are read.
        const juce::MessageManagerLock lock;
        zoomable.setBounds(0, 0, 200, 100);
        zoomable.UpdateAfterChildrenLoading();
        gl.view.addAndMakeVisible(zoomable);
        zoomable.LayoutChildren();
        // The content is 300 high in an area of 100, which leaves 200 pixels of travel, so 130 is
        // a reachable position.
        zoomable.SetViewY(130);
    }
    EXPECT_TRUE(zoomable.NeedsOpenGLRendering());
    juce::Image frame;
    // Only the last of the three frames is checked, which leaves time for the layout and scroll
    // position to reach the drawing.
    for (int attempt = 0; attempt < 3; ++attempt)
        frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    // Scrolled down 130 px: the widget's band lies at 20..70 in the area.
    EXPECT_TRUE(RgbNear(frame, 100, 45, kRed, 40));
    // These points lie above and below the band, so a widget drawn without its own clipping or at
    // the wrong offset is caught.
    EXPECT_FALSE(RgbNear(frame, 100, 10, kRed, 40));
    EXPECT_FALSE(RgbNear(frame, 100, 85, kRed, 40));
    {
        const juce::MessageManagerLock lock;
        // Detached under the lock, so that the area has no parent left to alter when it is
        // destroyed at the end of the test.
        gl.view.removeChildComponent(&zoomable);
    }
}

} // namespace
