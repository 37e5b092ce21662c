#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ParamBindingTestSupport.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

constexpr std::uint32_t kNone = SParameterAttribute::kNoParam;

class ParametersAttributesTest : public ::testing::Test
{
protected:
    ParametersAttributesTest() : mShared(Setup(mKnown))
    {
        mShared.mConstants["PARAM_IDX"] = "";
        mShared.mConstants["KIND"] = "Cutoff";
        mShared.SetSyntaxVersion(2);
    }

    static SShared::Setup Setup(const std::map<std::string, std::uint32_t, std::less<>>& known)
    {
        SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mParamIdResolver = [&known](std::string_view, std::string_view name, bool& internal) {
            const auto found = known.find(name);
            if (found == known.end())
                return kNone;
            internal = internal || name.starts_with("int_");
            return found->second;
        };
        return setup;
    }

    SParameterAttribute Read(const std::string& xml) { return ReadParametersAttributes(Node(xml), "knob", mShared, "param"); }
    rapidxml::xml_node<>* Node(const std::string& xml) { return mFiles.Parse(xml); }
    void AddStyle(const std::string& name, const std::string& xml) { mShared.mStyles[name] = Node(xml); }

    std::map<std::string, std::uint32_t, std::less<>> mKnown = {
        {"Cutoff", 10}, {"Reso", 11}, {"Osc_0", 20}, {"Osc_1", 21}, {"Osc_2", 22}, {"Osc_3", 23}, {"int_Gate", 30}};
    SShared mShared;
    DescriptionFiles mFiles;
};

TEST_F(ParametersAttributesTest, ANodeWithoutParametersGivesTheDefaults)
{
    const SParameterAttribute read = Read("<knob/>");
    EXPECT_EQ(read.mParamName, "");
    EXPECT_EQ(read.mParamId, kNone);
    EXPECT_TRUE(read.mParamIds.empty());
    EXPECT_TRUE(read.mParamNames.empty());
    EXPECT_TRUE(read.mShowTooltip);
    EXPECT_EQ(read.mTooltipPopup, 2);
    EXPECT_TRUE(read.mTooltipDescription);
}

TEST_F(ParametersAttributesTest, SingleParameterNamesResolveOrFallBackToTheirLeadingNumber)
{
    struct Case
    {
        const char* xml;
        std::string name;
        std::uint32_t id;
        bool internal;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<knob param="${KIND}"/>)", "Cutoff", 10, false},
             {R"(<knob param="int_Gate"/>)", "int_Gate", 30, true},
             {R"(<knob param="Reso" internal="1"/>)", "Reso", 11, true},
             {R"(<knob param="Reso" internal="true"/>)", "Reso", 11, false},
             {R"(<knob param="1234"/>)", "1234", 1234, false},
             {R"(<knob param="77abc"/>)", "77abc", 77, false},
             {R"(<knob param="abc77"/>)", "abc77", kNone, false},
             {R"(<knob param="99999999999999"/>)", "99999999999999", kNone, false},
         })
    {
        const SParameterAttribute read = Read(c.xml);
        EXPECT_EQ(read.mParamName, c.name) << c.xml;
        EXPECT_EQ(read.mParamId, c.id) << c.xml;
        EXPECT_EQ(read.mIsInternal, c.internal) << c.xml;
    }
}

TEST_F(ParametersAttributesTest, StrictIdsRefuseNamesTheResolverDoesNotKnow)
{
    mShared.mStrictParamIds = true;
    EXPECT_EQ(Read(R"(<knob param="Reso"/>)").mParamId, 11u);
    EXPECT_EQ(ErrorOf([&] { Read(R"(<knob param="1234"/>)"); }), "Param id not found 1234");
}

TEST_F(ParametersAttributesTest, MultiParamExpandsItsIndexRange)
{
    const SParameterAttribute read =
        Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-min="0" param-idx-max="3"/>)");
    EXPECT_EQ(read.mParamIds, (std::vector<std::uint32_t>{20, 21, 22, 23}));
    EXPECT_EQ(read.mParamNames, (std::vector<std::string>{"Osc_0", "Osc_1", "Osc_2", "Osc_3"}));
    EXPECT_EQ(read.mParamId, 20u);
    EXPECT_EQ(read.mParamName, "");
    EXPECT_EQ(mShared.mConstants["PARAM_IDX"], "3");
    EXPECT_EQ(mShared.mVariables["PARAM_MAX"], 3.0);

    const SParameterAttribute empty = Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-min="2" param-idx-max="1"/>)");
    EXPECT_TRUE(empty.mParamIds.empty());
    EXPECT_TRUE(empty.mParamNames.empty());
}

