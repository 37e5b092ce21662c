#include "Widgets/General/GraduationComponent.h"

#include "GeneralWidgetsTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::GraduationComponent;

class GraduationComponentTest : public GeneralWidgetsTest::Fixture
{
protected:
    std::unique_ptr<GraduationComponent> Scale(const std::string& attributes, int width = 20, int height = 200)
    {
        return Make<GraduationComponent>("<graduation " + attributes + "/>", width, height);
    }
};

std::vector<float> Positions(const GraduationComponent& g)
{
    std::vector<float> out;
    for (const auto& graduation : g.GetGraduations())
        out.push_back(graduation.position);
    return out;
}

std::vector<float> Values(const GraduationComponent& g)
{
    std::vector<float> out;
    for (const auto& graduation : g.GetGraduations())
        out.push_back(graduation.value);
    return out;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << what << " at " << i;
}

// The worked scales: where the main ticks go, which values they show, and how crowded ticks thin
// out into sub-ticks while the ends always stay.
TEST_F(GraduationComponentTest, MainTicksFollowTheStepAndThinOutWhenCrowded)
{
    struct Case
    {
        const char* attributes;
        int height;
        std::vector<float> positions;
        std::vector<float> values;
        std::size_t subTicks;
    };
    const std::vector<Case> cases{
        {"", 200, {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0}, {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, .8f, .9f, 1}, 0},
        {R"(sub-graduation-step="0.05")", 200, {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0},
         {0, .1f, .2f, .3f, .4f, .5f, .6f, .7f, .8f, .9f, 1}, 10},
        {R"(min-distance="30")", 200, {200, 160, 120, 80, 40, 0}, {0, .2f, .4f, .6f, .8f, 1}, 0},
        // The dropped 0.1, 0.3 ... become sub-ticks; the kept ones add their own 0.05 sub-ticks.
        {R"(min-distance="30" sub-graduation-step="0.05")", 200, {200, 160, 120, 80, 40, 0},
         {0, .2f, .4f, .6f, .8f, 1}, 10},
        // 0.9 would sit 10 pixels from the end: it gives way to the end tick.
        {R"(graduation-step="0.3")", 100, {100, 70, 40, 0}, {0, .3f, .6f, 1}, 0},
        {R"(mapping-min="-12" mapping-max="12" graduation-step="6")", 200, {200, 150, 100, 50, 0}, {-12, -6, 0, 6, 12}, 0},
        {R"(factor="100")", 200, {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0},
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0},
        {R"(style="top-to-bottom" graduation-step="0.25")", 200, {0, 50, 100, 150, 200}, {0, .25f, .5f, .75f, 1}, 0},
        {R"(padding="10" graduation-step="0.5")", 200, {190, 100, 10}, {0, .5f, 1}, 0},
    };
    for (const Case& c : cases)
    {
        const auto scale = Scale(c.attributes, 20, c.height);
        ExpectNear(Positions(*scale), c.positions, c.attributes);
        ExpectNear(Values(*scale), c.values, c.attributes);
        EXPECT_EQ(scale->GetSubGraduations().size(), c.subTicks) << c.attributes;
    }
}

TEST_F(GraduationComponentTest, HorizontalStylesRunAlongTheWidth)
{
    const auto leftToRight = Scale(R"(style="left-to-right" graduation-step="0.5")", 300, 20);
    ExpectNear(Positions(*leftToRight), {0, 150, 300}, "left-to-right");
    const auto rightToLeft = Scale(R"(style="right-to-left" graduation-step="0.5")", 300, 20);
    ExpectNear(Positions(*rightToLeft), {300, 150, 0}, "right-to-left");
}

// A parameter's own mapping gives its scale: a range of 20..20000 shows 20 at the bottom.
TEST_F(GraduationComponentTest, AParameterLendsItsMapping)
{
    mStore.mParams[3] = UiTest::NamedParam("Cutoff", 0.5f, 0.5f);
    mStore.mParams[3].mMin = 100.0f;
    mStore.mParams[3].mMax = 500.0f;
    Rebuild();
    const auto scale = Scale(R"(param="Cutoff" graduation-step="100")");
    ExpectNear(Values(*scale), {100, 200, 300, 400, 500}, "cutoff");
    ExpectNear(Positions(*scale), {200, 150, 100, 50, 0}, "cutoff");
}

// A step that does not advance used to loop for ever: it is refused when read. A step finer than
// a pixel is widened, so that the scale never holds more ticks than pixels.
TEST_F(GraduationComponentTest, StepsThatCannotEndAreRefusedAndTinyOnesWidened)
{
    for (const char* attributes : {R"(graduation-step="0")", R"(graduation-step="-0.1")",
                                   R"(sub-graduation-step="0")", R"(sub-graduation-step="-1")"})
        EXPECT_THROW(Scale(attributes), Norvane::CException) << attributes;
    const auto tiny = Scale(R"(graduation-step="0.000000001" sub-graduation-step="0.0000000001" min-distance="0")");
    EXPECT_LE(tiny->GetGraduations().size(), 202u);
    EXPECT_LE(tiny->GetSubGraduations().size(), 201u);
    EXPECT_FLOAT_EQ(tiny->GetGraduations().front().value, 0.0f);
    EXPECT_FLOAT_EQ(tiny->GetGraduations().back().value, 1.0f);
}

TEST_F(GraduationComponentTest, ConflictingOrUnknownSettingsAreRefusedWithTheirMessage)
{
    mStore.mParams[3] = UiTest::NamedParam("Cutoff", 0.5f, 0.5f);
    Rebuild();
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(param="Cutoff" mapping-max="3")",
         "Graduation component W: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {R"(style="sideways")", "Graduation component W: unknown style 'sideways'."},
        {R"(min-distance="3000000000")", "attribute min-distance too big"},
    };
    for (const auto& [attributes, message] : cases)
        EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Scale(attributes); }).find(message), std::string::npos) << attributes;
}

// The ticks show in the pixels: a centred scale has a tick 8 pixels long at each side, in the
// graduation colour.
TEST_F(GraduationComponentTest, TicksShowInTheSnapshot)
{
    const auto scale =
        Scale(R"(graduation-step="0.5" graduation-color="#ff00ff00")", 40, 100);
    const juce::Image shot = UiTest::RenderSnapshot(*scale);
    EXPECT_TRUE(UiTest::PixelIs(shot, 3, 50, juce::Colour(0xff00ff00)));
    EXPECT_TRUE(UiTest::PixelIs(shot, 36, 50, juce::Colour(0xff00ff00)));
    EXPECT_TRUE(UiTest::PixelIs(shot, 3, 30, juce::Colours::transparentBlack));
}

} // namespace
