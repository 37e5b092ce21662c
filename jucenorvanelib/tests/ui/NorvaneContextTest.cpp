/*
 * Checks a view's rendering context and its bond with the component tree, without an OpenGL
 * context behind it. Clip rectangles go onto two stacks, viewport and scissor, that are pushed and
 * popped together, while the pixel buffer is rebuilt from the owner's bounds times the render
 * scale. Components reach the context through their parents and raise its mNeedsOpenGL flag, which
 * the root then reports. The tests set and read the context's members directly to put it into the
 * state they need.
 */
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Rect = juce::Rectangle<int>;

class NorvaneContextTest : public UiTest::UiFixture
{
};

// Rectangles are scaled by their edges, not by position and size. At 1.5, (1, 1, 101, 51) runs
// from 1.5 to 153 across and from 1.5 to 78 down, which gives origin (1, 1) and size 152 x 77. The
// viewport keeps the pushed rectangle whole and only the scissor is cut by the outer one: (90, 90,
// 20, 20) in a 100 x 100 box leaves a 10 x 10 scissor.
TEST_F(NorvaneContextTest, PushClipScalesOutwardsAndIntersectsTheScissorInForce)
{
    struct Case
    {
        const char* what;
        float scale;
        std::optional<Rect> outer;
        Rect pushed;
        Rect viewport;
        Rect scissor;
    };
    const std::vector<Case> cases = {
        {"scale 1 keeps the rectangle", 1.0f, {}, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"scale 2 doubles it", 2.0f, {}, {0, 0, 100, 50}, {0, 0, 200, 100}, {0, 0, 200, 100}},
        {"scale 1.5 floors the origin and ceils the far edges", 1.5f, {}, {1, 1, 101, 51}, {1, 1, 152, 77},
         {1, 1, 152, 77}},
        {"inside the outer box", 1.0f, Rect{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {"overlapping the outer box", 1.0f, Rect{0, 0, 100, 100}, {90, 90, 20, 20}, {90, 90, 20, 20},
         {90, 90, 10, 10}},
        {"outside the outer box: empty scissor at the origin", 1.0f, Rect{0, 0, 100, 100}, {150, 10, 20, 20},
         {150, 10, 20, 20}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        NorvaneContext context;
        context.mRenderScale = c.scale;
        // The outer rectangle must go first, because a push is intersected with the scissor
        // already in force.
        if (c.outer)
            context.PushClip(*c.outer);
        context.PushClip(c.pushed);
        EXPECT_EQ(context.GetViewport(), c.viewport) << c.what;
        EXPECT_EQ(context.GetScissor(), c.scissor) << c.what;
        context.PopClip();
        // One pop takes back one push from both stacks, so an outer clip is still there
        // afterwards.
        EXPECT_EQ(context.mViewportStack.size(), c.outer ? 1u : 0u) << c.what;
        EXPECT_EQ(context.mScissorStack.size(), context.mViewportStack.size()) << c.what;
    }
}

TEST_F(NorvaneContextTest, GlCallsWaitForAContext)
{
    // The OpenGL functions are not loaded without a context: any call here would crash.
    NorvaneContext context;
    // Nothing has been pushed yet, so ApplyClip also meets empty stacks here.
    context.ApplyClip();
    context.UseShader("common/Texture");
    context.UseShader(NorvaneContext::kDefaultShader);
    // A shader asked for without a context does not become the current one.
    EXPECT_TRUE(context.GetCurrentShaderName().empty());
    EXPECT_FALSE(context.HasShaderProgram("common/Texture"));
}

// The buffer is reused while the scaled root fits in both directions; otherwise it takes the new
// size exactly. At scale 2, 60 x 30 needs 120 x 60 and fits in 200 x 100. A width of 201 does not
// fit, and the height then drops to 50 instead of staying at 100. Next, 152 x 77 fits in width but
// not in height, so it reallocates too.
TEST_F(NorvaneContextTest, RenderBufferFollowsTheRootAndOnlyGrows)
{
    struct Step
    {
        const char* what;
        bool needsOpenGL;
        float scale;
        Rect root;
        std::optional<juce::Point<int>> size; // empty: no buffer
        bool reallocated;
    };
    // One view going through the steps in order.
    const std::vector<Step> steps = {
        {"no OpenGL component: no buffer", false, 1.0f, {0, 0, 100, 50}, {}, false},
        {"scale 2", true, 2.0f, {0, 0, 100, 50}, juce::Point<int>{200, 100}, true},
        {"shrinking keeps the larger buffer", true, 2.0f, {0, 0, 60, 30}, juce::Point<int>{200, 100}, false},
        {"one pixel wider reallocates", true, 1.0f, {0, 0, 201, 50}, juce::Point<int>{201, 50}, true},
        {"scale 1.5 at (1, 1)", true, 1.5f, {1, 1, 101, 51}, juce::Point<int>{152, 77}, true},
        {"a root without area keeps the buffer", true, 1.0f, {0, 0, 0, 40}, juce::Point<int>{152, 77}, false},
        {"no OpenGL component any more frees it", false, 1.0f, {0, 0, 100, 50}, {}, false},
    };
    SmartComponent root("root");
    NorvaneContext context;
    context.mOwner = &root;
    for (const Step& s : steps)
    {
        context.mNeedsOpenGL = s.needsOpenGL;
        context.mRenderScale = s.scale;
        root.setBounds(s.root);
        // Compared only where the buffer should survive. A new allocation may land on the old
        // address, so the pointer could not prove a reallocation; the new size shows it instead.
        const std::uint8_t* pixelsBefore = context.mBuffer.GetPixels();
        RenderBuffer::Rebuild(context);
        // Ends the test on a mismatch, because the image is dereferenced below.
        ASSERT_EQ(context.mBuffer.IsValid(), s.size.has_value()) << s.what;
        if (!s.size)
            continue;
        const juce::Image& image = *context.mBuffer.GetImage();
        EXPECT_EQ(juce::Point<int>(image.getWidth(), image.getHeight()), *s.size) << s.what;
        EXPECT_EQ(image.getFormat(), juce::Image::ARGB) << s.what;
        EXPECT_NE(context.mBuffer.GetPixels(), nullptr) << s.what;
        if (!s.reallocated)
        {
            EXPECT_EQ(context.mBuffer.GetPixels(), pixelsBefore) << s.what;
        }
    }
}

// Records the render pass's calls; draws nothing, so the pass needs no OpenGL context.
class GlWidget : public SmartComponent
{
public:
    // The list is held by reference, so it has to outlive the widget.
    GlWidget(const std::string& name, std::vector<std::string>& calls) : SmartComponent(name), mCalls(calls) {}
    void RenderOpenGLWithinParentContext() override { mCalls.push_back(getName().toStdString()); }

private:
    std::vector<std::string>& mCalls;
};

// The pass goes depth first in child order, so nested, which sits in panel, comes between a and b.
// A buffered or still panel cuts off its own subtree but not its sibling b.
TEST_F(NorvaneContextTest, RenderPassWithoutGlContextVisitsVisibleOpenGLWidgets)
{
    struct Case
    {
        const char* what;
        std::function<void(SmartComponent& panel, GlWidget& hidden)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all visible, in child order", [](SmartComponent&, GlWidget&) {}, {"a", "nested", "b"}},
        {"a hidden child is skipped", [](SmartComponent&, GlWidget& b) { b.setVisible(false); }, {"a", "nested"}},
        {"a buffered panel renders nothing below it",
         [](SmartComponent& panel, GlWidget&) { panel.SetBufferedToImage(true); }, {"a", "b"}},
        {"a panel shown as a still image renders nothing below it",
         [](SmartComponent& panel, GlWidget&) { panel.SetSnapshotState(true); }, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        // The list and the context are declared before the components that refer to them, so they
        // are destroyed after them.
        std::vector<std::string> calls;
        NorvaneContext context;
        SmartComponent root("root");
        root.SetRenderContext(&context);
        root.setBounds(0, 0, 200, 100);
        GlWidget a("a", calls);
        SmartComponent panel("panel");
        GlWidget nested("nested", calls);
        GlWidget b("b", calls);
        for (juce::Component* child : std::initializer_list<juce::Component*>{&a, &panel, &b})
            root.addAndMakeVisible(child);
        panel.addAndMakeVisible(nested);
        // Marked once the tree is complete, so that each widget can find the context through root.
        // The panel is only a container and stays unmarked.
        for (SmartComponent* gl : std::initializer_list<SmartComponent*>{&a, &nested, &b})
            gl->SetOpenGLRendered(true);
        c.change(panel, b);

        root.RenderOpenGL({});
        EXPECT_EQ(calls, c.expected) << c.what;
        EXPECT_TRUE(context.mNeedsOpenGL) << c.what;
        // Clips pushed during the pass must be popped again, also when a child or a subtree was
        // skipped.
        EXPECT_TRUE(context.mViewportStack.empty()) << c.what;
    }
}

TEST_F(NorvaneContextTest, ComponentsFindTheirViewsContextAndTellItAboutOpenGL)
{
    NorvaneContext context;
    SmartComponent root("root");
    SmartComponent panel("panel");
    SmartComponent widget("widget");
    root.addAndMakeVisible(panel);
    panel.addAndMakeVisible(widget);
    EXPECT_EQ(widget.GetRenderContext(), nullptr);
    EXPECT_FALSE(root.NeedsOpenGLRendering());

    root.SetRenderContext(&context);
    EXPECT_EQ(widget.GetRenderContext(), &context);
    // The request comes from two levels down, yet the flag lands in the context given to the root.
    widget.SetOpenGLRendered(true);
    EXPECT_TRUE(context.mNeedsOpenGL);
    EXPECT_TRUE(root.NeedsOpenGLRendering());
    EXPECT_FALSE(SmartComponent("alone").NeedsOpenGLRendering());

    // A component moved into another view takes that view's context.
    NorvaneContext other;
    SmartComponent otherRoot("other");
    otherRoot.SetRenderContext(&other);
    panel.removeChildComponent(&widget);
    otherRoot.addAndMakeVisible(widget);
    // The explicit call makes the widget look up its context again under the new parent.
    // SetOpenGLRendered is not repeated, so the widget's earlier request has to be passed on to
    // the new context as well.
    widget.InitRenderContext();
    EXPECT_EQ(widget.GetRenderContext(), &other);
    EXPECT_TRUE(other.mNeedsOpenGL);
}

} // namespace
