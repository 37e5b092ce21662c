/*
 * Steps a function generator by hand and compares what it writes to a parameter with values worked
 * out beforehand. The fixture's store stands behind both parameters: the generator writes its
 * output to number 1, and number 2 can set the length of the period. The first two tests build the
 * generator straight from settings, while the last one builds it from markup and compares the text
 * of the errors raised for bad descriptions.
 */
#include "Actions/FunctionGenerator.h"
#include "DeclarativeUI/Builder/SShared.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::FunctionGenerator;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// The generator's timer is driven by hand: each call is one increment.
class FunctionGeneratorTest : public UiTest::UiFixture
{
protected:
    // The ids 1 and 2 have to agree with the id lists given to the generators below and with the
    // name resolver in the last test.
    FunctionGeneratorTest()
    {
        mStore.mParams[1] = UiTest::NamedParam("Out", 0.0f, 0.0f);
        mStore.mParams[2] = UiTest::NamedParam("Period", 0.0f, 0.0f);
    }

    // Reads the store after each callback, so element i is the value left by callback i + 1.
    std::vector<float> Run(FunctionGenerator& generator, int ticks)
    {
        std::vector<float> written;
        for (int i = 0; i < ticks; ++i)
        {
            generator.timerCallback();
            written.push_back(mStore.mParams[1].mValue);
        }
        return written;
    }

    // With a fixed increment of 10 ms, 4 ticks per period give a function time of 40 ms.
    static FunctionGenerator::Settings Every(FunctionGenerator::Type type, int ticksPerPeriod)
    {
        FunctionGenerator::Settings settings;
        settings.type = type;
        settings.incrementTimeMs = 10;
        settings.functionTimeMs = 10 * ticksPerPeriod;
        return settings;
    }

    UiTest::ParamStore mStore;
};

TEST_F(FunctionGeneratorTest, WaveformsAcrossAPeriodAndItsRestart)
{
    struct Case
    {
        FunctionGenerator::Type type;
        std::vector<float> expected;
    };
    // Four ticks span a period, but five values are written, for phases 0, 0.25, 0.5, 0.75 and 1.
    // The sixth value is phase 0 again, so linear goes from 1 straight to 0. Square instead flips
    // on every tick, right through the restart.
    for (const Case& c : std::vector<Case>{
             {FunctionGenerator::Sine, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f}},
             {FunctionGenerator::Cosine, {1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f}},
             {FunctionGenerator::Square, {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
             {FunctionGenerator::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f, 0.5f}},
             {FunctionGenerator::PureSine, {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
         })
    {
        FunctionGenerator generator("f", &mStore, {1}, Every(c.type, 4));
        EXPECT_TRUE(generator.isTimerRunning());
        const auto written = Run(generator, 8);
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_NEAR(written[i], c.expected[i], 1e-6f) << c.type << " tick " << i;
    }
}

TEST_F(FunctionGeneratorTest, ASecondParameterSetsThePeriodAndTooShortAPeriodSquares)
{
    // The settings ask for 4 ticks, but a second parameter overrides them: at 1 it stands for the
    // whole 110 ms, and 110 / 10 gives 11 ticks.
    FunctionGenerator::Settings settings = Every(FunctionGenerator::Linear, 4);
    settings.maxTimeMs = 110;
    mStore.mParams[2].mValue = 1.0f;
    FunctionGenerator generator("f", &mStore, {1, 2}, settings);
    EXPECT_EQ(generator.GetTicksPerPeriod(), 11);
    // Lowered after construction, so the running generator has to pick up the new period. One tick
    // leaves no room for a ramp, and the output alternates between 1 and 0.
    mStore.mParams[2].mValue = 0.0f;
    const auto written = Run(generator, 3);
    EXPECT_EQ(generator.GetTicksPerPeriod(), 1);
    EXPECT_EQ(written, (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

TEST_F(FunctionGeneratorTest, DescriptionsAreCheckedBeforeAnythingRuns)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    // "Third" resolves like the others, so the last check fails on the number of parameters and
    // not on an unknown name.
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "Out" ? 1u : name == "Period" ? 2u : name == "Third" ? 3u : 0xFFFFFFFFu;
    };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto create = [&](const std::string& attributes) {
        return FunctionGenerator::Create(*files.Parse("<function-generator param=\"Out\" " + attributes + "/>"), "f",
                                         shared);
    };
    struct Case
    {
        std::string attributes, error;
    };
    // With an increment of 20 ms, a function time of 41 is refused and 42 is accepted, which pins
    // the limit from both sides. Type names are case-sensitive: "Sine" is refused, "sine" is not.
    for (const Case& c : std::vector<Case>{
             {R"(increment-time="20" function-time="41" function-type="sine")", "Invalid increment time for this action"},
             {R"(increment-time="0" function-time="41" function-type="sine")", "Invalid increment time for this action"},
             {R"(increment-time="20" function-time="42" function-type="Sine")", "Invalid function type : Sine"},
             {R"(increment-time="20" function-time="42" function-type="sine" min-val="0.8" max-val="0.2")",
              "Invalid range : min is higher than max"},
         })
        EXPECT_EQ(ErrorOf([&] { create(c.attributes); }), c.error) << c.attributes;
    // 42 / 20 is cut down to 2 ticks. Reversed, the linear function starts at its top, and
    // GetValue gives 1 rather than the 2 of max-val, so it is not scaled to the range.
    const auto generator = create(R"(increment-time="20" function-time="42" function-type="linear" min-val="-1" max-val="2" reverse="1")");
    EXPECT_EQ(generator->GetTicksPerPeriod(), 2);
    EXPECT_EQ(generator->GetValue(), 1.0f);
    EXPECT_EQ(ErrorOf([&] {
                  FunctionGenerator::Create(
                      *files.Parse(R"(<function-generator increment-time="20" function-time="42" function-type="sine"><multiple_params param="Out"/><multiple_params param="Period"/><multiple_params param="Third"/></function-generator>)"),
                      "f", shared);
              }),
              "Too many parameters attached to this function, only 2 parameters can be used");
}

} // namespace
