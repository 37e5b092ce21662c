/*
 * Builds rich-text widgets from XML snippets and checks them at two stages: the runs parsed from
 * the content, and the lines and fonts of the finished layout. A small parameter store and a name
 * resolver stand behind the context, so parameter elements in the content resolve to ids and show
 * live values. A change sent from the host side must reach the layout without the test asking for
 * an update. Malformed content has to be refused with an exact message.
 */
#include "Widgets/TextLayout.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Graphics/IScaleProvider.h"

#include "ExceptionText.h"
#include "ParamBindingTestSupport.h"
#include "ShippedFonts.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::CException;
using Norvane::JuceNorvaneLib::DeclarativeUI::SShared;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Testing::ShippedFonts;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;
using Norvane::JuceNorvaneLib::Widgets::TextLayout;

// The resolver returns these ids for the parameter names and the store is filled under the same
// ids, which is what ties an element in the content to its value.
constexpr std::uint32_t kCutoff = 7;
constexpr std::uint32_t kName = 9;

// Doubles the horizontal scale, so that a scaled font size can be told from an unscaled one.
struct FixedScale : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
{
    float GetHorizontalScale() const override { return 2.0f; }
};

class TextLayoutWidgetTest : public UiTest::UiFixture
{
protected:
    // The setup is assembled in a lambda because the context takes it at construction. It holds
    // the store's address, which works because the store is declared before the context. The
    // parameters themselves are added in the body, after the context exists but before any widget
    // asks for them.
    TextLayoutWidgetTest()
        : mContext([this] {
              SShared::Setup setup;
              setup.mControllerGenerator = &mStore;
              setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) -> std::uint32_t {
                  if (name == "Cutoff")
                      return kCutoff;
                  if (name == "Name")
                      return kName;
                  // An unknown name raises an error instead of yielding some id, so a misspelt
                  // parameter in a case cannot pass unnoticed.
                  throw CException("unknown parameter " + std::string(name), "test", 0);
              };
              return setup;
          }())
    {
        mStore.mParams[kCutoff] = UiTest::NamedParam("Cutoff", 0.25f, 0.0f);
        mStore.mParams[kName] = UiTest::NamedParam("Name", 0.0f, 0.0f);
        mContext.SetSyntaxVersion(2);
    }

    // Creation parses the content into runs, and the second step applies the look. The snippet
    // ends with this helper, so the returned widget has to work without its XML.
    std::unique_ptr<TextLayout> Make(const std::string& body, const std::string& attributes = {})
    {
        XmlSnippet xml("<text-layout " + attributes + ">" + body + "</text-layout>");
        auto widget = TextLayout::Create(*xml.Node(), "Rich", mContext);
        // The builder's part: the widget's own look from the element's attributes.
        widget->InitFromXML(xml.Node(), nullptr, mContext, "", true);
        widget->setBounds(0, 0, 200, 100);
        return widget;
    }

    // Makes both kinds of run comparable as text: a literal run appears as itself and a parameter
    // run as "#" and its index. The same parameter used twice gives "#0" and "#1", as each use has
    // its own index.
    static std::vector<std::string> RunTexts(const TextLayout& widget)
    {
        std::vector<std::string> texts;
        for (const TextLayout::AttributedString& run : widget.GetRuns())
            if (const auto* text = std::get_if<std::string>(&run.mContent))
                texts.push_back(*text);
            else
                texts.push_back("#" + std::to_string(std::get<std::size_t>(run.mContent)));
        return texts;
    }

    // The laid-out characters, one text per line.
    static std::vector<std::string> LineTexts(const juce::TextLayout& layout, const juce::String& all)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            // The range indexes the complete text, end excluded, so the caller must pass exactly
            // what was laid out. In "Cutoff: 250 units\nTwice: 250 units" the first line is 0 to
            // 18 and includes its line break.
            const juce::Range<int> range = layout.getLine(i).stringRange;
            lines.push_back(all.substring(range.getStart(), range.getEnd()).toStdString());
        }
        return lines;
    }

    ShippedFonts mFonts;
    UiTest::ParamStore mStore;
    SShared mContext;
};

