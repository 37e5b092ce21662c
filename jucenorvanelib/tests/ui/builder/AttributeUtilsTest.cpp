#include "BuilderTestSupport.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "Description/LoopVariables.h"
#include "DeclarativeUI/SmartComponent.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Testing::TestSetup;
using Element = rapidxml::xml_node<>;

// A context that knows no names (readers outside the interface builder).
struct ConstantsOnly : BasicShared
{
    Signals* GetSignals(std::string_view) override { return nullptr; }
    Slots* GetSlots(std::string_view) override { return nullptr; }
};

std::string ValueOrNone(const rapidxml::xml_attribute<>* attribute)
{
    return attribute ? std::string(attribute->value(), attribute->value_size()) : "(none)";
}

class AttributeUtilsTest : public UiTest::UiFixture
{
protected:
    AttributeUtilsTest() { context.SetSyntaxVersion(2); }

    DescriptionFiles files;
    SShared context{TestSetup()};
};

TEST_F(AttributeUtilsTest, TheElementWinsOverItsStyleAndNothingIsMerged)
{
    const Element* own = files.Parse(R"(<k w="10" hover-color="1"/>)");
    const Element* bare = files.Parse(R"(<k/>)");
    const Element* style = files.Parse(R"(<s w="20" h="5" hover-active-color="2"/>)");

    EXPECT_EQ(ValueOrNone(XMLUtils::FindAttributeOrStyle("w", own, style)), "10");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindAttributeOrStyle("w", bare, style)), "20");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindAttributeOrStyle("x", own, style)), "(none)");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindAttributeOrStyle("", bare, style)), "20");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindAttributeOrStyle("", own, style)), "10");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindPrefixedAttribute("color", "hover-", own, style)), "1");
    EXPECT_EQ(ValueOrNone(XMLUtils::FindPrefixedAttribute("active-color", "hover-", own, style)), "2");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::FindAttributeOrStyle("w", nullptr, style); }),
              "Node null when accessing to attribute w");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::FindPrefixedAttribute("color", "hover-", nullptr, style); }),
              "Node null when accessing to attribute hover-color");

    EXPECT_TRUE(XMLUtils::HasAttributeWithPrefix("hover-", bare, style));
    EXPECT_TRUE(XMLUtils::HasAttributeWithPrefix("hover-", nullptr, style));
    EXPECT_FALSE(XMLUtils::HasAttributeWithPrefix("disable-", own, style));

    context.mConstants["C"] = "red";
    const Element* referring = files.Parse(R"(<k hover-color="${C}"/>)");
    EXPECT_EQ(XMLUtils::GetPrefixedAttributeString(context, "color", "hover-", referring, nullptr, "${none}"), "red");
    EXPECT_EQ(XMLUtils::GetPrefixedAttributeString(context, "color", "disable-", referring, nullptr, "${none}"),
              "${none}");
    EXPECT_EQ(XMLUtils::GetAttributeOrDefault("hover-color", referring, nullptr, "d"), "${C}");
    EXPECT_EQ(XMLUtils::GetAttributeOrDefault("h", bare, style, "d"), "5");
}

TEST_F(AttributeUtilsTest, NumbersBooleansAndExpressions)
{
    context.mVariables["PW"] = 300;
    context.mConstants["WIDTH"] = "PW";
    context.mConstants["ON"] = "1";
    const Element* element = files.Parse(R"(<k w="100" big="100.5" e="2*3" b1="true" b2="0" b3="${ON}" b4="maybe"/>)");

    EXPECT_EQ(XMLUtils::EvaluateExpression(context, "${WIDTH}/2"), 150.0);
    EXPECT_EQ(XMLUtils::FindAttributeValue("e", element, nullptr), 6.0);
    EXPECT_FALSE(XMLUtils::FindAttributeValue("none", element, nullptr).has_value());
    EXPECT_EQ(XMLUtils::GetAttributeValue<double>("w", element, nullptr, context.mVariables, 0.0, 100.0), 100.0);
    EXPECT_EQ(XMLUtils::GetAttributeValue<double>("none", element, nullptr, context.mVariables, 500.0, 100.0), 500.0);
    EXPECT_EQ(ErrorOf([&] {
                  XMLUtils::GetAttributeValue<double>("big", element, nullptr, context.mVariables, 0.0, 100.0);
              }),
              "attribute big too big: 100.500000 (max 100.000000)");

    const std::pair<const char*, bool> booleans[] = {{"b1", true}, {"b2", false}, {"b3", true}};
    for (const auto& [name, expected] : booleans)
        EXPECT_EQ(XMLUtils::GetBoolAttributeWithConstants(element->first_attribute(name), "k", context.mVariables,
                                                          context.mConstants, true),
                  expected)
            << name;
    EXPECT_EQ(ErrorOf([&] {
                  XMLUtils::GetBoolAttributeWithConstants(nullptr, "k", context.mVariables, context.mConstants, true);
              }),
              "Attribute empty for node k");
    EXPECT_NE(ErrorOf([&] {
                  XMLUtils::GetBoolAttributeWithConstants(element->first_attribute("b4"), "k", context.mVariables,
                                                          context.mConstants, true);
              }),
              "(no error)");
    EXPECT_TRUE(XMLUtils::GetBoolAttributeValue("none", element, nullptr, true, context.mVariables));
    EXPECT_FALSE(XMLUtils::GetBoolAttributeValue("b2", element, nullptr, true, context.mVariables));
}

