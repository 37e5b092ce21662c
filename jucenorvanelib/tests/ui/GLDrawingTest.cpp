// The OpenGL drawing utilities drawn for real (Mesa's software rasteriser under a virtual display)
// and read back from the frame.
#include "GLDrawingTestSupport.h"
#include "Graphics/OpenGLGraphicalUtility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace juce::gl;
using UiTest::DrawingWidget;
using UiTest::GlWindow;
using UiTest::RgbNear;
using Norvane::JuceNorvaneLib::DeclarativeUI::NorvaneContext;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
namespace GLU = Norvane::JuceNorvaneLib::Graphics::OpenGLGraphicalUtility;
using P = juce::Point<float>;

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kGreen(0xFF00FF00);
const juce::Colour kBlue(0xFF0000FF);
const juce::Colour kWhite(0xFFFFFFFF);
const juce::Colour kBlack(0xFF000000);

class GLDrawingTest : public UiTest::GLDrawingFixture
{
};

// One figure and the pixels that prove it: those in painted must show colour, those in untouched
// must show background. Cases that draw over white, such as the edge shades, have to override both
// defaults.
struct FigureCase
{
    std::string what;
    DrawingWidget::Draw draw;
    std::vector<std::pair<int, int>> painted;
    std::vector<std::pair<int, int>> untouched;
    juce::Colour colour = kRed;
    juce::Colour background = kBlack;
};

void WhiteBackground()
{
    GLU::FillRectangle({0, 0, 100, 100}, kWhite);
}

// Sample points are chosen to rule out near misses. For the ellipse, (12, 35) lies inside the
// bounding box but outside the curve, since (38/40)² + (15/20)² is about 1.46. For the ring
// sector, (55, 55) has the right angle but lies only 7 from the centre, inside the inner radius of
// 20.
TEST_F(GLDrawingTest, FiguresCoverWhatTheirGeometrySays)
{
    // Comes before the window is built, as no window can open without a display.
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    DrawingWidget widget;
    widget.setBounds(0, 0, 100, 100);
    gl.view.addAndMakeVisible(widget);

    // Two overlapping squares: the even-odd fill leaves the doubly covered middle unpainted.
    const GLU::VertexList twoSquares{10, 10, 60, 10, 60, 60, 10, 60, 40, 40, 90, 40, 90, 90, 40, 90};
    // The first point is repeated at the end to close the square. The painted samples lie 4 pixels
    // outside its edges, and the one at y 15 lies 15 pixels outside.
    const GLU::Polyline outline{{30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}};
    const std::vector<FigureCase> cases = {
        {"rectangle", [](auto&) { GLU::FillRectangle({20, 30, 40, 20}, kRed); }, {{21, 31}, {58, 48}},
         {{19, 40}, {61, 40}, {40, 29}, {40, 51}}},
        {"ellipse", [](auto&) { GLU::FillEllipse(kRed, {50, 50}, 40, 20); }, {{50, 50}, {15, 50}, {50, 35}},
         {{50, 25}, {12, 35}, {5, 50}}},
        {"ring", [](auto&) { GLU::DrawEllipseRing(kRed, {50, 50}, 30, 30, 6); }, {{80, 50}, {50, 21}},
         {{50, 50}, {70, 50}, {88, 50}}},
        // From 0 to a quarter turn: x and y both grow (y down on screen).
        {"ring sector", [](auto&) { GLU::DrawRingSector(16, kRed, kRed, {50, 50}, 20, 40, 0.0f, 1.5707964f); },
         {{75, 75}, {80, 55}}, {{25, 25}, {25, 75}, {75, 25}, {55, 55}}},
        {"empty ring sector", [](auto&) { GLU::DrawRingSector(16, kRed, kRed, {50, 50}, 20, 40, 1.0f, 1.0f); }, {},
         {{75, 75}, {80, 55}}},
        {"even-odd fill",
         [twoSquares](auto&) { GLU::FillPath(twoSquares, {0, 0, 100, 100}, kRed, GL_QUADS); },
         {{20, 20}, {80, 80}},
         {{50, 50}, {5, 5}, {80, 20}}},
        {"stencil without vertices",
         [](auto&) {
             // Two ways of having no shape: a null pointer with a count of 4, and below it a real
             // array with a count of 0. The content would fill the whole widget in red, so a black
             // pixel at (50, 50) shows that neither call let it through.
             GLU::FillWithStencil(nullptr, 4, 0, 0, [] { GLU::FillRectangle({0, 0, 100, 100}, kRed); }, GL_QUADS);
             const float v[8] = {0, 0, 100, 0, 100, 100, 0, 100};
             GLU::FillWithStencil(v, 0, 0, 0, [] { GLU::FillRectangle({0, 0, 100, 100}, kRed); }, GL_QUADS);
             // Whatever it did, stencil and colour writes are as before: this paints.
             GLU::FillRectangle({0, 0, 10, 10}, kRed);
         },
         {{5, 5}},
         {{50, 50}}},
        {"feathered outline",
         [outline](auto&) { GLU::DrawFeatheredOutline(outline, kRed, kRed, 8.0f); },
         {{50, 26}, {74, 50}, {50, 74}, {26, 50}},
         {{50, 50}, {50, 15}}},
        {"edge shade over 1", [](auto&) { WhiteBackground(), GLU::DrawEdgeShade(100, 100, 20, 20, 1.5f); },
         {{0, 50}, {99, 50}, {50, 0}, {50, 99}},
         {{50, 50}},
         kBlack,
         kWhite},
        {"edge shade below 0", [](auto&) { WhiteBackground(), GLU::DrawEdgeShade(100, 100, 20, 20, -1.0f); },
         {},
         {{0, 50}, {99, 50}, {50, 0}, {50, 50}},
         kBlack,
         kWhite},
    };
    for (const FigureCase& c : cases)
    {
        // One window and one widget serve all the cases, so the draw function has to be replaced
        // before the next frame is asked for.
        widget.SetDraw(c.draw);
        const juce::Image frame = gl.view.ReadNextFrame();
        ASSERT_TRUE(frame.isValid()) << c.what;
        for (const auto& [x, y] : c.painted)
            EXPECT_TRUE(RgbNear(frame, x, y, c.colour, 40)) << c.what;
        for (const auto& [x, y] : c.untouched)
            EXPECT_TRUE(RgbNear(frame, x, y, c.background, 40)) << c.what;
    }
}

