/*
 * Checks edits made on XML as raw text, where the layout around the touched element must survive.
 * The first tests cover string helpers that split at a colon and find, read or remove an attribute
 * by text search. The fixture then writes a sample file, parses a second copy of the same text,
 * and passes nodes of that copy to FindXmlNodeSpan or ReplaceXmlNodeInFile, which look for the
 * matching element in the raw text. A failed lookup must leave the file as it was.
 */
#include "XmlTestSupport.h"

#include "xml/XmlTextEdit.h"
#include "xml_tools.h"

#include <gtest/gtest.h>

using namespace XmlTestSupport;

TEST(XmlTextEditTest, SplitAtColon)
{
    struct Case
    {
        const char* text;
        const char* first;
        const char* second;
    };
    // The split is at the first colon, so "a:b:c" keeps "b:c" together. Text without a colon
    // empties both results and is not returned as the first part.
    const Case cases[] = {{"label:big", "label", "big"}, {"label", "", ""}, {"a:b:c", "a", "b:c"}, {":", "", ""}};
    for (const Case& c : cases)
    {
        // Stale values prove that both outputs are overwritten even when there is nothing to
        // split.
        std::string first = "stale", second = "stale";
        SplitAtColon(c.text, first, second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(XmlTextEditTest, RawAttributesAreFoundByAssignmentFormInOrder)
{
    // The form without blanks is tried first, wherever it occurs.
    EXPECT_EQ(FindRawXmlAttribute("a = \"1\" a=\"2\"", "a"), 8u);
    // With no unspaced form present, the spaced one matches at 0. In the check above, the spaced
    // assignment and its blank take eight characters, so the later unspaced one is found at 8.
    EXPECT_EQ(FindRawXmlAttribute("a = \"1\"", "a"), 0u);
    EXPECT_EQ(FindRawXmlAttribute("b=\"1\"", "a"), std::string_view::npos);

    struct Case
    {
        const char* text;
        const char* name;
        bool stopAtColon;
        const char* value;
    };
    // A value without a closing quote runs to the end of the text, or to the first colon when
    // stopAtColon is set. A name that is not found, an empty text and an empty name all give an
    // empty string.
    const Case cases[] = {
        {"w title = \"x:y\"", "title", false, "x:y"},
        {"w title = \"x:y\"", "title", true, "x"},
        {"max=\"3\"", "x", false, "3"}, // plain text match inside another name
        {"w=\"1\" h=\"open", "h", false, "open"},
        {"w=\"1\" h=\"a:b", "h", true, "a"},
        {"w=\"1\"", "h", false, ""},
        {"", "w", false, ""},
        {"w=\"1\"", "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRawXmlAttribute(c.text, c.name, c.stopAtColon), c.value) << c.text << " / " << c.name;
}

TEST(XmlTextEditTest, RemoveRawXmlAttribute)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* result;
    };
    // Removal covers the name through the closing quote and leaves the blanks on both sides, hence
    // the two before d. Without a closing quote everything to the end goes, including the "/>".
    const Case cases[] = {
        {"w=\"1\" h=\"2\" d=\"3\"", "h", "w=\"1\"  d=\"3\""},
        {"w=\"1\" h = \"2\"/>", "h", "w=\"1\" />"},
        {"w=\"1\" h=\"open/>", "h", "w=\"1\" "},
        {"w=\"1\"", "h", "w=\"1\""},
        {"", "h", ""},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        RemoveRawXmlAttribute(text, c.name);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

namespace {

class XmlReplaceNodeTest : public ::testing::Test
{
protected:
    // The doubled blanks, the spaced equals sign and the four-blank indents differ from the
    // printer's style, so a comparison can tell kept bytes from reprinted ones.
    const std::string mOriginal = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<!-- layout kept as written -->\n"
                                  "<rootnode>\n"
                                  "    <panel   title=\"main\"  w=\"10\">\n"
                                  "        <knob title=\"k1\" x = \"1\"/>\n"
                                  "        <knob title=\"k2\"/>\n"
                                  "    </panel>\n"
                                  "    <button title=\"b\" h=\"4\" />\n"
                                  "</rootnode>\n";
    // Must stay declared before mPath, whose initializer uses it; members are initialized in
    // declaration order.
    ScratchFolder mFolder;
    std::string mPath = mFolder.File("gui.xml");

    void SetUp() override { WriteFile(mPath, mOriginal); }

    // A parsed copy of the file whose elements can be edited and written back.
    std::unique_ptr<XmlTextDocument> Parse() { return ParseXmlText(std::string(mOriginal), false); }
};

} // namespace

TEST_F(XmlReplaceNodeTest, FindsSpanOfElementsWithAndWithoutChildren)
{
    auto document = Parse();
    const rapidxml::xml_node<>* panel = FindXmlChildElement(document->GetRoot(), "panel");
    std::size_t begin = 0, end = 0;
    ASSERT_TRUE(FindXmlNodeSpan(mOriginal, panel, 0, begin, end));
    // The span is half-open and includes the closing tag; 8 is the length of "</panel>". The "/>"
    // of the knobs inside must not end it early.
    EXPECT_EQ(mOriginal.substr(begin, end - begin), mOriginal.substr(mOriginal.find("<panel"),
                                                                     mOriginal.find("</panel>") + 8 -
                                                                         mOriginal.find("<panel")));
    const rapidxml::xml_node<>* button = FindXmlChildElement(document->GetRoot(), "button");
    ASSERT_TRUE(FindXmlNodeSpan(mOriginal, button, 0, begin, end));
    EXPECT_EQ(mOriginal.substr(begin, end - begin), "<button title=\"b\" h=\"4\" />");
}

TEST_F(XmlReplaceNodeTest, RewritesOneElementAndKeepsEveryOtherLine)
{
    auto document = Parse();
    rapidxml::xml_node<>* panel = FindXmlChildElement(document->GetRoot(), "panel");
    // The node now has an attribute the file lacks, and the element must still be found.
    AddXmlAttribute(&document->GetDocument(), panel, "h", "20");
    ASSERT_TRUE(ReplaceXmlNodeInFile(mPath, panel));
    // The element is reprinted as if at depth 0: blanks collapse, the knobs get one tab and the
    // closing tag starts its line. The four blanks before "<panel" lie outside the span and stay.
    EXPECT_EQ(ReadFile(mPath), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<!-- layout kept as written -->\n"
                               "<rootnode>\n"
                               "    <panel title=\"main\" w=\"10\" h=\"20\">\n"
                               "\t<knob title=\"k1\" x=\"1\"/>\n"
                               "\t<knob title=\"k2\"/>\n"
                               "</panel>\n"
                               "    <button title=\"b\" h=\"4\" />\n"
                               "</rootnode>\n");
}

TEST_F(XmlReplaceNodeTest, ElementAtTheVeryEndOfTheFile)
{
    // The root is never closed and no line feed follows, so the lookup cannot depend on
    // well-formed text. The result gains a line feed after the element.
    const std::string text = "<rootnode><e title=\"last\"/>";
    WriteFile(mPath, text);
    auto document = ParseXmlText("<e title=\"last\" v=\"1\"/>", false);
    ASSERT_TRUE(ReplaceXmlNodeInFile(mPath, document->GetRoot()));
    EXPECT_EQ(ReadFile(mPath), "<rootnode><e title=\"last\" v=\"1\"/>\n");
}

TEST_F(XmlReplaceNodeTest, UnlocatableElementsLeaveTheFileUnchanged)
{
    // Three ways to miss: a title the file does not contain, no title at all, and a title that
    // exists in the file but on an element of another name and with a child title that is absent.
    auto document = ParseXmlText("<r><e title=\"nowhere\"/><e name=\"untitled\"/>"
                                 "<e title=\"main\"><c title=\"missing\"/></e></r>",
                                 false);
    const rapidxml::xml_node<>* noTitleInFile = document->GetRoot()->first_node();
    const rapidxml::xml_node<>* untitled = noTitleInFile->next_sibling();
    const rapidxml::xml_node<>* childMissing = untitled->next_sibling();
    for (const rapidxml::xml_node<>* element : {noTitleInFile, untitled, childMissing})
    {
        std::size_t begin = 0, end = 0;
        EXPECT_FALSE(FindXmlNodeSpan(mOriginal, element, 0, begin, end));
        // On failure begin is set to npos, so the 0 it started with cannot be taken for a match at
        // the start of the file.
        EXPECT_EQ(begin, std::string::npos);
        EXPECT_FALSE(ReplaceXmlNodeInFile(mPath, element));
    }
    EXPECT_FALSE(ReplaceXmlNodeInFile(mPath, nullptr));
    // A file that cannot be read gives false like a failed match, with no exception.
    EXPECT_FALSE(ReplaceXmlNodeInFile(mFolder.File("missing.xml"), childMissing));
    EXPECT_EQ(ReadFile(mPath), mOriginal);
}
