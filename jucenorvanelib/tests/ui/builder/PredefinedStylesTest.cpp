/*
 * Checks how a section of predefined styles becomes named entries in the shared context, and how
 * those entries are looked up and removed. The fixture wires one reader to one context, a set of
 * test description files and hooks that record what the reader asks for. A test parses XML text,
 * hands the node to the reader, then compares the merged attributes, the names left in the context
 * or the exact error text. State lasts for a whole test, so a second build sees the styles of the
 * first unless they were cleaned.
 */
#include "BuilderTestSupport.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/PredefinedStyles.h"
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

// Flattens an element to "name=value" strings in document order, so a comparison checks the order
// of attributes as well as their values. The lengths are passed along because rapidxml strings
// need not end in a zero.
Strings AttributesOf(const rapidxml::xml_node<>* element)
{
    Strings attributes;
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a; a = a->next_attribute())
        attributes.push_back(std::string(a->name(), a->name_size()) + "=" + std::string(a->value(), a->value_size()));
    return attributes;
}

// One element parsed into the test's documents.
struct XmlSnippetLike
{
    // Only a pointer is kept: a rapidxml node lives in its document's pool, so the files must
    // outlive this object.
    XmlSnippetLike(DescriptionFiles& files, std::string text) : node(files.Parse(std::move(text))) {}
    const rapidxml::xml_node<>* node;
};

class PredefinedStylesTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the reader already holds the context when the version
    // is set. The fresh contexts of the fault test do not get this call.
    PredefinedStylesTest() { context.SetSyntaxVersion(2); }

    // The lambdas capture the fixture, so the hooks are valid only during its life. The fault test
    // passes the same hooks to its own readers, which then share this record and file name.
    PredefinedStyles::Hooks MakeHooks()
    {
        PredefinedStyles::Hooks hooks;
        hooks.mLoader = &files;
        hooks.mReadConstants = [this](const rapidxml::xml_node<>* constants) {
            // A null node is recorded as "none" instead of being read.
            constantsRead.push_back(constants ? std::string(XmlElements::TagOf(*constants)) : "none");
        };
        // Returns the name that was current before, which lets the caller put it back when it
        // leaves the file.
        hooks.mSwapCurrentFile = [this](std::string file) { return std::exchange(currentFile, std::move(file)); };
        return hooks;
    }

    void Build(const std::string& section) { styles.BuildPredefinedStylesNode(files.Parse(section)); }
    std::string BuildError(const std::string& section)
    {
        return ErrorOf([&] { Build(section); });
    }
    // A missing name makes at() throw, so the test fails there instead of comparing an empty list.
    Strings Style(const std::string& name) { return AttributesOf(context.mStyles.at(name)); }

    // The order of these members matters: they are initialised from top to bottom, and the reader
    // at the end takes the context and the hooks.
    DescriptionFiles files;
    SShared context{TestSetup()};
    Strings constantsRead;
    std::string currentFile = "root.xml";
    PredefinedStyles::Hooks hooks = MakeHooks();
    PredefinedStyles styles{context, hooks};
};

