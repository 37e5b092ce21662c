#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/Oscilloscope.h"
#include "ui/OpenGLViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::Oscilloscope;
using VisualizersTest::FeedbackStream;

constexpr std::uint32_t kOut = 1;
constexpr std::uint32_t kFrequencies = 2;
constexpr std::uint64_t kOutHandle = 41;

class OpenGLVisualizersTest : public VisualizersTest::VisualizerFixture
{
protected:
    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
        AddDataParam(kOut, "Out", 8);
        AddDataParam(kFrequencies, "Frequencies", 16);
    }
};

// The OpenGL scope draws its trace where its geometry puts it: the trace's own pixel is lit in the
// trace colour, a pixel far above it within the scope stays the background.
TEST_F(OpenGLVisualizersTest, TheOscilloscopeTraceIsLitWhereItsGeometrySaysAndNowhereElse)
{
    SKIP_WITHOUT_DISPLAY();
    FeedbackStream& stream = AddStream(kOutHandle, 44100.0f);
    ASSERT_TRUE(Build(R"(<opengl_oscilloscope title="scope" x="0" y="0" w="200" h="100">
        <multiple_params param="Out"/><multiple_params param="Frequencies"/></opengl_oscilloscope>)"))
        << LastError();
    std::unique_ptr<Oscilloscope> scope(dynamic_cast<Oscilloscope*>(mRoot->ReleaseChild("scope")));
    ASSERT_NE(scope, nullptr);
    std::chrono::nanoseconds now{std::chrono::seconds(1)};
    scope->SetClock([&now] { return now; });
    scope->UpdateAfterChildrenLoading();
    SetFloats(kFrequencies, {441.0f, 0.0f, 0.0f, 0.0f});
    BindStream(kOut, kOutHandle);
    std::size_t played = 0;
    for (int tick = 0; tick < 10; ++tick)
    {
        const std::vector<float> block = VisualizersTest::Sine(441.0, 0.6, 44100.0, 882, played);
        played += block.size();
        stream.Write(block.data(), block.size());
        now += std::chrono::milliseconds(20);
        scope->Tick(true);
    }
    const std::vector<float> values = scope->GetTrace().GetDisplayValues();
    ASSERT_EQ(values.size(), 200u);
    // A quarter period in: the crest, 0.6 of half the height above the middle.
    const auto crest = static_cast<std::size_t>(std::max_element(values.begin(), values.end() - 2) - values.begin());
    ASSERT_GT(values[crest], 0.55f);

    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    scope->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*scope);
    scope->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    const int x = static_cast<int>(crest);
    const int y = 100 - static_cast<int>(values[crest] * 50.0f + 50.0f);
    int litGreen = 0;
    for (int dy = -2; dy <= 2; ++dy)
        litGreen = std::max(litGreen, static_cast<int>(frame.getPixelAt(x, y + dy).getGreen()));
    EXPECT_GT(litGreen, 0xC0) << "the trace at " << x << "," << y;
    EXPECT_LT(frame.getPixelAt(x, 100 - 5).getGreen(), 0x30) << "far below the crest, outside every band";
    gl.view.removeChildComponent(scope.get());
}

} // namespace
