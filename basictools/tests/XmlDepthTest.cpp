#include "xml/XmlDepth.h"

#include "CException.h"
#include "TempFolder.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(std::size_t depth)
{
    std::string text = "<rootnode>";
    for (std::size_t i = 1; i < depth; ++i)
        text += "<a>";
    for (std::size_t i = 1; i < depth; ++i)
        text += "</a>";
    return text + "</rootnode>";
}

TEST(XmlDepthTest, CountsElementsOnlyAndPassesOverWhatLooksLikeTagsInsideOtherMarkup)
{
    const struct
    {
        const char* text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"plain text", 0},
        {"<a/>", 0},
        {"<a></a>", 1},
        {"<?xml version=\"1.0\"?><a><b/><b><c></c></b></a>", 3},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a><?pi <b><c> ?></a>", 1},
        {"<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY e \"<b>\">]><a></a>", 1},
        {"<a x=\"/>\" y='<b>'><b/></a>", 1},
        {"<a><b></b><b></b></a>", 2},
        // Malformed: measured as far as it goes, the parser refuses the rest.
        {"</a></a><a>", 1},
        {"<a><b", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasureXmlDepth(c.text), c.depth) << c.text;
    EXPECT_EQ(MeasureXmlDepth(Nested(kMaxXmlDepth)), kMaxXmlDepth);
    // Counting stops just past the limit, whatever the depth.
    EXPECT_EQ(MeasureXmlDepth(Nested(70000), 10), 11u);
}

// Whatever hides the nesting from the count but not from a parser: a declaration ended by a '>' in
// quotes or brackets that no parser honours there, or the "<?xml" / "<!DOCTYPE" one parser searches
// the whole text for and starts reading after. Each of these once crashed a start with a damaged
// preferences file.
TEST(XmlDepthTest, MarkupThatHidesTheNestingFromTheCountIsRefused)
{
    const std::string deep = Nested(70000);
    const std::string hiding[] = {
        "<!DOCTYPE x \">" + deep,
        "<!DOCTYPE x '>" + deep,
        "<!DOCTYPE x <>" + deep + ">",
        "<rootnode><!x[>" + deep + "]></rootnode>",
        "<rootnode><!x \">" + deep + "\"></rootnode>",
        "<a x=\"<!DOCTYPE y>" + deep + "\"/>",
        "<rootnode/><!-- <!DOCTYPE y>" + deep + " -->",
        "<rootnode/><!-- <?xml ?>" + deep + " -->",
        "<!DOCTYPE x [" + deep,
    };
    for (const std::string& text : hiding)
    {
        EXPECT_GT(MeasureXmlDepth(text), kMaxXmlDepth) << text.substr(0, 40);
        EXPECT_THROW(ParseXmlText(std::string(text), true), Norvane::CException) << text.substr(0, 40);
    }
    // What both parsers read alike is measured as before.
    EXPECT_EQ(MeasureXmlDepth("<?xml version=\"1.0\"?><!DOCTYPE a><a><b/></a>"), 1u);
    EXPECT_EQ(MeasureXmlDepth("<!DOCTYPE a [<!ELEMENT a ANY>]>" + Nested(3)), 3u);
}

// A list holding an instruction inside its elements once kept the fill thread in the toolkit's
// parser for good; one declaring entities could hide such an instruction, and so could a damaged
// tag the parser ends elsewhere than a reading of quotes would, or a comment of the prolog holding
// the "<?xml" the parser starts after. Only the prolog's own instructions pass.
TEST(XmlDepthTest, AnInstructionPastThePrologOrADocumentTypeIsFound)
{
    const struct
    {
        std::string text;
        bool found;
    } cases[] = {
        {"<rootnode><?p?>text</rootnode>", true},
        {"<rootnode>text<?p?>more</rootnode>", true},
        {"<rootnode><item/><?xml version=\"1.0\"?></rootnode>", true},
        {"<rootnode><ryel3/Facto{\"v\":<?arsel3\",\"s\">x</rootnode>", true},
        {"<rootnode><!-- <?p?> --><item path=\"a\"/></rootnode>", true},
        {"<!-- <?xml ?><a><?p?>t --><rootnode/>", true},
        {"<!DOCTYPE rootnode [<!ENTITY e \"<a><?p?>t</a>\">]><rootnode>&e;</rootnode>", true},
        {"<?xml version=\"1.0\"?><!DOCTYPE rootnode><rootnode/>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- featured -->\n<?style sheet?><rootnode><item path=\"/a\"/></rootnode>", false},
        {"<rootnode><!-- plain --><![CDATA[x]]>a &lt;?p?&gt; b</rootnode>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoldsDocumentTypeOrInstructionInElements(c.text), c.found) << c.text;
}

TEST(XmlDepthTest, ADeeplyNestedFileIsRefusedBeforeTheParserDescendsIntoIt)
{
    TestSupport::TempFolder folder;
    // Deep enough to overflow any thread's stack in the recursive parser.
    const std::string deep = folder.Write("plugin.pref.xml", Nested(70000));
    const std::string fine = folder.Write("fine.xml", Nested(kMaxXmlDepth));
    rapidxml::xml_document<> document;
    std::string text;
    try
    {
        ParseXmlFile(deep, document, text, false);
        ADD_FAILURE() << "a 70,000-deep file was parsed";
    }
    catch (const Norvane::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("nested deeper than 256 levels"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(deep), std::string::npos);
    }
    EXPECT_THROW(ParseXmlText(Nested(kMaxXmlDepth + 1), true), Norvane::CException);
    rapidxml::xml_document<> fineDocument;
    EXPECT_TRUE(ParseXmlFile(fine, fineDocument, text, true));
    EXPECT_NE(fineDocument.first_node("rootnode"), nullptr);
}

} // namespace
