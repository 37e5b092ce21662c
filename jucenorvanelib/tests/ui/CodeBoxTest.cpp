// The code box's colours, read from a snapshot of the box: each run of the text is looked for in
// the columns where its glyphs stand.

#include "TextBoxTestSupport.h"
#include "UiTestHarness.h"

#include "Widgets/CodeBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::CodeBox;
using Norvane::JuceNorvaneLib::Widgets::TextBox;
using namespace UiTest;

// The tests tell runs apart by these three colours. To keep one pixel from matching two of them
// under Near's tolerance, they must differ by more than 16 in some channel.
const juce::Colour kPlain(CodeBox::kPlainColour);
const juce::Colour kSeparator(CodeBox::kSeparatorColour);
const juce::Colour kQuoted(CodeBox::kQuotedColour);

// Allows a difference of 8 in each of red, green and blue, since drawn pixels needn't hit the
// colour exactly. Alpha is not compared.
bool Near(juce::Colour a, juce::Colour b)
{
    const auto close = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)) <= 8; };
    return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue());
}

class CodeBoxTest : public UiFixture
{
protected:
    CodeBoxTest()
    {
        // Large glyphs have strokes several pixels wide, so some pixels inside them show the text
        // colour unmixed with the background.
        mBox.SetFont(juce::Font(40.0f), true);
        mBox.setSize(700, 60);
        // As the builder does once the element is read: the editor, not the drawable, shows the text.
        mBox.UpdateAfterChildrenLoading();
    }

    // The colours (of the three) found in the columns of text[from, to) on a snapshot.
    std::vector<juce::Colour> ColoursOf(const std::string& text, std::size_t from, std::size_t to)
    {
        const juce::Image image = RenderSnapshot(mBox);
        const juce::Font font = mBox.GetEditor().getFont();
        // Text starts at the editor's left edge plus its indent. This holds while the editor isn't
        // scrolled sideways, so the text must fit the box's width.
        const float origin = static_cast<float>(mBox.GetEditor().getX() + mBox.GetEditor().getLeftIndent());
        // A run's place comes from the width of the text before it. Two pixels are cut off at each
        // side so that the soft edge of a neighbouring glyph isn't taken for part of the run.
        // Offsets count bytes, so the texts here stay in ASCII.
        const int left = static_cast<int>(origin + font.getStringWidthFloat(juce::String(text.substr(0, from)))) + 2;
        const int right = static_cast<int>(origin + font.getStringWidthFloat(juce::String(text.substr(0, to)))) - 2;
        std::vector<juce::Colour> found;
        // Colours are reported in this fixed order, each at most once. A result equal to a single
        // colour therefore also proves that the other two are absent from the run.
        for (const juce::Colour colour : {kPlain, kSeparator, kQuoted})
        {
            bool seen = false;
            for (int x = left; x < right && !seen; ++x)
                for (int y = 0; y < image.getHeight() && !seen; ++y)
                    seen = Near(image.getPixelAt(x, y), colour);
            if (seen)
                found.push_back(colour);
        }
        return found;
    }

    CodeBox mBox{"code", EditableRecord(TextBox::String)};
};

TEST_F(CodeBoxTest, SeparatorsQuotedStringsAndWordsTakeTheirColours)
{
    const std::string text = "<a b=\"c\">";
    mBox.SetCodeText(text);
    EXPECT_EQ(mBox.GetText(), text);
    EXPECT_EQ(mBox.GetEditor().getText().toStdString(), text);
    struct Run
    {
        std::size_t from, to;
        juce::Colour colour;
    };
    // The offsets cut the text into <, a b, =, "c" and >. The quotes belong to the quoted run, and
    // the space between a and b stays in the plain one.
    const std::vector<Run> runs = {
        {0, 1, kSeparator}, {1, 4, kPlain}, {4, 5, kSeparator}, {5, 8, kQuoted}, {8, 9, kSeparator},
    };
    for (const Run& p : runs)
    {
        SCOPED_TRACE(text.substr(p.from, p.to - p.from));
        EXPECT_EQ(ColoursOf(text, p.from, p.to), std::vector<juce::Colour>{p.colour});
    }
}

TEST_F(CodeBoxTest, WordsAroundQuotesAndAnUnclosedQuoteEndTheScan)
{
    const std::string text = "ab \"q\" cd/ef \"open";
    mBox.SetCodeText(text);
    EXPECT_EQ(ColoursOf(text, 0, 3), std::vector<juce::Colour>{kPlain});
    EXPECT_EQ(ColoursOf(text, 3, 6), std::vector<juce::Colour>{kQuoted});
    EXPECT_EQ(ColoursOf(text, 6, 9), std::vector<juce::Colour>{kPlain});
    EXPECT_EQ(ColoursOf(text, 9, 10), std::vector<juce::Colour>{kSeparator});
    EXPECT_EQ(ColoursOf(text, 10, 12), std::vector<juce::Colour>{kPlain});
    // The quote at offset 13 is never closed, so the quoted run goes on to the end of the text at
    // 18.
    EXPECT_EQ(ColoursOf(text, 13, text.size()), std::vector<juce::Colour>{kQuoted}) << "the rest is a string";
    EXPECT_EQ(mBox.GetEditor().findColour(juce::TextEditor::textColourId), kPlain) << "typing goes on in plain";
}

TEST_F(CodeBoxTest, PlainTextIsLightBlueAndAnEmptyTextLeavesTheEditorEmpty)
{
    mBox.SetCodeText("plain words");
    EXPECT_EQ(ColoursOf("plain words", 0, 11), std::vector<juce::Colour>{kPlain});
    // Set after a text that isn't empty, so it also shows that the old text is removed.
    mBox.SetCodeText("");
    EXPECT_TRUE(mBox.GetEditor().isEmpty());
    EXPECT_EQ(mBox.GetText(), "");
    // Shown, not typed: nothing to undo.
    mBox.SetCodeText("<x/>");
    // undo returns false when there is no step to take back, and the text must still be there
    // afterwards.
    EXPECT_FALSE(mBox.GetEditor().undo());
    EXPECT_EQ(mBox.GetEditor().getText(), "<x/>");
}

} // namespace
