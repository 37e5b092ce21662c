/*
 * Checks how control nodes in a UI description (loops, arrays, conditions, scopes and templates)
 * are expanded into the plain elements a builder would see. The fixture parses a text, runs
 * ProcessChildNodes on it and records the elements handed to the callback, with titles resolved at
 * that moment. Walks within one test share a context, so the tests also check that names defined
 * by a node are gone after it, or stay where that is the rule. Limits and malformed input are
 * checked by exact error text, and after several failures the include and template stacks are
 * checked too.
 */
#include "BuilderTestSupport.h"

#include "DeclarativeUI/Builder/XmlElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Testing::TestSetup;
using Strings = std::vector<std::string>;

// Walks a description the way the components step does and records, for every element handed
// over, its tag and its "title" with the constants then in force.
class ControlNodesTest : public ::testing::Test
{
protected:
    ControlNodesTest() { context.SetSyntaxVersion(2); }

    // An entry is the tag, followed by a space and the resolved title if there is one. The title
    // must be resolved inside the callback, because loop, scope and template names are defined
    // only while their body is walked. A filter limits the recorded elements to one tag; an empty
    // one lets them all through.
    Strings Walk(const std::string& description, std::string_view filter = {}, std::uint32_t flags = 0)
    {
        Strings visited;
        const rapidxml::xml_node<>* root = files.Parse(description);
        ProcessChildNodes(*root, context, filter, [&](const rapidxml::xml_node<>& element) {
            const rapidxml::xml_attribute<>* title = XmlElements::AttributeOf(&element, "title");
            visited.push_back(std::string(XmlElements::TagOf(element)) +
                              (title ? " " + context.ResolveConstants(XmlElements::ValueOf(*title)) : ""));
            if (onVisit)
                onVisit(element);
        }, flags);
        return visited;
    }

    // Entries recorded before the error are lost with the failed Walk, so this tells nothing about
    // how far it got.
    std::string WalkError(const std::string& description, std::string_view filter = {}, std::uint32_t flags = 0)
    {
        return ErrorOf([&] { Walk(description, filter, flags); });
    }

    DescriptionFiles files;
    SShared context{TestSetup()};
    // Optional extra check, run after the element has been recorded and while its constants are
    // still in force. Tests that look up a variable here with at() set it back to null before
    // walks that do not define that variable, since the lookup would throw.
    std::function<void(const rapidxml::xml_node<>&)> onVisit;
};

TEST_F(ControlNodesTest, LoopsGiveTheirElementsInOrderAndLeaveNothingBehind)
{
    std::vector<double> mirrored;
    onVisit = [&](const rapidxml::xml_node<>&) { mirrored.push_back(context.mVariables.at("I")); };
    // The flag makes the loop value available as a number in mVariables as well as text in
    // mConstants; both copies must be removed when the loop ends.
    EXPECT_EQ(Walk(R"(<components><for src="I" from="1" to="3"><knob title="Knob_${I}"/></for></components>)", {},
                   kMirrorNumericValues),
              (Strings{"knob Knob_1", "knob Knob_2", "knob Knob_3"}));
    EXPECT_EQ(mirrored, (std::vector<double>{1, 2, 3}));
    onVisit = nullptr;
    EXPECT_FALSE(context.mConstants.contains("I"));
    EXPECT_EQ(context.mVariables.count("I"), 0u);

    // Several src of one loop advance together and are not nested: the values 0 and 50 pair up
    // with Cutoff and Reso, giving two elements rather than four.
    EXPECT_EQ(Walk(R"(<c><for src="NAME" in="Cutoff,Reso" src2="X" from2="0" to2="50" inc2="50">
                        <knob title="${NAME}/${X}"/></for></c>)"),
              (Strings{"knob Cutoff/0", "knob Reso/50"}));
    EXPECT_FALSE(context.mConstants.contains("NAME"));
    EXPECT_FALSE(context.mConstants.contains("X"));
}