TEST_F(AttributeUtilsTest, ConnectorAttributesTable)
{
    SmartComponent button("Btn");
    context.mComponents["Btn"] = &button;
    const struct
    {
        const char* element;
        std::string error;
        bool source;
    } cases[] = {
        {R"(<connect/>)", "(no error)", false},
        {R"(<connect signal="Click" src=""/>)", "connect: can't have attribute signal without attribute src.", false},
        {R"(<connect src="Btn"/>)", "connect: can't have attribute src without attribute signal.", false},
        {R"(<connect signal="Click" src="Btn"/>)", "(no error)", true},
        {R"(<connect signal="Click" src="Nobody"/>)", "'Nobody' not found in components and actions.", false},
    };
    for (const auto& c : cases)
    {
        std::string signal, source;
        Signals* found = nullptr;
        EXPECT_EQ(ErrorOf([&] { found = XMLUtils::GetConnectorSource(context, *files.Parse(c.element), signal, source); }),
                  c.error)
            << c.element;
        EXPECT_EQ(found, c.source ? static_cast<Signals*>(&button) : nullptr) << c.element;
    }
    std::string slot, destination;
    EXPECT_EQ(XMLUtils::GetConnectorDestination(context, *files.Parse(R"(<c dest="Btn" slot="SetVisible"/>)"), slot,
                                                destination),
              static_cast<Slots*>(&button));
    EXPECT_EQ(slot, "SetVisible");
    EXPECT_EQ(ErrorOf([&] {
                  XMLUtils::GetConnectorDestination(context, *files.Parse(R"(<c dest="Btn"/>)"), slot, destination);
              }),
              "c: can't have attribute dest without attribute slot.");

    ConstantsOnly outside;
    EXPECT_EQ(ErrorOf([&] {
                  XMLUtils::GetConnectorSource(outside, *files.Parse(R"(<connect signal="S" src="X"/>)"), slot,
                                               destination);
              }),
              "connect: Connector src (X) not found on component or listener");
}

TEST_F(AttributeUtilsTest, SearchesAndNumericAliases)
{
    context.mConstants["N"] = "2";
    const Element* tree = files.Parse(R"(<root title="r"><a title="x:style"><b title="k${N}"/></a><b title="k2"/></root>)");
    const Element* found = XMLUtils::FindElementByTitle(tree, "k2", context);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found->parent()->name()), "a");
    EXPECT_EQ(std::string(XMLUtils::FindElementByTitle(tree, "x", context)->name()), "a");
    EXPECT_EQ(XMLUtils::FindElementByTitle(tree, "none", context), nullptr);
    EXPECT_EQ(XMLUtils::FindElementsByTag(tree, "b").size(), 2u);
    EXPECT_EQ(XMLUtils::FindElementsByTag(tree, "root").size(), 1u);

    context.mConstants["A"] = "";
    context.mConstants["B"] = "";
    std::vector<std::string> seen;
    XMLUtils::ForEachArrayCopy(*files.Parse(R"(<array><replace from="1" to="1">
                                    <item src="A" dest="12abc" src2="B" dest2="7"/></replace><k/><l/></array>)"),
                               context, "k", [&](const Element& e) { seen.push_back(e.name()); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"k"}));
    EXPECT_EQ(context.mConstants.at("A"), "12abc");
    EXPECT_EQ(context.mVariables.count("A"), 0u);
    EXPECT_EQ(context.mVariables.at("B"), 7.0);
}

