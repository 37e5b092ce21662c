/*
 * Checks how a cursor over the children of an XML element chooses them: by exact name, for a name
 * of length zero, and under an element that has no children. Each test parses a text into the
 * fixture's document, asks for a cursor at the root and looks at what it visits, mostly as a list
 * of name=n pairs.
 */
#include "Utils/XMLUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class XMLChildNodeTest : public ::testing::Test
{
protected:
    rapidxml::xml_node<>& Parse(std::string text)
    {
        // rapidxml parses in place and its nodes point into this buffer, so the text must live as
        // long as they do; a second call invalidates the nodes of the first.
        mText = std::move(text);
        mDocument.parse<0>(mText.data());
        return *mDocument.first_node();
    }

    // Each child visited needs an attribute n, as first_attribute returns null without one.
    static std::vector<std::string> Walk(XMLUtils::ChildCursor cursor)
    {
        std::vector<std::string> seen;
        for (; cursor; cursor.Next())
            seen.push_back(std::string(cursor.node->name(), cursor.node->name_size()) + "=" +
                           cursor.node->first_attribute("n")->value());
        return seen;
    }

    std::string mText;
    rapidxml::xml_document<> mDocument;
};

TEST_F(XMLChildNodeTest, WalksTheChildrenOfOneNameSkippingOthers)
{
    // The device numbered 5 is a grandchild, so a walk over the root's children must not reach it.
    rapidxml::xml_node<>& root =
        Parse("<root><device n='1'/><other n='2'/><Device n='3'/><device n='4'><device n='5'/></device></root>");
    EXPECT_EQ(Walk(XMLUtils::FindChildNode(root, "device", 6)), (std::vector<std::string>{"device=1", "device=4"}));
    EXPECT_EQ(Walk(XMLUtils::FindChildNode(root, "Device", 6)), (std::vector<std::string>{"Device=3"}));
    // A name is compared over its whole length.
    EXPECT_FALSE(XMLUtils::FindChildNode(root, "dev", 3));
    EXPECT_FALSE(XMLUtils::FindChildNode(root, "devices", 7));
}

TEST_F(XMLChildNodeTest, EmptyNameVisitsEveryChild)
{
    rapidxml::xml_node<>& root = Parse("<root><a n='1'/><b n='2'/><a n='3'/></root>");
    EXPECT_EQ(Walk(XMLUtils::FindChildNode(root, "", 0)), (std::vector<std::string>{"a=1", "b=2", "a=3"}));
    EXPECT_EQ(Walk(XMLUtils::FindChildNode(root, nullptr, 0)).size(), 3u);
}

TEST_F(XMLChildNodeTest, ParentWithoutChildren)
{
    rapidxml::xml_node<>& root = Parse("<root/>");
    for (const char* name : {"", "x"})
    {
        const XMLUtils::ChildCursor cursor = XMLUtils::FindChildNode(root, name, std::char_traits<char>::length(name));
        EXPECT_EQ(cursor.node, nullptr);
        EXPECT_EQ(cursor.name, name);
    }
}

} // namespace