TEST_F(ParametersAttributesTest, BadMultiParamRangesAreRefused)
{
    EXPECT_THROW(Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-min="5" param-idx-max="1"/>)"),
                 std::length_error);
    EXPECT_EQ(ErrorOf([&] { Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-max="1"/>)"); }),
              "Attribute (param-idx-min) required not defined");
    EXPECT_EQ(ErrorOf([&] { Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-min="0" param-idx-max="2000000000"/>)"); }),
              "Component knob : multi-param range 0 to 2000000000 names more than 4096 parameters.");
    mShared.mConstants.erase("PARAM_IDX");
    EXPECT_EQ(ErrorOf([&] { Read(R"(<knob multi-param="Osc_${PARAM_IDX}" param-idx-min="0" param-idx-max="1"/>)"); }),
              "PARAM_IDX need to be defined as string when using multi-param");
}

TEST_F(ParametersAttributesTest, MultipleParamsChildrenAndTheirStyleMergeByTitle)
{
    AddStyle("knobs", R"(<predefined-style title="knobs">
        <multiple_params param="Osc_0" title="A"/><multiple_params param="Osc_1" title="B"/>
        <multiple_params param="Osc_2" title="B"/></predefined-style>)");
    const SParameterAttribute read = Read(R"(<knob predefined-style="knobs" param="Cutoff">
        <multiple_params param="Reso" title="A"/>
        <params><multiple_params param="Osc_3" title="C"/></params></knob>)");
    // The style's second "B" wins in its own walk; the node's "A" replaces the style's.
    EXPECT_EQ(read.mParamIds, (std::vector<std::uint32_t>{11, 22, 23}));
    EXPECT_EQ(read.mParamNames, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(read.mParamId, 10u) << "the param attribute wins over the first list id";

    const SParameterAttribute untitledLast =
        Read(R"(<knob><multiple_params param="Reso" title="A"/><multiple_params param="Cutoff"/></knob>)");
    EXPECT_EQ(untitledLast.mParamIds, (std::vector<std::uint32_t>{11, 10}));
    EXPECT_EQ(untitledLast.mParamNames, (std::vector<std::string>{"A"}));
}

TEST_F(ParametersAttributesTest, MultipleParamsMistakesAreRefusedNamingTheComponent)
{
    struct Case
    {
        const char* xml;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<knob><multiple_params param="Reso" title="A"/><multiple_params param="Cutoff" title="A"/></knob>)",
              "Component knob : There are multiple_params nodes sharing the same title, this seems to be a typo."},
             {R"(<knob><multiple_params param="Reso"/><multiple_params param="Cutoff" title="A"/></knob>)",
              "Component knob : You cannot add multiple_params with a title after multiple_params without title."},
             {R"(<knob><multiple_params title="A"/></knob>)", "Attribute (param) required not defined"},
         })
        EXPECT_EQ(ErrorOf([&] { Read(c.xml); }), c.error) << c.xml;
}

TEST_F(ParametersAttributesTest, TooltipOptionsComeFromTheNodeOrItsStyle)
{
    AddStyle("quiet", R"(<predefined-style title="quiet" param-tooltip="0" param-tooltip-popup="true"/>)");
    const SParameterAttribute styled = Read(R"(<knob predefined-style="quiet" param-tooltip-desc="0"/>)");
    EXPECT_FALSE(styled.mShowTooltip);
    EXPECT_EQ(styled.mTooltipPopup, 1);
    EXPECT_FALSE(styled.mTooltipDescription);
    EXPECT_FALSE(Read(R"(<knob param-tooltip="true"/>)").mShowTooltip) << "a word is no number";
    EXPECT_EQ(Read(R"(<knob param-tooltip-popup="0"/>)").mTooltipPopup, 0);
}

// A widget of the binding, for reading its attributes.
class Bound : public SmartComponent, public IViewControlled
{
public:
    Bound(UiTest::ParamStore* store, const std::vector<std::uint32_t>& ids)
        : SmartComponent("bound"), IViewControlled(store, ids, this)
    {
    }
    void OnParamValueChanged(std::uint32_t id) override { mValueChanges.push_back(id); }
    std::vector<std::uint32_t> mValueChanges;
};

TEST_F(ParametersAttributesTest, RebindingKeepsThePreviousFirstParameterCurrent)
{
    UiTest::ParamStore store;
    Bound widget(&store, {21});
    SParameterAttribute attributes;
    attributes.mParamIds = {20, 21, 22};
    rapidxml::xml_node<>* node = Node(R"(<knob macro-param-id="Cutoff" param-tooltip-name="${KIND}" param-tooltip-color="#FF102030"/>)");
    IViewControlled::SetParamIdsFromAttributes(node, "knob", mShared, attributes, &widget, true);
    EXPECT_EQ(widget.GetNumEntries(), 3u);
    EXPECT_EQ(widget.GetCurrentIndex(), 1);
    EXPECT_EQ(widget.GetParameterController(-1)->mParamId, 21u);
    EXPECT_EQ(widget.mValueChanges.back(), 21u);
    ASSERT_NE(widget.GetMacroController(), nullptr);
    EXPECT_EQ(widget.GetMacroController()->mParamId, 10u);
    EXPECT_EQ(widget.GetTooltipName(-1), "Cutoff");
    EXPECT_EQ(widget.GetTooltipColour(), 0xFF102030u);
}

} // namespace