TEST_F(ControlNodesTest, LoopRangesTable)
{
    // The direction follows from the two ends, so inc stays positive when counting down. With
    // inclusive off the end value is dropped, which leaves nothing for 2 to 2. Letters keep the
    // case of from, so "a" to "C" gives a, b, c. Empty items of a list are skipped, and the index
    // counts from 1. The steps of 256 and more guard against wrapping: 'a' plus 256 held in 8 bits
    // would be 'a' again. From Z, 13 down is M, and 13 further lies below A.
    const struct
    {
        const char* attributes;
        Strings values;
    } cases[] = {
        {R"(from="1" to="4")", {"1", "2", "3", "4"}},
        {R"(from="1" to="4" inclusive="0")", {"1", "2", "3"}},
        {R"(from="4" to="1" inclusive="false")", {"4", "3", "2"}},
        {R"(from="3" to="1")", {"3", "2", "1"}},
        {R"(from="a" to="d" inclusive="0")", {"a", "b", "c"}},
        {R"(from="a" to="C")", {"a", "b", "c"}},
        {R"(from="2" to="2" inclusive="0")", {}},
        {R"(from="2" to="2")", {"2"}},
        {R"(in="x,,y")", {"x", "y"}},
        {R"(index="N" in="p,q")", {"p1", "q2"}},
        // Steps that jump over the end stop once past it instead of running for ever.
        {R"(from="1" to="4" inc="2")", {"1", "3"}},
        {R"(from="1" to="4" inc="2" inclusive="0")", {"1", "3"}},
        {R"(from="10" to="1" inc="4")", {"10", "6", "2"}},
        {R"(from="a" to="z" inc="10")", {"a", "k", "u"}},
        {R"(from="a" to="z" inc="300")", {"a"}},
        {R"(from="a" to="z" inc="256")", {"a"}},
        {R"(from="z" to="a" inc="2147483647")", {"z"}},
        {R"(from="Z" to="A" inc="13")", {"Z", "M"}},
        // No value: no iteration.
        {R"(in="")", {}},
        {R"(in=",,")", {}},
    };
    for (const auto& c : cases)
    {
        // N exists only in rows with an index attribute, so the title mentions it only there.
        const std::string title = std::string(c.attributes).find("index") != std::string::npos ? "${V}${N}" : "${V}";
        const Strings visited =
            Walk(std::string(R"(<c><for src="V" )") + c.attributes + "><k title=\"" + title + "\"/></for></c>");
        Strings values;
        // Drops the tag and the space, "k ", and keeps the value; this relies on the one-letter
        // tag used above.
        for (const std::string& entry : visited)
            values.push_back(entry.substr(2));
        EXPECT_EQ(values, c.values) << c.attributes;
        EXPECT_FALSE(context.mConstants.contains("V")) << c.attributes;
        EXPECT_FALSE(context.mConstants.contains("N")) << c.attributes;
    }
}

TEST_F(ControlNodesTest, LoopsThatCannotEndOrAreMalformedAreRefused)
{
    // A loop's title, when given, is part of the message, as in "rows". A step below 1 is refused
    // even when counting down. Ends are evaluated as expressions before their range is checked:
    // 1000000*1000000 gives 1000000000000. From 1 to 200000 makes 200000 rounds, over the limit of
    // 100000. Sources of one loop must give equally many values, here 2 against 3.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<for title="rows" src="V" from="1" to="4" inc="0">)", "<for> rows: inc of V must be at least 1 (0)"},
        {R"(<for src="V" from="4" to="1" inc="-1">)", "<for>: inc of V must be at least 1 (-1)"},
        {R"(<for src="V" src2="W" from2="1" to2="3" inc2="0" from="1" to="3">)",
         "<for>: inc2 of W must be at least 1 (0)"},
        {R"(<for>)", "<for>: requires at least one src."},
        {R"(<for src="V" from="0" to="1000000*1000000">)", "<for>: to out of range: 1000000000000.000000"},
        {R"(<for src="V" from="1" to="200000">)", "<for>: V would run 200000 times (at most 100000)"},
        {R"(<for src="V" from="1">)", "<for>: src needs 'from' and 'to', or 'in'."},
        {R"(<for src="V" in="a" from="1" to="2">)", "<for>: src can't have both 'in' and 'from'/'to' for the same src."},
        {R"(<for src="V" in="a,b,c" src2="W" in2="1,2">)",
         "<for>: All src must have the same number of values (2 values for W conflicts with 3 for previous srcs."},
    };
    // The rows hold just the opening tag; the body and closing tag are added here.
    for (const auto& [element, error] : cases)
        EXPECT_EQ(WalkError(std::string("<c>") + element + "<k/></for></c>"), error) << element;
}

