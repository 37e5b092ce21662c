// The button renamed in place, built by the real builder from its tag: an edit's endings, what
// its field accepts, the shortened label (never cut inside a character), the hover shared with
// its field, the delete button's place, and its gallery page in every state.

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/EditableButton.h"
#include "Widgets/TextBox.h"

#include "ButtonTestSupport.h"
#include "GalleryPageSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <SharedConstants.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::EditableButton;
using Norvane::JuceNorvaneLib::Widgets::TextBox;

class ToggleLog : public ISmartComponentListener
{
public:
    ToggleLog() : ISmartComponentListener("toggles") {}
    void onSmartComponentToggleStateChanged(SmartComponent* component) override
    {
        if (auto* button = dynamic_cast<EditableButton*>(component))
            states.push_back(button->GetToggleState());
    }
    std::vector<bool> states;
};

constexpr const char* kLook = R"(bg-color="FF2A2F36" active-bg-color="FF2F8FC0" text-color="FFE6E6E6" text-fontsize="12")";

class EditableButtonTest : public UIBuilderTest::BuilderFixture
{
protected:
    EditableButton& BuildOne(const std::string& attributes)
    {
        const std::string element = std::string(R"(<editablebutton title="B" x="10" y="10" w="120" h="40" )") + kLook
                                    + " " + attributes + "/>";
        EXPECT_TRUE(Build(Description(element))) << mBuilder->GetLastError();
        auto* button = dynamic_cast<EditableButton*>(Find("B"));
        EXPECT_NE(button, nullptr);
        return *button;
    }
    static void ClickOn(EditableButton& button) { ButtonTest::Click(button, {5.0f, 20.0f}); }
    static void Type(EditableButton& button, const std::string& text)
    {
        button.GetTextField()->GetEditor().insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
    }
};

// Each way an edit ends: what the label becomes, the toggle state's way there and back (told to
// the listeners), and a field that closes and starts empty at the next edit.
TEST_F(EditableButtonTest, AnEditEndsWithReturnEscapeOrFocusLossAsEachSays)
{
    struct Ending
    {
        const char* name;
        const char* typed;
        std::function<void(TextBox&)> end;
        const char* label;
        int textChanges;
    };
    const std::vector<Ending> endings{
        {"Return", "Drums", [](TextBox& f) { f.textEditorReturnKeyPressed(f.GetEditor()); }, "Drums", 1},
        {"Escape", "Drums", [](TextBox& f) { f.textEditorEscapeKeyPressed(f.GetEditor()); }, "Keys", 0},
        {"focus loss", "Bass", [](TextBox& f) { f.textEditorFocusLost(f.GetEditor()); }, "Bass", 1},
        {"Return on nothing", "", [](TextBox& f) { f.textEditorReturnKeyPressed(f.GetEditor()); }, "", 1},
    };
    for (const Ending& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        EditableButton& button = BuildOne(R"(editable="1" text="Keys")");
        ToggleLog log;
        button.AddListener(&log);
        std::vector<std::string> heard;
        UiTest::SignalOf<void(const std::string&)>(button, "TextChanged").connect([&](const std::string& t) {
            heard.push_back(t);
        });
        ClickOn(button);
        ASSERT_NE(button.GetTextField(), nullptr);
        EXPECT_EQ(button.GetTextField()->getName(), "B_textEditor");
        EXPECT_TRUE(button.IsEditing());
        EXPECT_TRUE(button.GetToggleState());
        EXPECT_FALSE(button.GetTextDisplay()) << "the label hides under the field";
        Type(button, ending.typed);
        EXPECT_EQ(button.GetText(), "Keys") << "nothing applies while typing";
        ending.end(*button.GetTextField());
        EXPECT_EQ(button.GetText(), ending.label);
        EXPECT_EQ(static_cast<int>(heard.size()), ending.textChanges);
        EXPECT_FALSE(button.IsEditing());
        EXPECT_FALSE(button.GetToggleState());
        EXPECT_TRUE(button.GetTextDisplay());
        EXPECT_EQ(log.states, (std::vector<bool>{true, false}));
        ClickOn(button);
        EXPECT_EQ(button.GetTextField()->GetEditor().getText(), "") << "the next edit starts empty";
        button.RemoveListener(&log);
    }
}

TEST_F(EditableButtonTest, WithoutEditableAClickOnlyToggles)
{
    for (const char* attributes : {"", R"(editable="0")"})
    {
        EditableButton& button = BuildOne(attributes);
        ClickOn(button);
        EXPECT_TRUE(button.GetToggleState());
        EXPECT_EQ(button.GetTextField(), nullptr);
        button.BeginEdit();
        EXPECT_EQ(button.GetTextField(), nullptr);
    }
}