// The constants a <with> scope or a loop step brings in: every kind enters its store (a double
// also as the text of its integer part), leaves it again, and a name already taken is refused.
TEST_F(AttributeUtilsTest, LoopConstantsEnterAndLeaveTheirStoresAndRefuseTakenNames)
{
    LoopContext scope;
    scope.mStrings = {{"LABEL", "Cutoff"}};
    scope.mDoubles = {{"HALF", -7.75}};
    scope.mColours = {{"TINT", juce::Colour(0xFF102030)}};
    XMLUtils::SetLoopConstants(scope, context);
    EXPECT_EQ(context.mConstants.at("LABEL"), "Cutoff");
    EXPECT_EQ(context.mVariables.at("HALF"), -7.75);
    EXPECT_EQ(context.mConstants.at("HALF"), "-7");
    EXPECT_EQ(context.mColourConstants.at("TINT"), juce::Colour(0xFF102030));
    XMLUtils::RemoveLoopConstants(scope, context);
    EXPECT_FALSE(context.mConstants.contains("LABEL"));
    EXPECT_FALSE(context.mConstants.contains("HALF"));
    EXPECT_EQ(context.mVariables.count("HALF"), 0u);
    EXPECT_EQ(context.mColourConstants.count("TINT"), 0u);
    EXPECT_EQ(ErrorOf([&] { XMLUtils::RemoveLoopConstants(scope, context); }), "(no error)");

    context.mConstants["S"] = "x";
    context.mVariables["D"] = 1;
    context.mColourConstants["C"] = juce::Colours::red;
    const std::pair<LoopContext, std::string> taken[] = {
        {{{{"S", "y"}}, {}, {}}, "String constant S already exists !"},
        {{{}, {{"D", 2.0}}, {}}, "Double constant Dalready exists !"},
        {{{}, {}, {{"C", juce::Colours::blue}}}, "Color constant C already exists !"},
    };
    for (const auto& [names, error] : taken)
        EXPECT_EQ(ErrorOf([&] { XMLUtils::SetLoopConstants(names, context); }), error);

    // A loop variable's first step adds its constants the same way.
    LoopVariable variable;
    variable.mName = "S";
    variable.mFirst = "1";
    variable.mEnd = "3";
    variable.mNumeric = true;
    EXPECT_EQ(ErrorOf([&] { XMLUtils::AdvanceLoopVariable(variable, context, true); }),
              "String constant S already exists !");
}

// Mirrored numeric values: the first value of a list is read as a double, the later ones as
// integers; the last step takes the variable and its constant away.
TEST_F(AttributeUtilsTest, MirroredValueListsReadTheFirstValueAsADouble)
{
    LoopVariable variable;
    variable.mName = "V";
    variable.mNumeric = true;
    variable.mValues = {"1.5", "2.5"};
    variable.mHasValueList = true;
    std::vector<std::pair<std::string, double>> steps;
    while (XMLUtils::AdvanceLoopVariable(variable, context, true))
        steps.emplace_back(context.mConstants.at("V"), context.mVariables.at("V"));
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, double>>{{"1.5", 1.5}, {"2.5", 2.0}}));
    EXPECT_FALSE(context.mConstants.contains("V"));
    EXPECT_EQ(context.mVariables.count("V"), 0u);
}

} // namespace

#include "DeclarativeUI/Builder/ElementDefinition.h"

namespace {

TEST_F(AttributeUtilsTest, ElementDefinitionsAreFoundInLoopsAndIncludedFiles)
{
    files.Add("gui/main.xml", R"(<rootnode><constants/><components>
        <k title="plain"/>
        <for src="I" from="1" to="3"><k title="knob_${I}"/></for>
        <xmlfile_component filename="part.xml"/><xmlfile_component/>
        </components></rootnode>)");
    files.Add("gui/part.xml", R"(<rootnode><components><k title="inside:style"/></components></rootnode>)");

    const struct
    {
        const char* title;
        FindElementOptions options;
        std::string file;
        std::map<std::string, std::string> loop;
    } cases[] = {
        {"plain", {}, "main.xml", {}},
        {"knob_2", {}, "main.xml", {{"I", "2"}}},
        {"inside", {}, "", {}},
        {"inside", {false, true}, "part.xml", {}},
        {"plain", {true, true}, "", {}},
        {"none", {false, true}, "", {}},
    };
    for (const auto& c : cases)
    {
        const ElementDefinition found =
            FindElementDefinition("gui/", "main.xml", c.title, "components", files, context, c.options);
        EXPECT_EQ(found.mFileName, c.file) << c.title;
        EXPECT_EQ(found.mElement != nullptr, !c.file.empty()) << c.title;
        EXPECT_EQ(found.mLoopConstants, c.loop) << c.title;
        EXPECT_FALSE(context.mConstants.contains("I")) << c.title;
    }
    EXPECT_EQ(FindElementDefinition("gui/", "absent.xml", "plain", "", files, context).mElement, nullptr);
}

} // namespace