TEST_F(ControlNodesTest, ArraysGiveOneCopyPerValueAndKeepTheLastAlias)
{
    // A replace node needs its constant to be declared beforehand, even if empty; the faults table
    // below shows the refusal.
    context.mConstants["IDX"] = "";
    EXPECT_EQ(Walk(R"(<components><array><replace src="IDX" from="A" to="D"/><knob title="k${IDX}"/></array></components>)"),
              (Strings{"knob kA", "knob kB", "knob kC", "knob kD"}));
    // Unlike a for loop, which removes its name, a replace leaves the constant at the value of the
    // last copy.
    EXPECT_EQ(context.mConstants.at("IDX"), "D");

    context.mConstants["V"] = "";
    context.mConstants["W"] = "";
    // V runs down from 5 to 3. W has no end of its own and takes its length from V: the copies get
    // 8, 9 and 10, so from2 belongs to the last copy, where V is 3.
    EXPECT_EQ(Walk(R"(<c><array><replace src="V" from="5" to="3" src2="W" from2="10"/><k title="${V}-${W}"/></array></c>)"),
              (Strings{"k 5-8", "k 4-9", "k 3-10"}));
}

TEST_F(ControlNodesTest, GroupsAndItemsCopyInOrder)
{
    context.mConstants["V"] = "";
    context.mConstants["N"] = "";
    // The items are run through for each value of the replace around them: V=1 with first and
    // second, then V=2 with both. The second group has no replace and is copied once.
    const std::string array = R"(<c><array>
        <group><replace src="V" from="1" to="2"><item src="N" dest="first"/><item src="N" dest="second"/></replace>
               <k title="${V}${N}"/></group>
        <group title="g2"><k title="last"/></group></array></c>)";
    EXPECT_EQ(Walk(array, "k"), (Strings{"k 1first", "k 1second", "k 2first", "k 2second", "k last"}));
    // Without a filter the groups themselves come first, as children of the array's own copy.
    const Strings all = Walk(array);
    // Seven entries are the two groups and the five k elements. The assertion stops the test here
    // on a wrong count, before the entries are indexed.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], "group");
    EXPECT_EQ(all[1], "group g2");
}

TEST_F(ControlNodesTest, ArrayFaultsAreRefusedWithTheirTexts)
{
    context.mConstants["V"] = "";
    context.mConstants["W"] = "";
    // Mixing for and replace is refused in either order. In the letters row V makes three copies,
    // x to z, so W starting at y would need a letter after z for the third. From 0 to 1000000
    // would be 1000001 copies, over the limit of 100000.
    const std::pair<const char*, std::string> cases[] = {
        {R"(<c><replace src="V" from="1" to="2"/><for src="I" from="1" to="2"/></c>)",
         "Can't mix <for> and <replace> inside the same node"},
        {R"(<c><for src="I" from="1" to="2"/><replace src="V" from="1" to="2"/></c>)",
         "Can't mix <for> and <replace> inside the same node"},
        {R"(<c><array><group/><knob/></array></c>)",
         "Group failed in array: as soon as there is a group, we cant have different children - move it to a group "
         "wihtout replace"},
        {R"(<c><array><replace src="V" from="x" to="z" src2="W" from2="y"/></array></c>)",
         "Can't use letters in array node because it would go after Z."},
        {R"(<c><array><replace src="V" from="0" to="1000000"/></array></c>)",
         "<replace> V would make more than 100000 copies"},
        {R"(<c><array><replace src="V" from="-10000000000" to="0"/></array></c>)",
         "<replace>: from out of range: -10000000000.000000"},
        {R"(<c><array><replace src="UNDECLARED" from="1" to="2"/><k/></array></c>)",
         "Constant UNDECLARED has not been defined in string constants"},
    };
    for (const auto& [description, error] : cases)
        EXPECT_EQ(WalkError(description), error) << description;
    // With kRefuseArrays even an empty array is an error, not a node that gives nothing.
    EXPECT_EQ(WalkError(R"(<c><array/></c>)", {}, kRefuseArrays),
              "<array> and <replace> nodes are not supported in this context. Use <for> instead.");
    // An array without a replace gives its children once.
    EXPECT_EQ(Walk(R"(<c><array><knob title="a"/></array></c>)"), (Strings{"knob a"}));
}