TEST_F(TextLayoutWidgetTest, TextsBreaksAndParametersBecomeRuns)
{
    struct Case
    {
        const char* body;
        std::vector<std::string> runs;
    };
    // A newline in the source vanishes together with the indentation after it, while a space
    // before it stays: "Cutoff \n    frequency" becomes "Cutoff frequency". Leading spaces with no
    // newline before them are kept. An unknown element beside the content is skipped, and nested
    // fonts flatten into the same list of runs.
    const Case cases[] = {
        {"<content>Hello<br/>world</content>", {"Hello", "\n", "world"}},
        {"<content>\n    Cutoff \n    frequency\n  </content>", {"Cutoff frequency"}},
        {"<content>  A\nB</content>", {"  AB"}},
        {"<content>Cut <param param=\"Cutoff\"/> and <param param=\"Cutoff\"/></content>",
         {"Cut ", "#0", " and ", "#1"}},
        {"<content>a</content><other/><content><font fontsize=\"9\">b<br/></font>c</content>", {"a", "b", "\n", "c"}},
        // The description's control nodes work inside a rich text, its texts kept in place.
        {"<content><for src=\"I\" from=\"1\" to=\"2\">n${I} </for><if constant=\"0\">hidden</if>end</content>",
         {"n1 ", "n2 ", "end"}},
        {"<content><with src=\"W\" string=\"wide\"><font fontsize=\"9\">${W}</font></with></content>", {"wide"}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(RunTexts(*Make(c.body)), c.runs);
    }
}

TEST_F(TextLayoutWidgetTest, MalformedContentIsRefused)
{
    struct Case
    {
        const char* body;
        const char* message;
    };
    // Unlike an unknown element beside the content, one inside it is an error. Break and parameter
    // elements must be empty, whether the child found is text or another element.
    const Case cases[] = {
        {"<content><b>bold</b></content>", "[TextLayout] found unknown node <b> !"},
        {"<content><br>x</br></content>", "[TextLayout] node <br> can't have child nodes ! (Found x)"},
        {"<content><param param=\"Cutoff\"><br/></param></content>",
         "[TextLayout] node <param> can't have child nodes ! (Found br)"},
        {"<content><param/></content>", "Attribute (param) required not defined"},
        {"<content><font style=\"nothing\">x</font></content>", "Style nothing not existing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        try
        {
            Make(c.body);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const CException& error)
        {
            EXPECT_EQ(MessageOf(error), c.message);
        }
    }
}

TEST_F(TextLayoutWidgetTest, LinesFollowBreaksAndParameterTexts)
{
    auto widget = Make("<content>Cutoff: <param param=\"Cutoff\"/><br/>Twice: <param param=\"Cutoff\"/></content>",
                       R"(text-font="Inter-Regular.ttf" text-color="#ffffff")");
    // Called before the layout is read, once the widget is complete with its runs and bounds.
    widget->UpdateAfterChildrenLoading();
    EXPECT_FALSE(widget->GetTextDisplay());
    EXPECT_EQ(LineTexts(widget->GetLayout(), "Cutoff: 250 units\nTwice: 250 units"),
              (std::vector<std::string>{"Cutoff: 250 units\n", "Twice: 250 units"}));

    // No layout call follows this change: the widget itself has to notice it and refresh both
    // places that show the parameter. The store displays 0.25 as "250 units" and 0.5 as "500
    // units".
    mStore.SetFromHost(kCutoff, 0.5f);
    EXPECT_EQ(LineTexts(widget->GetLayout(), "Cutoff: 500 units\nTwice: 500 units"),
              (std::vector<std::string>{"Cutoff: 500 units\n", "Twice: 500 units"}));
}

TEST_F(TextLayoutWidgetTest, RunSizesAreScaledAndOthersTakeTheTextPartsSize)
{
    // Declared before the widget, which is given its address, so that it is destroyed after the
    // widget.
    FixedScale scale;
    auto widget = Make(R"(<content><font fontsize="12" font="Inter-SemiBold.ttf">big</font>plain</content>)");
    widget->SetScaleProvider(&scale);
    // Lays the text out again now that the scale provider is set.
    widget->UpdateLayout();
    const juce::TextLayout& layout = widget->GetLayout();
    ASSERT_EQ(layout.getNumLines(), 1);
    const juce::TextLayout::Line& line = layout.getLine(0);
    ASSERT_EQ(line.runs.size(), 2);
    // The run's own size of 12 is multiplied by the scale of 2, giving 24 points.
    EXPECT_NEAR(line.runs[0]->font.getHeightInPoints(), 24.0f, 0.01f);
    EXPECT_EQ(line.runs[0]->font.getTypefaceStyle(), "Semi Bold");
    // The text part's font: 14 at scale 2, in points.
    const juce::Font part = widget->GetTextPart().GetFont();
    EXPECT_NEAR(line.runs[1]->font.getHeightInPoints(), part.getHeightInPoints(), 0.01f);
    // No colour anywhere: laid out, transparent.
    EXPECT_EQ(line.runs[1]->colour.getAlpha(), 0);
}

} // namespace