// Checks orientation with an image whose corners differ, first as a plain texture and then by way
// of a frame buffer.
TEST_F(GLDrawingTest, TexturesFramebuffersAndTheFlip)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(80, 60);
    ASSERT_TRUE(gl.WaitUntilReady());
    DrawingWidget widget;
    widget.setBounds(0, 0, 80, 60);
    gl.view.addAndMakeVisible(widget);

    // Top half red, bottom half blue; the left quarter green.
    juce::Image image(juce::Image::ARGB, 80, 60, true);
    {
        juce::Graphics g(image);
        g.fillAll(kBlue);
        g.setColour(kRed);
        g.fillRect(0, 0, 80, 30);
        g.setColour(kGreen);
        g.fillRect(0, 0, 20, 60);
    }
    auto texture = std::make_shared<juce::OpenGLTexture>();
    for (const bool flip : {false, true})
    {
        widget.SetDraw([&, flip](DrawingWidget& w) {
            // A texture can only be made while a context is current, hence the loading inside the
            // draw function. An id of 0 means not loaded yet, so later frames reuse the texture.
            if (texture->getTextureID() == 0)
                texture->loadImage(image);
            // White leaves the texture's colours unchanged where they are multiplied by the
            // current colour.
            glColor4f(1, 1, 1, 1);
            // DrawingWidget leaves the projection matrix selected, so this removes its pixel
            // projection for the textured quad.
            glLoadIdentity();
            GLU::DrawTexture(texture->getTextureID(), w.getWidth(), w.getHeight(), flip, false);
        });
        const juce::Image frame = gl.view.ReadNextFrame();
        const std::string what = flip ? "flipped" : "straight";
        // Half a turn: the top right shows the image's bottom left.
        EXPECT_TRUE(RgbNear(frame, 50, 10, flip ? kBlue : kRed)) << what;
        // Flipped, pixel (x, y) shows the image at (80 - x, 60 - y): here (50, 50) shows (30, 10),
        // in the red half.
        EXPECT_TRUE(RgbNear(frame, 50, 50, flip ? kRed : kBlue)) << what;
        EXPECT_TRUE(RgbNear(frame, 5, 20, flip ? kBlue : kGreen)) << what;
        // Flipped, (75, 20) shows (5, 40), which is in the green quarter; this catches a flip that
        // only turned the image upside down.
        EXPECT_TRUE(RgbNear(frame, 75, 20, flip ? kGreen : kRed)) << what;
    }

    // Drawn into a frame buffer, then the frame buffer's texture over the widget; the viewport and
    // matrices of the pass come back afterwards.
    auto buffer = std::make_shared<juce::OpenGLFrameBuffer>();
    widget.SetDraw([&](DrawingWidget& w) {
        // Needs the current context, so it happens during drawing, and only once. The buffer is
        // half the widget's size in each direction.
        if (!buffer->isValid())
            buffer->initialise(*juce::OpenGLContext::getCurrentContext(), 40, 30);
        // A null frame buffer has to be tolerated: the rest of the pass must still come out as
        // expected below.
        GLU::RenderIntoFrameBuffer(nullptr, [] { GLU::FillRectangle({-1, -1, 2, 2}, kRed); }, kRed);
        // The content is placed in OpenGL's own -1 to 1 coordinates with y up, so a rectangle from
        // y 0 to 1 is the upper half. The lower half keeps the blue clear colour.
        GLU::RenderIntoFrameBuffer(
            buffer.get(), [] { GLU::FillRectangle({-1, 0, 2, 1}, kGreen); }, kBlue);
        glColor4f(1, 1, 1, 1);
        // The pixel projection is saved around the textured quad, because the white square after
        // it is placed in pixels.
        glPushMatrix();
        glLoadIdentity();
        GLU::DrawTexture(buffer->getTextureID(), w.getWidth(), w.getHeight(), false, false);
        glPopMatrix();
        GLU::FillRectangle({70, 0, 10, 10}, kWhite);
    });
    const juce::Image frame = gl.view.ReadNextFrame();
    EXPECT_TRUE(RgbNear(frame, 40, 10, kGreen)); // the upper half of the frame buffer
    EXPECT_TRUE(RgbNear(frame, 40, 50, kBlue));  // its clear colour
    EXPECT_TRUE(RgbNear(frame, 75, 5, kWhite));  // drawn in the pass's own projection again
    // OpenGL objects have to be released with their context current, so this runs on the render
    // thread.
    gl.view.mLayer.RunOnGLThread([&] {
        texture->release();
        buffer->release();
    });
}