TEST_F(ControlNodesTest, ConditionsScopesAndFiltersTable)
{
    context.mVariables["PW"] = 300;
    // The constant is cut to its whole part before the test. By default that part must be 1, so
    // 1.5 passes and 2 does not. With positive_or_negative, 2 passes, while 0.9 counts as 0 and
    // fails.
    const struct
    {
        double mode;
        bool positiveOrNegative;
        bool walked;
    } conditions[] = {{1, false, true}, {2, false, false}, {0.9, true, false}, {2, true, true}, {1.5, false, true}};
    for (const auto& c : conditions)
    {
        context.mVariables["MODE"] = c.mode;
        const std::string element = std::string(R"(<c><if constant="MODE")") +
                                    (c.positiveOrNegative ? R"( positive_or_negative="1")" : "") +
                                    "><k/></if></c>";
        EXPECT_EQ(Walk(element).size(), c.walked ? 1u : 0u) << element;
    }

    std::vector<double> halves;
    onVisit = [&](const rapidxml::xml_node<>&) { halves.push_back(context.mVariables.at("HALF")); };
    // A scope with a double defines the name twice, as the text "150" for titles and as the number
    // 150 for expressions, and removes both at its end.
    EXPECT_EQ(Walk(R"(<c><with src="HALF" double="PW/2"><k title="${HALF}"/></with></c>)"), (Strings{"k 150"}));
    EXPECT_EQ(halves, (std::vector<double>{150}));
    EXPECT_FALSE(context.mConstants.contains("HALF"));
    EXPECT_EQ(context.mVariables.count("HALF"), 0u);
    onVisit = nullptr;

    // A scope does not hide a constant that already exists; it refuses the name.
    context.mConstants["TAKEN"] = "x";
    EXPECT_EQ(WalkError(R"(<c><with src="TAKEN" string="y"><k/></with></c>)"), "String constant TAKEN already exists !");
    EXPECT_EQ(WalkError(R"(<c><with src="A" string="y" double="1"/></c>)"), "<with>: src can't have both string and double.");
    EXPECT_EQ(WalkError(R"(<c><with src="A"/></c>)"), "<with>: src needs string or double or color.");

    // Control nodes are expanded whatever the filter; messages and attributes never reach the callback.
    EXPECT_EQ(Walk(R"(<c><knob/><for src="I" from="1" to="2"><controller title="c${I}"/><knob/></for>
                      <message title="m" text="t"/><attribute name="a"/></c>)",
                   "controller"),
              (Strings{"controller c1", "controller c2"}));
}

TEST_F(ControlNodesTest, TemplatesDefineTheirArgumentsAroundTheirBody)
{
    // T has no default and must be given by the user of the template. The template small takes
    // over knob's body and arguments and changes W's default to 5. The loop template may be
    // defined although it uses itself; the error comes when it is expanded.
    const rapidxml::xml_node<>* templates = files.Parse(R"(<templates>
        <template id="knob"><attribute type="string" name="T"/><attribute type="double" name="W" default="10"/>
                            <attribute type="index" name="I" default="2.7"/>
                            <k title="${T}:${I}"/></template>
        <template id="small:knob" W="5"/>
        <template id="pair"><attribute type="string" name="T"/><template:knob T="in_${T}"/><k title="${T}"/></template>
        <template id="loop"><template:loop/></template>
        </templates>)");
    ParseTemplates(*templates, context, files);

    std::vector<double> widths;
    onVisit = [&](const rapidxml::xml_node<>&) { widths.push_back(context.mVariables.at("W")); };
    // An index argument is cut towards zero: the default 2.7 becomes 2 and -2.7 becomes -2.
    EXPECT_EQ(Walk(R"(<c><template:knob T="a"/><template:small T="b" I="-2.7"/></c>)"), (Strings{"k a:2", "k b:-2"}));
    EXPECT_EQ(widths, (std::vector<double>{10, 5}));
    onVisit = nullptr;
    EXPECT_FALSE(context.mConstants.contains("T"));
    EXPECT_EQ(context.mVariables.count("W"), 0u);
    EXPECT_FALSE(context.mExpandingTemplate);

    // A nested use hides the outer argument of the same name and gives it back.
    EXPECT_EQ(Walk(R"(<c><template:pair T="out"/></c>)"), (Strings{"k in_out:2", "k out"}));

    EXPECT_EQ(WalkError(R"(<c><template:loop/></c>)"), "template:loop uses itself");
    // Must be empty after the failure, or a later use of the template would be taken for a nested
    // one.
    EXPECT_TRUE(context.mTemplateStack.empty());
    EXPECT_EQ(WalkError(R"(<c><template:none/></c>)"),
              "template: invalid id: 'none' not found in the component template map");
    // Hiding applies to arguments of an enclosing template; a variable set outside templates is a
    // conflict and is refused.
    context.mVariables["W"] = 1;
    EXPECT_EQ(WalkError(R"(<c><template:knob T="a"/></c>)"),
              "template:: attribute W is already defined in the map, probably declared twice in the definition node");
    // W is still set from the step above, so this message also shows that T is dealt with before
    // W.
    EXPECT_EQ(WalkError(R"(<c><template:knob T=""/></c>)"), "template:: attribute has no value");
}