// A title "b:a" declares b with a as its base. The base's attributes come first, without its title
// and without those the new style sets itself, then the style's own follow. So c takes y=3 and z=4
// from b, drops b's x=1 and ends with its own x=9.
TEST_F(PredefinedStylesTest, InheritanceMergesAtDeclarationInAttributeOrder)
{
    styles.BuildPredefinedStylesNode(files.Parse(R"(<predefined-styles>
        <predefined-style title="a" x="1" y="2"/>
        <predefined-style title="b:a" y="3" z="4"/>
        <predefined-style title="c:b" x="9"><child/></predefined-style>
        </predefined-styles>)"));
    EXPECT_EQ(Style("a"), (Strings{"title=a", "x=1", "y=2"}));
    EXPECT_EQ(Style("b"), (Strings{"x=1", "y=3", "z=4"}));
    EXPECT_EQ(Style("c"), (Strings{"y=3", "z=4", "x=9"}));
    ASSERT_NE(XmlElements::FirstChildTagged(context.mStyles.at("c"), "child"), nullptr);
    // The declaring element itself is untouched.
    EXPECT_EQ(context.mStyles.size(), 3u);

    // Element first, then its style, else the default.
    XmlSnippetLike element(files, R"(<k predefined-style="b" x="10"/>)");
    // Style b holds x=1 and z=4: the element's x=10 hides the first, z comes from the style, and w
    // is in neither, so the 7 passed in is returned.
    const rapidxml::xml_node<>* style = context.GetStyleOf(element.node);
    EXPECT_EQ(XMLUtils::GetAttributeValue<double>("x", element.node, style, context.mVariables, 0.0, 100.0), 10.0);
    EXPECT_EQ(XMLUtils::GetAttributeValue<double>("z", element.node, style, context.mVariables, 0.0, 100.0), 4.0);
    EXPECT_EQ(XMLUtils::GetAttributeValue<double>("w", element.node, style, context.mVariables, 7.0, 100.0), 7.0);
}

// Loop bounds are inclusive and ${I} is replaced as text, so "${I}0" gives 10 and then 20. A
// condition of 0.9 counts as 0 and 1.5 as 1; 2 is accepted only because positive_or_negative is
// set.
TEST_F(PredefinedStylesTest, LoopsArraysAndConditionsDeclareResolvedStyles)
{
    // The array's replace needs a constant that already exists; an undefined one is an error, as
    // the fault test shows.
    context.mConstants["K"] = "";
    Build(R"(<predefined-styles>
        <for src="I" from="1" to="2"><predefined-style title="s${I}" w="${I}0"/></for>
        <array><replace src="K" from="a" to="b"/>
               <predefined-styles><predefined-style title="arr_${K}" k="${K}"/></predefined-styles></array>
        <if constant="0.9"><predefined-style title="never"/></if>
        <if constant="1.5"><predefined-style title="taken"/></if>
        <if constant="2" positive_or_negative="1"><predefined-style title="positive"/></if>
        </predefined-styles>)");
    EXPECT_EQ(Style("s1"), (Strings{"title=s1", "w=10"}));
    EXPECT_EQ(Style("s2"), (Strings{"title=s2", "w=20"}));
    EXPECT_EQ(Style("arr_b"), (Strings{"title=arr_b", "k=b"}));
    EXPECT_FALSE(context.mStyles.contains("never"));
    EXPECT_TRUE(context.mStyles.contains("taken"));
    EXPECT_TRUE(context.mStyles.contains("positive"));
    // The loop variable must not stay behind as a constant once the loop has ended.
    EXPECT_FALSE(context.mConstants.contains("I"));
}

// Messages are compared whole, runs of spaces included, so a change of wording in the reader must
// be made here too.
TEST_F(PredefinedStylesTest, FaultsNameTheStyleOrElement)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<p><predefined-style title="b:nothing"/></p>)",
         "Style    nothing not found in predefined styles so b can't inherits from"},
        {R"(<p><for src="I" from="1" to="2"><predefined-style title="same"/></for></p>)",
         "Style    same already found    in predefined styles"},
        {R"(<p><if constant="2"/></p>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<p><if constant="-1" positive_or_negative="1"/></p>)", "<if>: constant must evaluate to 0 or 1."},
        {R"(<p><style/></p>)", "predefined-styles    - Node not existing    style"},
        {R"(<p><array><replace src="X" from="1" to="1"/></array></p>)",
         "Constant X has not been defined in string constants"},
    };
    for (const auto& [section, error] : cases)
    {
        // Each case gets its own context, so styles left by a case that failed halfway cannot
        // cause a duplicate in the next.
        SShared fresh(TestSetup());
        PredefinedStyles reader(fresh, hooks);
        EXPECT_EQ(ErrorOf([&] { reader.BuildPredefinedStylesNode(files.Parse(section)); }), error) << section;
    }
    XmlSnippetLike unknown(files, R"(<k predefined-style="ghost"/>)");
    EXPECT_EQ(ErrorOf([&] { context.GetStyleOf(unknown.node); }), "Style ghost not existing");
    XmlSnippetLike plain(files, R"(<k/>)");
    // No style attribute is a normal case and gives null; only a name that is not declared is an
    // error.
    EXPECT_EQ(context.GetStyleOf(plain.node), nullptr);
}

// Including a file hands its constants section to the hook and switches the current file name for
// the duration.
TEST_F(PredefinedStylesTest, StyleFilesAreReadOnceAndCannotIncludeThemselves)
{
    files.Add("styles.xml", R"(<root><constants/><predefined-styles><predefined-style title="filed"/></predefined-styles></root>)");
    files.Add("loop.xml", R"(<root><predefined-styles><predef-xml-file filename="loop.xml"/></predefined-styles></root>)");
    Build(R"(<p><predef-xml-file filename="styles.xml"/></p>)");
    EXPECT_TRUE(context.mStyles.contains("filed"));
    EXPECT_EQ(constantsRead, (Strings{"constants"}));
    EXPECT_EQ(currentFile, "root.xml");

    EXPECT_EQ(BuildError(R"(<p><predef-xml-file filename="loop.xml"/></p>)"), "Description file loop.xml includes itself");
    // The error leaves from inside the nested include, yet the file name and the include stack
    // must be back as they were, or later builds would start from a wrong state.
    EXPECT_EQ(currentFile, "root.xml");
    EXPECT_TRUE(context.mIncludeStack.empty());
}

TEST_F(PredefinedStylesTest, CleaningRemovesTheSectionsOwnStylesOnly)
{
    files.Add("styles.xml", R"(<root><predefined-styles><predefined-style title="filed"/></predefined-styles></root>)");
    const rapidxml::xml_node<>* section = files.Parse(R"(<predefined-styles>
        <predef-xml-file filename="styles.xml"/>
        <predefined-style title="own" a="1"/>
        <predefined-style title="derived:own"/>
        <for src="I" from="1" to="2"><predefined-style title="s${I}"/></for>
        </predefined-styles>)");
    // Five styles: filed, own, derived, s1 and s2.
    styles.BuildPredefinedStylesNode(section);
    EXPECT_EQ(context.mStyles.size(), 5u);
    // Cleaning has to work out the loop's names again to find s1 and s2. The style from the
    // included file stays. Without this step, declaring "own" again below would be refused as a
    // duplicate.
    styles.CleanPredefinedStylesFromNode(*section);
    EXPECT_EQ(context.mStyles.size(), 1u);
    EXPECT_TRUE(context.mStyles.contains("filed"));
    // A later file may declare the same names again.
    styles.BuildPredefinedStylesNode(files.Parse(R"(<p><predefined-style title="own"/></p>)"));
    EXPECT_TRUE(context.mStyles.contains("own"));
}

} // namespace
