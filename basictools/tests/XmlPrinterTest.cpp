/*
 * Pins the exact text the XML printer produces: which characters are escaped, which quote
 * surrounds an attribute, how a tree is laid out, and that printed text parses again to the same
 * output. The escaping tests go through a small helper around AppendEscapedXmlValue; the others
 * build a tree with AddXmlNode and AddXmlAttribute or parse one with ParseXmlText, then print it.
 * Results are compared byte for byte, so a changed indent, line feed or escape form fails here.
 */
#include "xml_tools.h"

#include <gtest/gtest.h>

#include <utf8.h>

namespace {

// With quoteKept at 0 both quote characters are escaped. The 0 does not exempt a zero byte in the
// value, which still comes out as "&#0;".
std::string Escaped(std::string_view value, char quoteKept = 0)
{
    std::string out;
    AppendEscapedXmlValue(out, value, quoteKept);
    return out;
}

} // namespace

TEST(XmlPrinterTest, EscapesMarkupLineFeedsAndNonAscii)
{
    struct Case
    {
        // A std::string can carry the zero byte of the last case, where the explicit length 3
        // keeps the "b" that a bare literal would lose.
        std::string value;
        std::string escaped;
    };
    // The line feed becomes a reference, while carriage return and tab pass through. Non-ASCII is
    // decoded first and written as lower-case hex: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, so
    // "&#xe9;".
    const Case cases[] = {
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"say \"it's\"", "say &quot;it&apos;s&quot;"},
        {"two\nlines\r\tend", "two&#10;lines\r\tend"},
        {"caf\xC3\xA9", "caf&#xe9;"},
        {"\xE2\x82\xAC 5", "&#x20ac; 5"},
        {"\xF0\x9F\x8E\xB9", "&#x1f3b9;"},
        {"", ""},
        {std::string("a\0b", 3), "a&#0;b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Escaped(c.value), c.escaped) << c.value;
    EXPECT_EQ(Escaped("\"'", '"'), "\"&apos;");
    EXPECT_EQ(Escaped("\"'", '\''), "&quot;'");
}

// Decoding has to reject values as well as byte patterns: C0 AF would give 0x2F, which fits in one
// byte, ED A0 80 gives 0xD800, and F4 90 80 80 gives 0x110000.
TEST(XmlPrinterTest, InvalidUtf8ThrowsTheLibraryExceptions)
{
    EXPECT_THROW(Escaped("ab\xC3"), utf8::not_enough_room);     // cut off at the end
    EXPECT_THROW(Escaped("\xE2\x82"), utf8::not_enough_room);   // cut off at the end
    EXPECT_THROW(Escaped("\xC3(x"), utf8::invalid_utf8);        // not a continuation byte
    EXPECT_THROW(Escaped("\xC0\xAF"), utf8::invalid_utf8);      // overlong
    EXPECT_THROW(Escaped("\x80"), utf8::invalid_utf8);          // stray continuation byte
    EXPECT_THROW(Escaped("\xED\xA0\x80"), utf8::invalid_code_point);     // surrogate
    EXPECT_THROW(Escaped("\xF4\x90\x80\x80"), utf8::invalid_code_point); // above 0x10FFFF
    try
    {
        Escaped("\xC3");
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Not enough space");
    }
}

// Double quotes are the default. A value holding a double quote is wrapped in single quotes
// instead, and if it holds both kinds only the apostrophe is escaped.
TEST(XmlPrinterTest, AttributeValuesPickTheQuoteTheyDoNotContain)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* node = AddXmlNode(&document, "e", &document);
    AddXmlAttribute(&document, node, "plain", "it's");
    AddXmlAttribute(&document, node, "quoted", "say \"hi\" it's");
    AddXmlAttribute(&document, node, "lines", "a\nb");
    EXPECT_EQ(PrintXmlToString(node),
              "<e plain=\"it's\" quoted='say \"hi\" it&apos;s' lines=\"a&#10;b\"/>\n");
}