TEST_F(ControlNodesTest, TemplateFilesThatIncludeThemselvesAreRefused)
{
    files.Add("a.xml", R"(<root><templates><template-xml-file filename="b.xml"/></templates></root>)");
    files.Add("b.xml", R"(<root><templates><template id="t"/><template-xml-file filename="a.xml"/></templates></root>)");
    // ParseTemplates gets the content of a.xml directly, so the test itself has to enter the file
    // on the include stack; that makes the include of a.xml in b.xml the first repeat.
    const SShared::IncludeScope root(context, "a.xml");
    EXPECT_EQ(ErrorOf([&] { ParseTemplates(*files.LoadDescriptionFile("a.xml")->first_node(), context, files); }),
              "Description file a.xml includes itself");
    // The entry for b.xml was taken off while the error passed through; a.xml stays because root
    // is still in scope.
    EXPECT_EQ(context.mIncludeStack, (Strings{"a.xml"}));

    // The same file named another way is still the same file.
    files.Add("self.xml", R"(<root><templates><template-xml-file filename="./self.xml"/></templates></root>)");
    EXPECT_EQ(ErrorOf([&] {
                  ParseTemplates(*files.Parse(R"(<templates><template-xml-file filename="self.xml"/></templates>)"),
                                 context, files);
              }),
              "Description file self.xml includes itself");

    // A long chain without a cycle stops at the depth limit.
    for (int i = 0; i < 100; ++i)
        files.Add("f" + std::to_string(i) + ".xml", "<root><templates><template-xml-file filename=\"f" +
                                                        std::to_string(i + 1) + ".xml\"/></templates></root>");
    const std::string error = ErrorOf([&] {
        ParseTemplates(*files.Parse(R"(<templates><template-xml-file filename="f0.xml"/></templates>)"), context, files);
    });
    // The scope opened at the top still counts as one level: a.xml and f0 to f62 make 64 files, so
    // f63 is the first one too many.
    EXPECT_NE(error.find("f63.xml is included more than 64 files deep"), std::string::npos) << error;
}

} // namespace

#include "LogTestSupport.h"

namespace {

// The message node itself is not handed to the callback in either case, so the walk gives just k
// whether or not the line is logged.
TEST_F(ControlNodesTest, MessageNodesLogOnlyWhenTheGuiCategoryIsOn)
{
    context.mVariables["PW"] = 300;
    const std::string description = R"(<c><message title="dbg" text="PW" eval="1"/><k/></c>)";
    {
        // The recorder is declared before the logging object that points to it, so it is destroyed
        // after it. The block ends the first pair before the second one is set up.
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"gui", CLog::Notice}}, &recorder);
        EXPECT_EQ(Walk(description), (Strings{"k"}));
        ASSERT_EQ(recorder.lines.size(), 1u);
        // With eval on, the text is logged as written and then as evaluated: PW gives 300.
        EXPECT_NE(recorder.lines[0].find("[XML][DEBUG] Message node dbg: PW. Evaluated to: 300"), std::string::npos)
            << recorder.lines[0];
    }
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"gui", CLog::Error}}, &recorder);
    EXPECT_EQ(Walk(description), (Strings{"k"}));
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(ControlNodesTest, PlainSchemeLoopsSubstituteNamesAndRefuseContainedOnes)
{
    context.SetSyntaxVersion(1);
    context.mConstants["PRODUCT_NAME"] = "Tarsel3";
    EXPECT_EQ(Walk(R"(<c><for src="I" from="1" to="3"><knob title="Knob_I"/></for></c>)"),
              (Strings{"knob Knob_1", "knob Knob_2", "knob Knob_3"}));
    EXPECT_FALSE(context.mConstants.contains("I"));
    EXPECT_EQ(WalkError(R"(<c><for src="NAME" in="a,b"><k/></for></c>)"),
              "Conflict in constant names (one is a substring of the other): NAME vs PRODUCT_NAME ");
}

} // namespace