// Draws a graph too long for one chunk and looks for gaps or stray pixels where chunks meet.
TEST_F(GLDrawingTest, ALineStripTracesTheGraphAcrossChunkBorders)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    DrawingWidget widget;
    widget.setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(widget);
    // 200 points: four chunks. A step from y 30 to y 70 in the middle.
    GLU::Polyline points;
    for (int i = 0; i < 200; ++i)
        points.push_back({static_cast<float>(i), i < 100 ? 30.0f : 70.0f});
    int chunks = 0;
    widget.SetDraw([&](DrawingWidget& w) {
        // The widget may draw more than one frame, so the count starts again each time and ends as
        // that of a single frame.
        chunks = 0;
        w.GetRenderContext()->UseShader("common/FunctionTracer");
        GLint program = 0;
        // DrawLineStrip takes a program id, so the id of the shader just switched on is read back
        // from OpenGL.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        GLU::DrawLineStrip(
            points, static_cast<int>(points.size()), 4, {0, 0, 200, 100},
            [&](GLuint p) {
                // Runs once for each chunk with the program in use, which makes it the place to
                // set uniforms and to count.
                glUniform4f(glGetUniformLocation(p, "colour"), 1.0f, 0.0f, 0.0f, 1.0f);
                glUniform1f(glGetUniformLocation(p, "thickness"), 4.0f);
                ++chunks;
            },
            static_cast<GLuint>(program));
        // Without this, whatever is drawn next would still go through the tracer shader.
        w.GetRenderContext()->UseShader(NorvaneContext::kDefaultShader);
    });
    const juce::Image frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    // A chunk holds at most 64 points, so three reach only 192 of the 200 and a fourth is needed.
    EXPECT_EQ(chunks, 4);
    // The samples lie close together around x 60, near the end of the first chunk's 64 points,
    // where a gap would show. They stay clear of the step between x 99 and 100.
    for (const int x : {2, 30, 58, 59, 60, 61, 62, 63, 64, 90})
        EXPECT_TRUE(RgbNear(frame, x, 30, kRed, 60)) << x;
    for (const int x : {110, 118, 119, 120, 121, 122, 180, 195})
        EXPECT_TRUE(RgbNear(frame, x, 70, kRed, 60)) << x;
    // Halfway between the two levels nothing may be drawn away from the step.
    for (const int x : {30, 120, 180})
        EXPECT_TRUE(RgbNear(frame, x, 50, kBlack, 8)) << x;
    EXPECT_TRUE(RgbNear(frame, 50, 70, kBlack, 8));
    EXPECT_TRUE(RgbNear(frame, 150, 30, kBlack, 8));
}

