/*
 * Checks a meter that shows a parameter between 0 and 1 as a whole percentage. Values enter
 * through the parameter store, either as a host change or through the meter's own slot, and the
 * tests read back the text, the last percentage and the count of change signals. The last tests
 * cover painting and creation from a description, where a resolver turns the parameter's name into
 * its id.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/CpuMeter.h"

#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::CpuMeter;
using UiTest::ParamStore;

constexpr std::uint32_t kLoad = 12;

class CpuMeterTest : public UiTest::UiFixture
{
protected:
    CpuMeterTest() { mStore.mParams[kLoad] = UiTest::NamedParam("CpuLoad", 0.0f, 0.0f); }
    ParamStore mStore;
};

// The percentage is cut, not rounded: 0.4251 still reads 42% and 0.009 reads 0%. One meter runs
// through all steps, so the changes add up, and a step that stays on the same percentage sends no
// signal.
TEST_F(CpuMeterTest, ShowsTheWholePercentAndChangesOnlyWithIt)
{
    CpuMeter meter("Cpu", &mStore, kLoad);
    int textChanges = 0;
    UiTest::SignalOf<void()>(meter, "TextChangedVoid").connect([&] { ++textChanges; });
    struct Step
    {
        float value;
        const char* text;
        int changes;
    };
    for (const Step& s : std::vector<Step>{{0.4249f, "42%", 1}, {0.4251f, "42%", 1}, {0.43f, "43%", 2},
                                           {1.0f, "100%", 3}, {0.0f, "0%", 4}, {0.009f, "0%", 4}})
    {
        mStore.SetFromHost(kLoad, s.value);
        EXPECT_EQ(meter.GetText(), s.text) << s.value;
        EXPECT_EQ(textChanges, s.changes) << s.value;
    }
}

TEST_F(CpuMeterTest, TheSetParamValueSlotWritesTheParameterAndTheMeterShowsIt)
{
    CpuMeter meter("Cpu", &mStore, kLoad);
    // The slot writes to the store, and the text then follows the stored value.
    UiTest::SlotOf<void(double)>(meter, "SetParamValue")(0.75);
    EXPECT_FLOAT_EQ(mStore.mParams[kLoad].mValue, 0.75f);
    EXPECT_EQ(meter.GetText(), "75%");
    EXPECT_EQ(meter.GetLastPercent(), 75);
}

TEST_F(CpuMeterTest, AMeterWithoutParameterIgnoresChanges)
{
    // This id means no parameter, so the direct notification below leaves the text empty and the
    // percentage at -1.
    CpuMeter meter("Cpu", &mStore, 0xFFFFFFFFu);
    meter.OnParamValueChanged(kLoad);
    EXPECT_EQ(meter.GetText(), "");
    EXPECT_EQ(meter.GetLastPercent(), -1);
}

TEST_F(CpuMeterTest, TheBackgroundFillsTheWholeRectangle)
{
    CpuMeter meter("Cpu", &mStore, kLoad);
    meter.setBounds(0, 0, 60, 20);
    const juce::Colour background(0xFF204080);
    meter.SetBackgroundColour(background);
    meter.SetTextColour(juce::Colours::white);
    mStore.SetFromHost(kLoad, 0.88f);
    const juce::Image image = UiTest::RenderSnapshot(meter);
    // At 60 x 20 the last column is 59 and the last row 19, so a one-pixel inset or a rounded
    // corner would fail here.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {59, 0}, {0, 19}, {59, 19}, {30, 10}})
        EXPECT_TRUE(UiTest::PixelIs(image, x, y, background)) << x << "," << y;
}

TEST_F(CpuMeterTest, TheElementsCreatorBindsTheNamedParameter)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "CpuLoad" ? kLoad : 0xFFFFFFFFu;
    };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto* element = files.Parse(R"(<cpumeter param="CpuLoad" param-tooltip-name="Load"/>)");
    const std::unique_ptr<CpuMeter> meter = CpuMeter::Create(*element, "Cpu", shared);
    mStore.SetFromHost(kLoad, 0.31f);
    EXPECT_EQ(meter->GetText(), "31%");
    EXPECT_EQ(meter->GetTooltipName(-1), "Load");

    // Without a param attribute the creator still returns a meter, but one with no controller.
    const auto* unbound = files.Parse("<cpumeter/>");
    const std::unique_ptr<CpuMeter> idle = CpuMeter::Create(*unbound, "Idle", shared);
    EXPECT_FALSE(idle->HasController());
}

} // namespace