namespace {

TEST_F(ControlNodesTest, TemplatesNestedWithoutEndAreRefused)
{
    // Builds a chain of 71 templates, t0 to t70, in which each one but the last uses the next. A
    // template may mention one defined later, as the name is looked up on expansion.
    std::string templates = "<templates>";
    for (int i = 0; i < 70; ++i)
        templates += "<template id=\"t" + std::to_string(i) + "\"><template:t" + std::to_string(i + 1) +
                     "/></template>";
    templates += "<template id=\"t70\"><k/></template></templates>";
    ParseTemplates(*files.Parse(templates), context, files);
    // With t0 to t63 open, 64 templates are nested, and t64 would be the 65th.
    EXPECT_EQ(WalkError("<c><template:t0/></c>"), "template:t64 is nested more than 64 templates deep");
    EXPECT_TRUE(context.mTemplateStack.empty());
    EXPECT_FALSE(context.mExpandingTemplate);
    // From t10 to t70 are 61 levels, within the limit; that the walk succeeds also shows the
    // context is usable after the failure.
    EXPECT_EQ(Walk("<c><template:t10/></c>"), (Strings{"k"}));
}

} // namespace

namespace {

TEST_F(ControlNodesTest, TemplateDefinitionsTable)
{
    // Inheriting, unlike using a template in a body, needs the base to be defined earlier in the
    // text, so late:base fails although base follows. A derived template may change defaults but
    // may not bring nodes of its own.
    const std::pair<const char*, const char*> failures[] = {
        {R"(<template id="t"><attribute type="int" name="A"/></template>)",
         "<attribute>: type int is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<template id="t"><attribute type="string" name="predefined-style"/></template>)",
         "Template: attribute name 'predefined-style' is not allowed."},
        {R"(<template id="late:base"/><template id="base"/>)",
         "template: trying to inherit from undefined template \"base\""},
        {R"(<template id="base"/><template id="derived:base"><k/></template>)",
         "Template: defining extra XML nodes is not supported when inheriting from a base template."},
        {R"(<other/>)", "templates can only have template children"},
        {R"(<template/>)", "Attribute (id) required not defined"},
        {R"(<template id="t"><attribute name="A"/></template>)", "Attribute (type) required not defined"},
    };
    for (const auto& [definitions, error] : failures)
    {
        // A new context per row keeps the ids t and base of one row from counting as already
        // defined in the next.
        SShared fresh(TestSetup());
        fresh.SetSyntaxVersion(2);
        EXPECT_EQ(ErrorOf([&] {
                      ParseTemplates(*files.Parse(std::string("<templates>") + definitions + "</templates>"), fresh,
                                     files);
                  }),
                  error)
            << definitions;
    }

    // The first definition of an id stays; an inherited one shares its base's body and changes
    // only defaults.
    ParseTemplates(*files.Parse(R"(<templates>
        <template id="t"><attribute type="double" name="W" default="1"/><k title="first"/></template>
        <template id="t"><k title="second"/></template>
        <template id="wide:t" W="9" unknown="1"/></templates>)"),
                   context, files);
    // Three definitions give two entries, as the second t is dropped without an error. The
    // attribute "unknown" on wide, which t does not declare, is not refused either.
    ASSERT_EQ(context.mComponentTemplates.size(), 2u);
    EXPECT_EQ(context.mComponentTemplates.at("wide").mNode, context.mComponentTemplates.at("t").mNode);
    EXPECT_EQ(context.mComponentTemplates.at("wide").mAttributes.at(0).mDefault, "9");
    // The arguments are held per template, so the new default of wide must not reach back into t.
    EXPECT_EQ(context.mComponentTemplates.at("t").mAttributes.at(0).mDefault, "1");
    EXPECT_EQ(Walk("<c><template:t/><template:wide/></c>"), (Strings{"k first", "k first"}));
}

} // namespace