// Blurs a white square from 40 to 60 and follows the two frame buffers through reuse, a missing
// context, a resize and release.
TEST_F(GLDrawingTest, GaussianBlurSpreadsAndKeepsItsFramebuffersWhileTheSizeHolds)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(100, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    DrawingWidget widget;
    widget.setBounds(0, 0, 100, 100);
    gl.view.addAndMakeVisible(widget);
    auto blur = std::make_shared<GLU::GaussianBlur>();
    blur->mSigma = 3.0f;
    blur->mGlowMultiplier = 1.0f;
    juce::Rectangle<float> area{0, 0, 100, 100};
    // Both this flag and the area are captured by reference, so changing them here alters the next
    // frame without a new draw function.
    bool withContext = true;
    widget.SetDraw([&](DrawingWidget& w) {
        blur->Apply(withContext ? w.GetRenderContext() : nullptr, area, [] {
            // The content sets its own pixel projection with y down; without it, the square's
            // coordinates would not be pixels.
            glOrtho(0.0, 100.0, 100.0, 0.0, -1.0, 1.0);
            GLU::FillRectangle({40, 40, 20, 20}, kWhite);
        });
    });
    const juce::Image frame = gl.view.ReadNextFrame();
    ASSERT_TRUE(frame.isValid());
    // The samples go outwards across the edge at x 60: 2 pixels inside, then 1 and 4 pixels past
    // it, where brightness must keep falling.
    EXPECT_GT(frame.getPixelAt(50, 50).getBrightness(), 0.8f);
    // Past the square's edge the blurred colour fades (the pass blends it by its own alpha too).
    const float inside = frame.getPixelAt(58, 50).getBrightness();
    const float near = frame.getPixelAt(61, 50).getBrightness();
    const float further = frame.getPixelAt(64, 50).getBrightness();
    EXPECT_GT(near, 0.01f) << "spread past the square";
    EXPECT_GT(inside, near);
    EXPECT_GT(near, further);
    EXPECT_TRUE(RgbNear(frame, 10, 10, kBlack, 2));
    // This is 20 pixels below the square, more than six times the sigma of 3, so no visible blur
    // is left.
    EXPECT_TRUE(RgbNear(frame, 50, 80, kBlack, 2));
    ASSERT_NE(blur->GetFirstFrameBuffer(), nullptr);
    const auto* first = blur->GetFirstFrameBuffer();
    // The id is kept as well as the pointer, since the same object could have been set up again
    // with a new OpenGL buffer.
    const GLuint firstId = first->getFrameBufferID();

    // The same size again: the same frame buffers; without a context nothing is drawn and they
    // stay; a new size makes both anew at that size.
    gl.view.ReadNextFrame();
    EXPECT_EQ(blur->GetFirstFrameBuffer(), first);
    EXPECT_EQ(blur->GetFirstFrameBuffer()->getFrameBufferID(), firstId);
    withContext = false;
    const juce::Image nothing = gl.view.ReadNextFrame();
    EXPECT_TRUE(RgbNear(nothing, 50, 50, kBlack, 2));
    EXPECT_EQ(blur->GetFirstFrameBuffer(), first);
    withContext = true;
    area = {0, 0, 50, 40};
    gl.view.ReadNextFrame();
    ASSERT_NE(blur->GetFirstFrameBuffer(), nullptr);
    // Width is read from the first buffer and height from the second, so both have to follow the
    // new 50 by 40 area.
    EXPECT_EQ(blur->GetFirstFrameBuffer()->getWidth(), 50);
    EXPECT_EQ(blur->GetSecondFrameBuffer()->getHeight(), 40);
    gl.view.mLayer.RunOnGLThread([&] { blur->Release(); });
    EXPECT_EQ(blur->GetFirstFrameBuffer(), nullptr);
    EXPECT_EQ(blur->GetSecondFrameBuffer(), nullptr);
}

// Reading an OpenGL error also clears it, so one mistake must be reported by the next check and by
// no later one.
TEST_F(GLDrawingTest, PendingErrorsAreLoggedOnceEach)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(20, 20);
    ASSERT_TRUE(gl.WaitUntilReady());
    ASSERT_TRUE(gl.view.mLayer.RunOnGLThread([] {
        // Reads whatever is pending first, so that the next check sees only the error provoked
        // below.
        GLU::CheckOpenGLError("clean.cpp", 1);
        // Not a capability glEnable knows, so OpenGL records GL_INVALID_ENUM, which is 0x0500 or
        // 1280 in the logged text.
        glEnable(0x1234);
        GLU::CheckOpenGLError("Screen.cpp", 42);
        GLU::CheckOpenGLError("again.cpp", 2);
    }));
    EXPECT_EQ(CountLogged("[OpenGL Error] 1280: GL_INVALID_ENUM at Screen.cpp: 42"), 1);
    EXPECT_EQ(CountLogged("at again.cpp"), 0);
}

} // namespace
