// The message line hands the view's OpenGL context over to its tooltip popup, which lives outside
// the component tree while hidden. The popup paints with the toolkit all the same (the toolkit lays
// that painting over the OpenGL pass; moved into the pass, it was hidden by every opaque panel), so
// it never takes a frame buffer. Real contexts in a window on the virtual display.
#include "OpenGLViewTestSupport.h"
#include "UiTestHarness.h"
#include "Widgets/MessageManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Norvane::JuceNorvaneLib::Widgets::MessageManager;
using UiTest::GlWindow;

class OpenGLMessageLineTest : public UiTest::UiFixture
{
protected:
    std::unique_ptr<MessageManager> AddLine(GlWindow& gl, const std::string& name, bool openGLInUse)
    {
        auto line = std::make_unique<MessageManager>(name);
        line->SetOpenGLInUse(openGLInUse);
        line->setBounds(0, 80, 200, 20);
        gl.view.addAndMakeVisible(*line);
        return line;
    }
    static bool HasTexture(MessageManager& line) { return line.GetPopup().GetCachedTexture() != nullptr; }
};

TEST_F(OpenGLMessageLineTest, ThePopupGetsTheContextWhileOutsideTheTree)
{
    SKIP_WITHOUT_DISPLAY();
    GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());

    // Joining a view whose context already exists: with OpenGL in use, the line's first render
    // pass creates the popup's resources; without, nothing reaches the popup.
    auto late = AddLine(gl, "late", true);
    auto software = AddLine(gl, "software", false);
    EXPECT_FALSE(late->IsPopupContextReady());
    ASSERT_TRUE(gl.view.WaitForFrame());
    ASSERT_TRUE(gl.view.WaitForFrame());
    EXPECT_TRUE(late->IsPopupContextReady());
    EXPECT_FALSE(HasTexture(*late));
    EXPECT_FALSE(software->IsPopupContextReady());
    EXPECT_FALSE(HasTexture(*software));

    // The context's end reaches the popups that are not in the tree.
    gl.view.mLayer.Release();
    EXPECT_FALSE(late->IsPopupContextReady());
    EXPECT_FALSE(HasTexture(*late));

    // A new context is passed on by every line, in use or not.
    gl.view.mLayer.Attach(gl.window, {});
    ASSERT_TRUE(gl.view.WaitForFrame());
    EXPECT_TRUE(software->IsPopupContextReady());
    EXPECT_TRUE(late->IsPopupContextReady());
    EXPECT_FALSE(HasTexture(*software) || HasTexture(*late));

    gl.view.mLayer.Release();
}

} // namespace