// The creator's field takes 32 of the name characters; an owner's restriction replaces it.
TEST_F(EditableButtonTest, TheFieldTakesWhatItsRestrictionAllows)
{
    struct Case
    {
        EditableButton::FieldRestriction restriction;
        std::string typed;
        std::string kept;
    };
    const std::string long40(40, 'a');
    const std::vector<Case> cases{
        {{0, ""}, long40 + "/?", long40 + "/?"},
        {{16, "abc"}, "abcd", "abc"},
        {{32, std::string(AllowedNameCharacters)}, "Pad/Lead \xC3\xA9", "PadLead "},
    };
    EditableButton& button = BuildOne(R"(editable="1")");
    ClickOn(button);
    Type(button, long40 + "/");
    EXPECT_EQ(button.GetTextField()->GetEditor().getText().toStdString(), std::string(32, 'a'));
    button.GetTextField()->textEditorEscapeKeyPressed(button.GetTextField()->GetEditor());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        button.SetFieldRestriction(c.restriction);
        ClickOn(button);
        Type(button, c.typed);
        EXPECT_EQ(button.GetTextField()->GetEditor().getText().toStdString(), c.kept);
        button.GetTextField()->textEditorEscapeKeyPressed(button.GetTextField()->GetEditor());
    }
}

// Bytes counted, characters kept whole: the head gives up a character the cut falls into, the
// tail starts after it, so what is shown is always valid text.
TEST_F(EditableButtonTest, ALongLabelIsShownShortenedAndNeverCutInsideACharacter)
{
    struct Case
    {
        int limit;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases{
        {10, "Atmospheric Layers", "Atmosp...yers"},
        {10, "0123456789", "0123456789"},
        {0, "Atmospheric Layers", "Atmospheric Layers"},
        // "é" is two bytes: the sixth byte starts it, so the head stops before it.
        {10, "Atmos\xC3\xA9ric Layers", "Atmos...yers"},
        // The fourth byte from the end is the second half of "é": the tail starts after it.
        {10, "Atmospheric La\xC3\xA9yrs", "Atmosp...yrs"},
        {10, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC...\xE2\x82\xAC"},
        {2, "Strings", "...ings"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string shown = EditableButton::ShortenForDisplay(c.text, c.limit);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shown.c_str(), static_cast<int>(shown.size())));
    }
    EditableButton& button = BuildOne(R"(editable="1" text="Keys")");
    std::vector<std::string> heard;
    UiTest::SignalOf<void(const std::string&)>(button, "TextChanged").connect([&](const std::string& t) {
        heard.push_back(t);
    });
    button.SetDisplayLimit(10);
    EXPECT_EQ(button.GetText(), "Keys") << "a limit keeps the label it finds";
    button.SetText("Atmospheric Layers");
    EXPECT_EQ(button.GetText(), "Atmospheric Layers");
    EXPECT_EQ(button.GetDisplayedText(), "Atmosp...yers");
    EXPECT_EQ(heard, (std::vector<std::string>{"Atmosp...yers"}));
    // A rename is kept whole and shown shortened like any other text.
    ClickOn(button);
    Type(button, "Cinematic Strings");
    button.GetTextField()->textEditorReturnKeyPressed(button.GetTextField()->GetEditor());
    EXPECT_EQ(button.GetText(), "Cinematic Strings");
    EXPECT_EQ(button.GetDisplayedText(), "Cinema...ings");
    button.SetDisplayLimit(0);
    EXPECT_EQ(button.GetText(), "Cinematic Strings");
    EXPECT_EQ(button.GetDisplayedText(), "Cinematic Strings");
}

TEST_F(EditableButtonTest, ALabelNotDisplayedIsLeftAloneAndClearedWhenTheEditEnds)
{
    EditableButton& button = BuildOne(R"(editable="1" respect-text-display="1" text-display="0")");
    std::vector<std::string> heard;
    UiTest::SignalOf<void(const std::string&)>(button, "TextChanged").connect([&](const std::string& t) {
        heard.push_back(t);
    });
    ClickOn(button);
    EXPECT_FALSE(button.GetTextDisplay());
    Type(button, "Pads");
    button.GetTextField()->textEditorReturnKeyPressed(button.GetTextField()->GetEditor());
    EXPECT_EQ(heard, (std::vector<std::string>{"Pads", ""}));
    EXPECT_EQ(button.GetText(), "");
    EXPECT_FALSE(button.GetTextDisplay());
}

TEST_F(EditableButtonTest, EditingSwitchedOffDuringAnEditClosesTheFieldAndKeepsTheLabel)
{
    EditableButton& button = BuildOne(R"(editable="1" text="Keys")");
    ClickOn(button);
    Type(button, "Drums");
    button.SetEditable(false);
    EXPECT_FALSE(button.IsEditing());
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(button.GetText(), "Keys");
    ClickOn(button);
    EXPECT_FALSE(button.IsEditing());
}

// The delete button's square on the right, shown on hover only when asked; the pointer over the
// field is still over the button.
TEST_F(EditableButtonTest, TheDeleteButtonAndTheHoverFollowTheWholeGroup)
{
    EditableButton& button = BuildOne(R"(editable="1" text="Keys")");
    button.SetDeleteButton(std::make_unique<Button>("B delete", false), true);
    Button* cross = button.GetDeleteButton();
    EXPECT_EQ(cross->getBounds(), juce::Rectangle<int>(button.getWidth() - 41, 6, 30, 30));
    EXPECT_FALSE(cross->isVisible());
    const juce::MouseEvent at = ButtonTest::MouseAt(button, {5.0f, 20.0f});
    button.GroupMouseEnter(at);
    EXPECT_TRUE(cross->isVisible());
    EXPECT_TRUE(button.IsHovered());
    // Onto the field: the button's own exit, but the group still holds the pointer.
    ClickOn(button);
    button.mouseExit(at);
    EXPECT_TRUE(button.IsHovered());
    button.GroupMouseExit(at);
    EXPECT_FALSE(cross->isVisible());
    EXPECT_FALSE(button.IsHovered());
}

// Each look plain, hovered, editing (the field over the label) and shortened, into
// gallery-buttons-editable.png beside the test program.
TEST_F(EditableButtonTest, TheGalleryShowsEveryState)
{
    struct Look
    {
        const char* caption;
        const char* attributes;
    };
    const std::vector<Look> looks{
        {"plain", R"(bg-color="FF2A2F36" hover-bg-color="FF3A4048" text-color="FFE6E6E6")"},
        {"rounded", R"(bg-color="FF3A4048" hover-bg-color="FF4A5058" rounded-corners="a" rounded-corners-size="8" text-color="FFCFD8DC")"},
        {"bordered", R"(bg-color="FF202428" hover-bg-color="FF30363C" border="1" border-thickness="2" border-color="FF808890" text-color="FFE88723")"},
    };
    const std::vector<std::string> states{"plain", "hover", "editing", "shortened"};
    const int tileW = 130;
    const int tileH = 40;
    std::string description;
    for (std::size_t row = 0; row < looks.size(); ++row)
        for (std::size_t column = 0; column < states.size(); ++column)
            description += std::string("<editablebutton editable=\"1\" text=\"Atmospheric Layers\" text-fontsize=\"12\" ")
                           + looks[row].attributes + " title=\"" + looks[row].caption + " " + states[column]
                           + "\" x=\"" + std::to_string(90 + static_cast<int>(column) * tileW + 5) + "\" y=\""
                           + std::to_string(16 + static_cast<int>(row) * tileH + 5) + "\" w=\"120\" h=\"30\"/>";
    ASSERT_TRUE(Build(Description(description))) << mBuilder->GetLastError();
    std::vector<std::string> captions;
    for (const Look& look : looks)
    {
        captions.push_back(look.caption);
        const std::string name = look.caption;
        dynamic_cast<EditableButton*>(Find(name + " hover"))->SetForcedHover(true);
        auto* editing = dynamic_cast<EditableButton*>(Find(name + " editing"));
        editing->BeginEdit();
        Type(*editing, "Warm");
        dynamic_cast<EditableButton*>(Find(name + " shortened"))->SetDisplayLimit(10);
    }
    const juce::Image page = UiTest::GalleryPage(*mRoot, {90, 16, tileW, tileH}, states, captions);
    UiTest::WriteGalleryPage(page, "gallery-buttons-editable.png");
    const auto at = [&](const std::string& name, int x) {
        const SmartComponent& b = *Find(name);
        return page.getPixelAt(b.getX() + x, b.getY() + 3);
    };
    EXPECT_EQ(at("plain plain", 3), juce::Colour(0xFF2A2F36));
    EXPECT_EQ(at("plain hover", 3), juce::Colour(0xFF3A4048));
    // The field covers the label from where its text starts: its fill is the button's own.
    EXPECT_EQ(at("plain editing", 60), juce::Colour(0xFF2A2F36));
    EXPECT_EQ(dynamic_cast<EditableButton*>(Find("plain shortened"))->GetDisplayedText(), "Atmosp...yers");
    // The shortened label draws less ink than the whole one.
    const auto ink = [&](const std::string& name) {
        const SmartComponent& b = *Find(name);
        int count = 0;
        for (int y = b.getY(); y < b.getBottom(); ++y)
            for (int x = b.getX(); x < b.getRight(); ++x)
                count += page.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
        return count;
    };
    EXPECT_LT(ink("plain shortened"), ink("plain plain"));
    EXPECT_GT(ink("plain shortened"), 0);
}

} // namespace
