#pragma once

// A widget that draws with a given function in the OpenGL pass, in its own pixels (y down), and the
// fixture of the drawing tests: a window with an OpenGL root, shaders from the resources.

#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LogTestSupport.h"
#include "OpenGLViewTestSupport.h"
#include "Resources.h"
#include "UiTestHarness.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace UiTest {

class DrawingWidget : public SmartComponent
{
public:
    using Draw = std::function<void(DrawingWidget&)>;
    explicit DrawingWidget(const std::string& name = "drawing") : SmartComponent(name) { SetOpenGLRendered(true); }

    void SetDraw(Draw draw)
    {
        const juce::MessageManagerLock lock;
        mDraw = std::move(draw);
    }
    void RenderOpenGLWithinParentContext() override
    {
        using namespace juce::gl;
        if (NorvaneContext* context = GetRenderContext())
            context->UseShader(NorvaneContext::kDefaultShader);
        // The toolkit's compositing between frames leaves texturing on.
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, getWidth(), getHeight(), 0.0, -1.0, 1.0);
        if (mDraw)
            mDraw(*this);
        ++mFrames;
    }
    std::atomic<int> mFrames{0};

private:
    Draw mDraw;
};

class GLDrawingFixture : public UiFixture
{
protected:
    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
        TestSupport::SwitchLoggingOn({{"gui", CLog::Debug}});
        mLogger.Log().SetOutput(&mLog);
    }
    void TearDown() override { mLogger.Log().SetOutput(nullptr); }

    int CountLogged(const std::string& text)
    {
        const std::lock_guard lock(mLog.mutex);
        int n = 0;
        for (const auto& line : mLog.lines)
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }

    TestSupport::FreshLogger mLogger;
    TestSupport::LogRecorder mLog;
};

// Red, green and blue within tol, opaque.
inline ::testing::AssertionResult RgbNear(const juce::Image& image, int x, int y, juce::Colour expected, int tol = 8)
{
    return PixelIs(image, x, y, expected.withAlpha(1.0f), tol);
}

} // namespace UiTest