TEST(XmlPrinterTest, LayoutFollowsTheTreeWithTabs)
{
    auto parsed = ParseXmlText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<!DOCTYPE note>\n"
                               "<rootnode a=\"1\">\n"
                               "  <!-- caf\xC3\xA9 <raw> -->\n"
                               "  <value>a&lt;b</value>\n"
                               "  <empty/>\n"
                               "  <mixed>text<child/></mixed>\n"
                               "  <data><![CDATA[x < y & \xC3\xA9]]></data>\n"
                               "  <?target some data?>\n"
                               "</rootnode>\n",
                               true);
    // An element with text alone stays on one line; once it has a child element or CDATA, its text
    // gets a line of its own too. Comments and CDATA are written raw, so their C3 A9 stays two
    // bytes. The last, empty line belongs to the document node.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<!DOCTYPE note>\n"
                                 "<rootnode a=\"1\">\n"
                                 "\t<!-- caf\xC3\xA9 <raw> -->\n"
                                 "\t<value>a&lt;b</value>\n"
                                 "\t<empty/>\n"
                                 "\t<mixed>\n"
                                 "\t\ttext\n"
                                 "\t\t<child/>\n"
                                 "\t</mixed>\n"
                                 "\t<data>\n"
                                 "\t\t<![CDATA[x < y & \xC3\xA9]]>\n"
                                 "\t</data>\n"
                                 "\t<?target some data?>\n"
                                 "</rootnode>\n"
                                 "\n";
    EXPECT_EQ(PrintXmlToString(&parsed->GetDocument()), expected);

    // Printing a subtree at a depth indents from there; without indenting nothing is added.
    // In full mode the DOCTYPE is the first node after the declaration.
    EXPECT_EQ(parsed->GetRoot()->type(), rapidxml::node_doctype);
    const rapidxml::xml_node<>* root = FindXmlChildElement(&parsed->GetDocument(), "rootnode");
    const rapidxml::xml_node<>* mixed = FindXmlChildElement(root, "mixed");
    ASSERT_NE(mixed, nullptr);
    // The prefix shows that printing appends. Depth 2 puts two tabs before the element and three
    // before its children.
    std::string out = "prefix";
    PrintXmlNode(out, mixed, 0, 2);
    EXPECT_EQ(out, "prefix\t\t<mixed>\n\t\t\ttext\n\t\t\t<child/>\n\t\t</mixed>\n");
    out.clear();
    PrintXmlNode(out, mixed, XmlPrintNoIndenting, 2);
    EXPECT_EQ(out, "<mixed>text<child/></mixed>");
}

TEST(XmlPrinterTest, ElementValueWithoutChildrenIsEscaped)
{
    rapidxml::xml_document<> document;
    rapidxml::xml_node<>* node = AddXmlNode(&document, "v", &document);
    // Sets the value on the element itself without adding a data node, so the printer has to fall
    // back to the element's own value.
    node->value("a<b");
    EXPECT_EQ(PrintXmlToString(node), "<v>a&lt;b</v>\n");
}

TEST(XmlPrinterTest, WhatIsPrintedParsesAgainToTheSameText)
{
    // "&#;" and "&#0;" parse to a zero byte inside the value.
    for (const std::string text : {"<v a=\"&#;\">x&#;y</v>", "<v>&#0;</v>", "<v>a&lt;b&#10;c</v>"})
    {
        const std::string printed = PrintXmlToString(&ParseXmlText(std::string(text), false)->GetDocument());
        std::unique_ptr<XmlTextDocument> again;
        ASSERT_NO_THROW(again = ParseXmlText(std::string(printed), false)) << printed;
        // Compares two printed forms, not the source: "&#;" is already printed as "&#0;" the first
        // time, and from then on the text must stay the same.
        EXPECT_EQ(PrintXmlToString(&again->GetDocument()), printed) << text;
    }
}
