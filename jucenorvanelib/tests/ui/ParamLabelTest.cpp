#include "Widgets/General/ParamLabel.h"

#include "GeneralWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::ParamLabel;

class ParamLabelTest : public GeneralWidgetsTest::Fixture
{
protected:
    ParamLabelTest()
    {
        mStore.mParams[5] = UiTest::NamedParam("Transpose", 0.0f, 0.0f);
        Rebuild();
    }
};

// The text of a value on the label's own scale: truncated toward zero, one blank, the unit.
TEST_F(ParamLabelTest, TheTextFollowsTheParameterOnItsOwnScale)
{
    struct Case
    {
        const char* attributes;
        float value;
        const char* text;
    };
    const std::vector<Case> cases{
        {R"(min-val="0" max-val="8" unit="st")", 0.25f, "2 st"},
        {R"(min-val="0" max-val="8" unit="st")", 0.3f, "2 st"},
        {R"(min-val="0" max-val="8" unit="st")", 1.0f, "8 st"},
        {R"(min-val="-24" max-val="24")", 0.49f, "0 "},
        {R"(min-val="0" max-val="10")", 0.5f, "5 "},
        {R"(min-val="10" max-val="0")", 0.0f, "10 "},
        {R"(min-val="10" max-val="0")", 1.0f, "0 "},
        {R"(min-val="12dB" max-val="x")", 0.0f, "12 "},
    };
    for (const Case& c : cases)
    {
        mStore.mParams[5].mValue = 0.0f;
        const auto label = Make<ParamLabel>(std::string(R"(<param-label param="Transpose" )") + c.attributes + "/>", 40, 20);
        mStore.SetFromHost(5, c.value);
        EXPECT_EQ(label->GetText(), c.text) << c.attributes << " at " << c.value;
    }
}

TEST_F(ParamLabelTest, TheTextIsSetAtOnceAndTheScaleEndsAreRequired)
{
    mStore.mParams[5].mValue = 0.5f;
    const auto label = Make<ParamLabel>(R"(<param-label param="Transpose" min-val="0" max-val="4" unit="oct"/>)", 40, 20);
    EXPECT_EQ(label->GetText(), "2 oct");
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Make<ParamLabel>(R"(<param-label param="Transpose"/>)", 4, 4); })
                  .find("Attribute (min-val) required not defined"),
              std::string::npos);
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] {
                  Make<ParamLabel>(R"(<param-label param="Transpose" min-val="1"/>)", 4, 4);
              }).find("Attribute (max-val) required not defined"),
              std::string::npos);
}

} // namespace
