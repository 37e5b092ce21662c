/*
 * Drives a voicemodulator widget of eight lights through a parameter store and checks which light
 * is lit and what colour it has. A test builds the widget with BuildShown, in the single-parameter
 * or the list form, moves host parameters with SetFromHost, then reads IsLit, IsHolding and Fill.
 * The widget is taken out of the built tree and shown in a window of the fixture, while its
 * builder stays alive in the base fixture. RestoreAll ends the hold at once, so no test waits for
 * it.
 */
#include "VisualizersTestSupport.h"

#include "Graphics/NDrawable.h"
#include "Widgets/Visualizers/VoiceModulator.h"
#include "ui/OpenGLViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::VoiceModulator;

// Voice v has the id kFirstVoice + v, so 100 to 107; kSelected lies outside that range.
constexpr std::uint32_t kFirstVoice = 100;
constexpr std::uint32_t kSelected = 200;

// Eight voice lights; the widget lights only while it shows, so it is shown in a window.
class VoiceModulatorTest : public VisualizersTest::VisualizerFixture
{
protected:
    VoiceModulatorTest()
    {
        for (std::uint32_t v = 0; v < 8; ++v)
            mStore.mParams[kFirstVoice + v] = UiTest::NamedParam("Voice" + std::to_string(v), 0.0f, 0.0f);
        mStore.mParams[kSelected] = UiTest::NamedParam("Selected", 0.0f, 0.0f);
    }
    ~VoiceModulatorTest() override
    {
        // This runs before the base destructor resets the builder, and mWidget is destroyed in
        // between, so the widget goes before the builder that made it.
        if (mWidget)
            mWindow.removeChildComponent(mWidget.get());
    }

    // attribute: the single-parameter form ("param"), parameters: the list form (children).
    VoiceModulator* BuildShown(const std::string& attribute, const std::string& parameters)
    {
        std::string lights;
        // Light v starts at 10 * v, so the eight fill the 80 pixels. Fill looks a light up as
        // child number v, so they have to be written in voice order.
        for (int v = 0; v < 8; ++v)
            lights += R"(<smartcomponent title="light)" + std::to_string(v) + R"(" x=")" + std::to_string(10 * v)
                      + R"(" y="0" w="10" h="10" fg-color="ff202020"/>)";
        EXPECT_TRUE(Build(R"(<voicemodulator title="voices" x="0" y="0" w="80" h="10" active-color="ffffff00" )" + attribute
                          + ">" + parameters + lights + "</voicemodulator>"))
            << LastError();
        // The root gives the widget up here and mWidget owns it from now on; a null result makes
        // the test stop at its ASSERT_NE.
        mWidget.reset(dynamic_cast<VoiceModulator*>(mRoot->ReleaseChild("voices")));
        if (!mWidget)
            return nullptr;
        mWindow.setSize(80, 10);
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        mWindow.addAndMakeVisible(*mWidget);
        return mWidget.get();
    }
    juce::Colour Fill(int voice) const
    {
        return dynamic_cast<VisualizersTest::DUI::SmartComponent*>(mWidget->getChildComponent(voice))
            ->GetCurrentDrawable()
            .GetForeground()
            .GetColour();
    }

    juce::Component mWindow;
    std::unique_ptr<VoiceModulator> mWidget;
};

TEST_F(VoiceModulatorTest, OneParameterPicksTheLitVoiceAndTheOthersGoBack)
{
    SKIP_WITHOUT_DISPLAY();
    VoiceModulator* voices = BuildShown(R"(param="Selected")", "");
    ASSERT_NE(voices, nullptr);
    ASSERT_TRUE(voices->isShowing());
    struct Case
    {
        float value;
        int voice;
    };
    // 0.5 lies midway, at 0.5 * 7 = 3.5, and is expected at voice 4; 3.0 is past the end and stays
    // at the last voice, 7.
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 7}, Case{0.5f, 4}, Case{3.0f, 7}})
    {
        mStore.SetFromHost(kSelected, c.value);
        for (int v = 0; v < 8; ++v)
            EXPECT_EQ(voices->IsLit(static_cast<std::size_t>(v)), v == c.voice) << c.value << " " << v;
        EXPECT_EQ(Fill(c.voice), juce::Colour(0xffffff00));
    }
    EXPECT_TRUE(voices->IsHolding());
    voices->RestoreAll();
    // Voice 7 was lit by the last case, and ff202020 is the fg-color each light was built with.
    EXPECT_EQ(Fill(7), juce::Colour(0xff202020));
}

TEST_F(VoiceModulatorTest, EachVoiceLightsWhenItsParameterReachesOne)
{
    SKIP_WITHOUT_DISPLAY();
    std::string parameters;
    for (int v = 0; v < 8; ++v)
        parameters += R"(<multiple_params param="Voice)" + std::to_string(v) + R"("/>)";
    VoiceModulator* voices = BuildShown("", parameters);
    ASSERT_NE(voices, nullptr);
    mStore.SetFromHost(kFirstVoice + 3, 1.0f);
    EXPECT_TRUE(voices->IsLit(3));
    mStore.SetFromHost(kFirstVoice + 5, 1.0f);
    EXPECT_TRUE(voices->IsLit(5));
    // Voice 3 leaves 1 after voice 5 lit: it goes back at once; voice 5 keeps the hold going.
    mStore.SetFromHost(kFirstVoice + 3, 0.5f);
    EXPECT_FALSE(voices->IsLit(3));
    EXPECT_EQ(Fill(3), juce::Colour(0xff202020));
    // Voice 5 was the last to light, so unlike voice 3 it stays lit below 1 until the hold ends.
    mStore.SetFromHost(kFirstVoice + 5, 0.5f);
    EXPECT_TRUE(voices->IsLit(5));
    EXPECT_TRUE(voices->IsHolding());
    voices->RestoreAll();
    EXPECT_FALSE(voices->IsLit(5));
}

} // namespace
