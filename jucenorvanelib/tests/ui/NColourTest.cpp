/*
 * Pins down how colour text in descriptions becomes a colour, with exact results and exact error
 * messages. A shared context holding a few colour and string constants feeds NColour's static
 * parsing functions, and Parse turns either outcome into a string so that one table can cover
 * both. Further tests cover the attribute lookups, NColour's singleton of built-in colours and the
 * table that maps names to toolkit colour ids. The singleton test destroys the instance when it is
 * done, because its changes would otherwise reach later tests.
 */
#include "ExceptionText.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/NColour.h"

#include "TestSharedContext.h"

#include <CException.h>
#include <CLog.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelColourIdList;
using Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelColourTable;
using Norvane::JuceNorvaneLib::LookAndFeel::NColour;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;

namespace {

// The message of a CException without the location the exception appends.
class NColourTest : public ::testing::Test
{
protected:
    // "half" has an alpha of 0x80 to show that percentages scale the existing alpha. S holds
    // colour notation, while NAMEOFC holds the name of the colour constant C, so it takes two
    // lookups.
    NColourTest()
    {
        mContext.colours["C"] = juce::Colour(0xFF008FF7);
        mContext.colours["half"] = juce::Colour(0x80102030);
        mContext.strings["S"] = "#ff0000";
        mContext.strings["NAMEOFC"] = "C";
    }

    // The colour, or the error text (message only) prefixed by "error: ".
    std::string Parse(const std::string& text, int syntaxVersion = 2)
    {
        mContext.syntaxVersion = syntaxVersion;
        try
        {
            // The cast to a signed 64-bit value keeps an opaque colour positive, and the padding
            // keeps leading zeros: an alpha of 0 must read "00008FF7" and not "8FF7".
            return juce::String::toHexString(static_cast<juce::int64>(NColour::ParseColour(mContext, text).getARGB()))
                .paddedLeft('0', 8)
                .toUpperCase()
                .toStdString();
        }
        catch (const CException& error)
        {
            return "error: " + MessageOf(error);
        }
    }

    TestSharedContext mContext;
};

TEST_F(NColourTest, NotationTable)
{
    struct Case
    {
        const char* text;
        const char* result;
        // Rows use syntax version 2 unless they say otherwise. The rows with 1 show a bare S or
        // NAMEOFC being resolved as a string constant, without the ${} around it.
        int syntaxVersion = 2;
    };
    // Percentages round: 50 % of 255 is 127.5 and gives 0x80, 25 % of it gives 0x40, and half of
    // 0x80 is 0x40. Mixes truncate: red and blue at 0.5 give 0x7F. They also weigh by alpha: C/50
    // with red has a red part of 255 * 255 / (128 + 255), about 169 or 0xA9, where a plain average
    // would give 127. Text that merely contains "mix", like remix-blue, is taken for a mix.
    const Case cases[] = {
        {"#FF0000", "FFFF0000"},
        {"0xff0000", "FFFF0000"},
        {"ff0000", "FFFF0000"},
        {"0Xff0000", "FFFF0000"},
        {"#80FF0000", "80FF0000"},
        {"0x80ff0000", "80FF0000"},
        {"80ff0000", "80FF0000"},
        {"#fff", "error: Attribute color malformed #fff"},
        {"0xFFFF", "error: Attribute color malformed 0xFFFF"},
        {"#GG0000", "error: Attribute color malformed #GG0000"},
        {"red", "FFFF0000"},
        {"Red", "FFFF0000"},
        {"white", "FFFFFFFF"},
        {"White", "error: Attribute color malformed White"},
        {"", "error: Attribute color empty"},
        // A colour constant, bare, wrapped, and at a percentage of its alpha.
        {"C", "FF008FF7"},
        {"${C}", "FF008FF7"},
        {"{C}", "FF008FF7"},
        {"C/50", "80008FF7"},
        {"C/25", "40008FF7"},
        {"C/150", "FF008FF7"},
        {"C/-20", "00008FF7"},
        {"C//50", "80008FF7"},
        {"/C/50/", "80008FF7"},
        {"half/50", "40102030"},
        {"C/50/10", "error: Attribute color malformed C/50/10. Expecting color formated as COLOR_NAME/alpha_value."},
        {"/50", "error: Attribute color malformed /50. Expecting color formated as COLOR_NAME/alpha_value."},
        {"red/50", "error: red is not a valid color constant name."},
        // String constants: resolved at the last resort, or naming a colour constant.
        {"${S}", "FFFF0000"},
        {"S", "FFFF0000", 1},
        {"${NAMEOFC}", "FF008FF7"},
        {"NAMEOFC", "FF008FF7", 1},
        {"${NAMEOFC}/50", "80008FF7"},
        {"${UNKNOWN}", "error: In string \"${UNKNOWN}\", constant not found: UNKNOWN"},
        // Mixes: recognised first, nested in the first argument only, amount clamped.
        {"mix(red,blue,0.5)", "FF7F007F"},
        {"mix(C/50,red,0.5)", "BFA92E51"},
        {"mix(red,blue,1.5)", "FF0000FF"},
        {"mix(red,blue,-1)", "FFFF0000"},
        {"mix(red, blue,0.5)", "FF7F007F"},
        {"mix(mix(red,blue,0.5),white,0.25)", "FF9F3F9F"},
        {"mix(red, blue, 0.5)",
         "error: Attribute color malformed mix(red, blue, 0.5). Expecting color formated as mix(colorA,colorB,amountOfB)."},
        // The greedy split hands "red,mix(blue,white" to the first argument.
        {"mix(red,mix(blue,white,0.5),0.25)",
         "error: Attribute color malformed red,mix(blue,white. Expecting color formated as "
         "mix(colorA,colorB,amountOfB)."},
        {"mix(red, #0000ff,0.5)", "error: Attribute color malformed  #0000ff"},
        {"remix-blue", "error: Attribute color malformed remix-blue. Expecting color formated as "
                       "mix(colorA,colorB,amountOfB)."},
        // The built-in names are not constants of a description.
        {"flintel-blue", "error: Attribute color malformed flintel-blue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text, c.syntaxVersion), c.result) << '"' << c.text << '"';
}

TEST_F(NColourTest, NonNumericAmountsFailWithTheNumberParsersOwnException)
{
    // ParseColour is called directly because Parse catches only CException, and this exception is
    // of another type.
    EXPECT_THROW(NColour::ParseColour(mContext, "C/abc"), std::invalid_argument);
}

TEST_F(NColourTest, UnclosedReferenceInALookupIsRefused)
{
    EXPECT_EQ(Parse("${C"), "error: Brackets mismatch in string: ${C");
}

TEST_F(NColourTest, AttributeEntryPoints)
{
    // rapidxml parses in place: it writes into this buffer and its nodes point into it. The string
    // must therefore be modifiable and stay alive as long as the document.
    std::string xml = R"(<w bg="C" empty=""/>)";
    rapidxml::xml_document<> document;
    document.parse<0>(xml.data());
    const rapidxml::xml_node<>* node = document.first_node();

    EXPECT_EQ(NColour::FindColourFromAttribute("bg", node, nullptr, mContext), juce::Colour(0xFF008FF7));
    EXPECT_EQ(NColour::FindColourFromAttribute("fg", node, nullptr, mContext), std::nullopt);
    // Either node may be null; here the attribute is found through the second one.
    EXPECT_EQ(NColour::FindColourFromAttribute("bg", nullptr, node, mContext), juce::Colour(0xFF008FF7));
    try
    {
        NColour::ParseColourAttribute(node->first_attribute("empty"), mContext);
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Attribute color empty");
    }
    try
    {
        // A missing attribute and one with an empty value are both refused, but with different
        // messages.
        NColour::ParseColourAttribute(nullptr, mContext);
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Attribute color empty - should be tested before calling function");
    }
    try
    {
        // Unlike FindColourFromAttribute, which returned nullopt for the same missing attribute,
        // this one throws and puts the caller's name in front.
        NColour::GetColourFromAttribute("fg", node, nullptr, mContext, "Knob");
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Knob: Attribute (fg) required not defined");
    }
}

TEST(NColourTableTest, BuiltInColoursAreReadAndReplacedButNeverAdded)
{
    NColour& colours = NColour::GetInstance();
    EXPECT_EQ(colours.GetColour("flintel-blue").getARGB(), 0xFF008FF7u);
    EXPECT_EQ(colours.GetColour("scrollbar-bg").getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(colours.GetColour("sc-hover").getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(colours.GetColour("window-title-bg").getARGB(), 0xFF111015u);
    // An unknown name does not throw on reading; it gives opaque red.
    EXPECT_EQ(colours.GetColour("no-such-colour").getARGB(), 0xFFFF0000u);

    colours.SetColour("window-bg", juce::Colour(0xFF010203));
    EXPECT_EQ(colours.GetColour("window-bg").getARGB(), 0xFF010203u);
    try
    {
        // Writing is stricter than reading: a name without an entry is refused, not added.
        colours.SetColour("popupmenu-highlight", juce::Colours::red);
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Colour popupmenu-highlight not defined.");
    }
    EXPECT_EQ(colours.GetColour("popupmenu-highlight").getARGB(), 0xFFFF0000u);
    // After this the colours reference dangles, so the next line fetches the instance again. The
    // new one has the default window-bg, without the change made above.
    NColour::DestroyInstance();
    EXPECT_EQ(NColour::GetInstance().GetColour("window-bg").getARGB(), 0xFF27272Du);
    NColour::DestroyInstance();
}

TEST(LookAndFeelColourTableTest, NamesGiveTheirToolkitIds)
{
    const auto combo = LookAndFeelColourTable::Find("combobox-text");
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(combo.size(), 3u);
    EXPECT_EQ(combo[0], 0x1000A00);
    EXPECT_EQ(combo[2], 0x1000E00);
    EXPECT_EQ(LookAndFeelColourTable::Find("popupmenu-separator-color").front(), 0x2000500);
    // window-bg is one of NColour's built-in names but has no toolkit id, so the result is an
    // empty list and not an error.
    EXPECT_TRUE(LookAndFeelColourTable::Find("window-bg").empty());
    // combobox-text is the only name that sets three ids; the others set one.
    for (const auto& entry : LookAndFeelColourTable::Entries())
        EXPECT_EQ(entry.colourIds.size(), entry.name == "combobox-text" ? 3u : 1u) << entry.name;
    EXPECT_EQ(LookAndFeelColourTable::Entries().size(), 10u);
    EXPECT_EQ(LookAndFeelColourIdList.front(), 0x1000700);
    EXPECT_EQ(LookAndFeelColourIdList.back(), 0x1001700);
}

} // namespace
