// The text box: what each data type lets through when typed or applied, the order in which an edit
// is reported, and the element's attributes that are refused at load.

#include "SignalTestSupport.h"
#include "TextBoxTestSupport.h"
#include "UiTestHarness.h"
#include "builder/UIBuilderTestSupport.h"

#include "DeclarativeUI/SignalInfo.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener;
using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::TextBox;
using namespace UiTest;

class TextBoxTest : public UiFixture
{
protected:
    static std::unique_ptr<TextBox> MakeBox(const TextBox::STextBoxAttribute& record)
    {
        auto box = std::make_unique<TextBox>("box", record);
        box->setSize(300, 30);
        return box;
    }
};

// Typed key by key: the editor's filter refuses characters, then the applied text is made a value
// of the box's data type.
TEST_F(TextBoxTest, EachDataTypeAcceptsWhatItsFilterLetsThroughWhenTyped)
{
    struct Case
    {
        const char* what;
        std::int32_t dataType;
        int maxLength;
        std::string typed;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"string keeps everything", TextBox::String, 0, "a/b:c \"d\" <e>", "a/b:c \"d\" <e>"},
        {"string cut at the maximum length", TextBox::String, 4, "abcdef", "abcd"},
        {"filename drops the nine characters", TextBox::Filename, 0, "a\\b/c:d*e?f\"g<h>i|j.txt", "abcdefghij.txt"},
        {"filename within the maximum length", TextBox::Filename, 8, "my/file:name.txt", "myfilena"},
        {"limited string keeps the name characters", TextBox::LimitedString, 0, "Ab #1 (x)&'\xC3\xA9!{y}[z]_-.",
         "Ab 1 (x)&'{y}[z]_-."},
        {"dec refuses letters", TextBox::Dec, 0, "12ab3", "123"},
        {"dec keeps 32 bits", TextBox::Dec, 0, "5000000000", "4294967295"},
        {"dec within the maximum length", TextBox::Dec, 3, "98765", "987"},
        {"hex is shown with 0x in lower case", TextBox::Hex, 0, "FF", "0xff"},
        {"hex refuses other letters", TextBox::Hex, 0, "1gz0", "0x10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto box = MakeBox(EditableRecord(c.dataType, c.maxLength));
        TypeText(*box, c.typed);
        DrainMessages();
        PressReturn(*box);
        DrainMessages();
        EXPECT_EQ(box->GetText(), c.value);
    }
}

// The same rules for a text applied at once (a slot, a caller): the maximum length holds for the
// whole text, and numbers that cannot be read or are too big are logged.
TEST_F(TextBoxTest, AnAppliedTextBecomesAValueOfTheDataType)
{
    struct Case
    {
        std::int32_t dataType;
        int maxLength;
        std::string applied;
        std::string value;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {TextBox::Dec, 0, "12abc", "12", ""},
        {TextBox::Dec, 0, "abc", "", "the text entered in textbox is non decimal : abc"},
        {TextBox::Dec, 0, "5000000000", "4294967295", ""},
        {TextBox::Dec, 0, "99999999999999999999999", "4294967295",
         "the integer entered in textbox is too big : 99999999999999999999999."},
        {TextBox::Dec, 0, "-1", "4294967295", ""},
        {TextBox::Hex, 0, "zz", "", "the text entered in textbox is non hexadecimal : zz"},
        {TextBox::Hex, 0, "0X1A", "0x1a", ""},
        {TextBox::Filename, 8, "a/b\\c:d*e?f\"g<h>i|j", "abcdefgh", ""},
        {TextBox::LimitedString, 0, "x#y%z", "xyz", ""},
        {TextBox::String, 3, "abcdef", "abc", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.applied);
        auto box = MakeBox(EditableRecord(c.dataType, c.maxLength));
        SignalInfo info;
        ASSERT_TRUE(box->GetSlot("SetTextBoxText", info));
        SignalLog log;
        boost::any_cast<std::function<void(const std::string&)>>(info.mValue)(c.applied);
        EXPECT_EQ(box->GetText(), c.value);
        bool found = c.logged.empty();
        for (const std::string& message : log.Messages())
            found = found || message.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.logged;
    }
}

// Records the box's signals and listener calls in the order they come.
class EditRecorder : public ISmartComponentListener
{
public:
    explicit EditRecorder(TextBox& box) : ISmartComponentListener("recorder")
    {
        box.AddListener(this);
        Connect<void(const std::string&)>(box, "TextChanged", [this](const std::string& t) { Add("TextChanged " + t); });
        Connect<void()>(box, "TextChangedVoid", [this] { Add("TextChangedVoid"); });
        Connect<void(int)>(box, "CurrentlyEditing", [this](int on) { Add("CurrentlyEditing " + std::to_string(on)); });
        Connect<void()>(box, "ReturnKeyPressed", [this] { Add("ReturnKeyPressed"); });
        Connect<void()>(box, "EscapeKeyPressed", [this] { Add("EscapeKeyPressed"); });
        Connect<void()>(box, "TextEditorFocusLost", [this] { Add("TextEditorFocusLost"); });
        Connect<void(const std::string&)>(box, "TextValidatedSuccessfully",
                                          [this](const std::string& t) { Add("TextValidatedSuccessfully " + t); });
    }

    void onSmartComponentTextChanged(SmartComponent*) override { Add("onTextChanged"); }
    void onSmartComponentEditFinished(SmartComponent*, bool validated) override
    {
        Add(std::string("onEditFinished ") + (validated ? "validated" : "dropped"));
    }
    void onSmartComponentReturnKey(SmartComponent*) override { Add("onReturnKey"); }
    void onSmartComponentFocusGained(SmartComponent*) override { Add("onFocusGained"); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(mEvents);
        return taken;
    }

private:
    template <class F, class Slot>
    void Connect(TextBox& box, const std::string& name, Slot slot)
    {
        SignalInfo info;
        ASSERT_TRUE(box.GetSignal(name, info)) << name;
        auto* signal = boost::any_cast<boost::signals2::signal<F>*>(info.mValue);
        mConnections.push_back(signal->connect(std::function<F>(slot)));
    }
    void Add(std::string event) { mEvents.push_back(std::move(event)); }

    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(TextBoxTest, AKeystrokeAndReturnAreReportedInTheirOrder)
{
    auto box = MakeBox(EditableRecord(TextBox::String));
    EditRecorder recorder(*box);
    TypeText(*box, "a");
    DrainMessages();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"TextChanged a", "TextChangedVoid", "onTextChanged",
                                                         "TextChanged a"}));
    PressReturn(*box);
    DrainMessages();
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"CurrentlyEditing 0", "ReturnKeyPressed", "onEditFinished validated",
                                        "TextValidatedSuccessfully a", "onReturnKey"}));
}

// Without immediate update nothing is applied while typing; Escape drops the typing.
TEST_F(TextBoxTest, EscapeDropsWhatWasTypedAndReportsAnEditNotValidated)
{
    TextBox::STextBoxAttribute record = EditableRecord(TextBox::String);
    record.mImmediateTextUpdate = false;
    auto box = MakeBox(record);
    box->SetTextBoxText("kept");
    EditRecorder recorder(*box);
    box->GetEditor().moveCaretToEnd(false);
    TypeText(*box, "xy");
    DrainMessages();
    EXPECT_EQ(box->GetEditor().getText(), "keptxy");
    EXPECT_EQ(box->GetText(), "kept");
    PressEscape(*box);
    DrainMessages();
    EXPECT_EQ(box->GetText(), "kept");
    EXPECT_EQ(box->GetEditor().getText(), "kept");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"onTextChanged", "CurrentlyEditing 0", "EscapeKeyPressed",
                                                         "onEditFinished dropped"}));
}

TEST_F(TextBoxTest, TheSlotSetEditableWithZeroAppliesWhatIsBeingTyped)
{
    TextBox::STextBoxAttribute record = EditableRecord(TextBox::String);
    record.mImmediateTextUpdate = false;
    auto box = MakeBox(record);
    TypeText(*box, "typed");
    DrainMessages();
    EXPECT_EQ(box->GetText(), "");
    SignalInfo info;
    ASSERT_TRUE(box->GetSlot("SetEditable", info));
    boost::any_cast<std::function<void(int)>>(info.mValue)(0);
    EXPECT_EQ(box->GetText(), "typed");
    EXPECT_FALSE(box->IsEditable());
    EXPECT_FALSE(box->GetEditor().isEnabled());
}

TEST_F(TextBoxTest, AHiddenEditorShowsOnlyWhileTheTextIsEmpty)
{
    TextBox::STextBoxAttribute record = EditableRecord(TextBox::String);
    record.mHideEditorWhenNotFocused = true;
    record.mEmptyText = "name";
    auto box = MakeBox(record);
    EXPECT_TRUE(box->GetEditor().isVisible()) << "the placeholder shows";
    box->SetTextBoxText("text");
    EXPECT_FALSE(box->GetEditor().isVisible());
    EXPECT_TRUE(box->GetTextDisplay()) << "the drawable paints the text";
    box->SetTextBoxText("");
    EXPECT_TRUE(box->GetEditor().isVisible());
    EXPECT_FALSE(box->GetTextDisplay());
}

// With the editor focused (a click on the box), what was typed stays on screen as typed while the
// value is the data type's form of it; a click elsewhere then validates the edit.
TEST_F(TextBoxTest, WhileFocusedTheTypedTextStaysAsTypedAndAClickElsewhereValidates)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    juce::Component window;
    window.setBounds(50, 50, 400, 200);
    auto box = MakeBox(EditableRecord(TextBox::Hex));
    SmartComponent other("other");
    other.setBounds(0, 100, 100, 50);
    window.addAndMakeVisible(*box);
    window.addAndMakeVisible(other);
    window.addToDesktop(0);
    window.setVisible(true);
    EditRecorder recorder(*box);

    box->mouseDown(box->MakeSyntheticMouseEvent());
    ASSERT_TRUE(box->GetEditor().hasKeyboardFocus(false));
    DrainMessages();
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"onFocusGained", "onFocusGained", "CurrentlyEditing 1"}));
    TypeText(*box, "FF");
    DrainMessages();
    EXPECT_EQ(box->GetEditor().getText(), "FF");
    EXPECT_EQ(box->GetText(), "0xff");
    recorder.Take();

    // A mouse-up over another component, then the focus moves there.
    const juce::MouseEvent up = other.MakeSyntheticMouseEvent().withNewPosition(juce::Point<float>(10.0f, 10.0f));
    box->OnGlobalMouseUp(up);
    other.setWantsKeyboardFocus(true);
    other.grabKeyboardFocus();
    DrainMessages();
    EXPECT_FALSE(box->IsEditing());
    // The click elsewhere ends the editing state, then the focus loss reports the validated edit.
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"CurrentlyEditing 0", "CurrentlyEditing 0", "onEditFinished validated",
                                        "TextValidatedSuccessfully 0xff", "TextEditorFocusLost"}));
    window.removeFromDesktop();
}

// An ellipsized box shows the longest prefix that fits, shortened by three more characters and
// ended with "...": the value and the tooltip keep the whole text.
TEST_F(TextBoxTest, AnEllipsizedTextKeepsTheWholeValue)
{
    using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
    auto box = MakeBox(EditableRecord(TextBox::String));
    box->setSize(80, 30);
    box->NDrawable::GetAttributesMap().GetAttributeAccessor("ellipsize").setter(*box, AttributeValue(true));
    const std::string text = "a rather long name that cannot fit";
    box->SetTextBoxText(text);
    EXPECT_EQ(box->GetText(), text);
    EXPECT_EQ(box->GetFullText(), text);
    EXPECT_TRUE(box->IsTruncated());
    const juce::String shown = box->GetEditor().getText();
    ASSERT_TRUE(shown.endsWith("...")) << shown;
    const juce::String prefix = shown.dropLastCharacters(3);
    EXPECT_TRUE(juce::String(text).startsWith(prefix)) << shown;
    // The prefix was shortened by three characters after the longest one that fits.
    const juce::Font font = box->GetEditor().getFont();
    const juce::String longest = juce::String(text).substring(0, prefix.length() + 3);
    EXPECT_LE(std::ceil(font.getStringWidthFloat(longest)), box->GetEditor().getWidth());
    EXPECT_GT(std::ceil(font.getStringWidthFloat(juce::String(text).substring(0, prefix.length() + 4))),
              box->GetEditor().getWidth());
    const AttributeValue tooltip = box->GetAttributesMap().GetAttributeAccessor("tooltip").getter(*box);
    EXPECT_EQ(static_cast<const std::string&>(tooltip), text);
}

// A box that fits its text is as wide as the text shown, its extra room for the editor and the
// padding on both sides; with no text the font's height stands for the text.
TEST_F(TextBoxTest, FitToTextMakesTheWidthTheTextsWithTheExtraRoomAndBothPaddings)
{
    using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
    auto record = EditableRecord(TextBox::String);
    record.mFitToText = true;
    auto box = MakeBox(record);
    box->GetAttributesMap().GetAttributeAccessor("padding-for-fit-to-text").setter(*box, AttributeValue(7));
    const juce::Font font = box->GetTextPart().GetFont();
    for (const std::string text : {"a name", "a much longer name than that", ""})
    {
        box->SetTextBoxText(text);
        const float measured = text.empty() ? font.getHeight() : font.getStringWidthFloat(juce::String(text));
        EXPECT_EQ(box->getWidth(), static_cast<int>(std::ceil(measured)) + 30 + 2 * 7) << '"' << text << '"';
    }
}

// The editor draws the text: a new font, smaller or larger, keeps its line centred in the box's
// height (a line laid out for an earlier, taller font sits out of sight above the box).
TEST_F(TextBoxTest, ANewFontKeepsTheEditorsLineCentredInTheBox)
{
    auto box = MakeBox(EditableRecord(TextBox::String));
    box->SetTextBoxText("74");
    for (const float height : {200.0f, 12.0f, 20.0f, 12.0f})
    {
        box->SetFont(juce::Font(height), true);
        const juce::TextEditor& editor = box->GetEditor();
        const float drawn = box->GetTextPart().GetFont().getHeight();
        EXPECT_FLOAT_EQ(editor.getFont().getHeight(), drawn) << height;
        EXPECT_EQ(editor.getTopIndent(), (editor.getHeight() - static_cast<int>(drawn)) / 2) << height;
    }
}

// A parent that counts the wheel events it receives.
class WheelParent : public juce::Component
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++mWheels; }
    int mWheels = 0;
};

juce::Viewport* ViewportOf(juce::TextEditor& editor)
{
    for (juce::Component* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(child))
            return viewport;
    return nullptr;
}

TEST_F(TextBoxTest, TheWheelReachesTheParentFirstAndScrollsTheEditorOnlyWithScrollBars)
{
    for (const bool scrollBars : {false, true})
    {
        SCOPED_TRACE(scrollBars ? "scroll bars" : "no scroll bars");
        WheelParent parent;
        parent.setSize(300, 200);
        TextBox::STextBoxAttribute record = EditableRecord(TextBox::String);
        record.mMultiLine = true;
        record.mShowScrollbar = scrollBars;
        auto box = MakeBox(record);
        box->setSize(300, 40);
        parent.addAndMakeVisible(*box);
        std::string lines;
        for (int i = 0; i < 30; ++i)
            lines += "line " + std::to_string(i) + "\n";
        box->SetTextBoxText(lines);
        juce::Viewport* viewport = ViewportOf(box->GetEditor());
        ASSERT_NE(viewport, nullptr);
        viewport->setViewPosition(0, 0);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -1.0f;
        box->mouseWheelMove(box->MakeSyntheticMouseEvent(), wheel);
        EXPECT_EQ(parent.mWheels, 1);
        EXPECT_EQ(viewport->getViewPositionY() > 0, scrollBars);
        parent.removeChildComponent(box.get());
    }
}

// The attributes a description or an action may change after construction.
TEST_F(TextBoxTest, TheAttributeMapReadsAndWritesTheBoxsSettings)
{
    using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;
    auto box = MakeBox(TextBox::STextBoxAttribute{});
    const auto& map = box->GetAttributesMap();
    EXPECT_EQ(map.GetName(), "textbox");
    const auto set = [&](const char* name, const AttributeValue& value) {
        map.GetAttributeAccessor(name).setter(*box, value);
    };
    set("editable", AttributeValue(true));
    EXPECT_TRUE(box->IsEditable());
    EXPECT_TRUE(box->GetEditor().isEnabled());
    set("empty-text", AttributeValue(std::string("hint")));
    EXPECT_EQ(box->GetEditor().getTextToShowWhenEmpty(), "hint");
    set("discrete-offset", AttributeValue(3));
    EXPECT_EQ(box->GetDiscreteOffset(), 3);
    set("multiline", AttributeValue(true));
    EXPECT_TRUE(box->GetEditor().isMultiLine());
    set("show-scrollbar", AttributeValue(true));
    EXPECT_FALSE(box->GetEditor().areScrollbarsShown()) << "only the wheel follows the attribute";
    EXPECT_EQ(map.GetAttributeAccessor("show-scrollbar").getter(*box), AttributeValue(true));
}

// The keyboard layers name a text box with a title, a description and a help text; what a screen
// reader announces while the user types is the focused inner editor, so editing hands the
// description and the help to it (its title is the text), each time anew.
TEST_F(TextBoxTest, EditingGivesTheInnerEditorTheBoxsDescriptionAndHelp)
{
    auto box = MakeBox(EditableRecord(TextBox::String));
    box->SetTextBoxText("Bright Pad");
    box->SetAccessibilityTexts("Preset name", "Types the preset's name", "Return saves it", false);
    box->BeginEditing();
    EXPECT_EQ(box->GetEditor().getDescription().toStdString(), "Types the preset's name");
    EXPECT_EQ(box->GetEditor().getHelpText().toStdString(), "Return saves it");
    EXPECT_EQ(box->GetEditor().getTitle().toStdString(), "Bright Pad");

    box->SetEditing(false);
    box->SetAccessibilityTexts("Preset name", "Renames the preset", "", false);
    box->mouseDown(box->MakeSyntheticMouseEvent());
    EXPECT_EQ(box->GetEditor().getDescription().toStdString(), "Renames the preset");
    EXPECT_EQ(box->GetEditor().getHelpText().toStdString(), "");
}

// Texts given while the user types (a keyboard layer naming the focused box, the toolbar renaming
// it) reach the focused inner editor at once, through any SmartComponent reference; an announced
// change is announced by the editor, which a screen reader follows.
TEST_F(TextBoxTest, AccessibilityTextsSetWhileEditingReachTheInnerEditorWhichAnnouncesTheTitle)
{
    auto box = MakeBox(EditableRecord(TextBox::String));
    std::vector<juce::Component*> told;
    box->SetTitleNotice([&](juce::Component& component) { told.push_back(&component); });
    box->SetTextBoxText("Bright Pad");
    box->SetEditing(true);
    ASSERT_TRUE(box->IsEditing());

    SmartComponent& widget = *box;
    widget.SetAccessibilityTexts("Preset name", "Types the preset's name", "Return saves it", false);
    EXPECT_EQ(box->GetEditor().getTitle().toStdString(), "Preset name");
    EXPECT_EQ(box->GetEditor().getDescription().toStdString(), "Types the preset's name");
    EXPECT_EQ(box->GetEditor().getHelpText().toStdString(), "Return saves it");
    EXPECT_EQ(box->getDescription().toStdString(), "Types the preset's name") << "the box keeps them too";
    EXPECT_TRUE(told.empty()) << "nothing announced unless asked";

    widget.SetAccessibilityTexts("Renamed preset", "Renames the preset", "", true);
    EXPECT_EQ(told, std::vector<juce::Component*>{&box->GetEditor()});
    EXPECT_EQ(box->GetEditor().getTitle().toStdString(), "Renamed preset");
    EXPECT_EQ(box->GetEditor().getDescription().toStdString(), "Renames the preset");
    EXPECT_EQ(box->GetEditor().getHelpText().toStdString(), "");

    // Without a test's notice the editor's own accessibility handler is told; this toolkit build
    // has no screen-reader bridge, so only the cleared notice can be seen to stay silent.
    box->SetTitleNotice({});
    widget.SetAccessibilityTexts("Preset name", "", "", true);
    EXPECT_EQ(told.size(), 1u);
}

class TextBoxLoadTest : public UIBuilderTest::BuilderFixture
{
};

TEST_F(TextBoxLoadTest, AttributesThatCannotHoldAreRefusedWithTheirMessage)
{
    struct Case
    {
        std::string attributes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"data-type=\"octal\"", "textbox: unknown data type 'octal'"},
        {"password-char=\"ab\"", "textbox: password-char: must be only one unicode character."},
        {"password-char=\"\xF0\x9F\x98\x80\"", "textbox: password-char: must be only one unicode character."},
        {"highlight-color=\"00ffffff\"", "Cannot use transparentwhite colour for attribute highlight-color on "
                                         "component textbox as it is the default value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(Build(Description("<textbox title=\"t\" " + c.attributes + "/>")));
        EXPECT_NE(mBuilder->GetLastError().find(c.message), std::string::npos) << mBuilder->GetLastError();
    }
}

TEST_F(TextBoxLoadTest, AttributesThatOnlyCountWithAnotherAreIgnoredAlone)
{
    ASSERT_TRUE(Build(Description("<textbox title=\"a\" return-starts-new-line=\"1\" use-ibeam-cursor=\"1\" "
                                  "password-char=\"\"/>"
                                  "<data_message_textbox title=\"b\" multiline=\"1\" return-starts-new-line=\"1\" "
                                  "editable=\"1\" use-ibeam-cursor=\"1\" password-char=\"*\"/>")))
        << mBuilder->GetLastError();
    auto* a = dynamic_cast<TextBox*>(Find("a"));
    auto* b = dynamic_cast<TextBox*>(Find("b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->GetEditor().getReturnKeyStartsNewLine());
    EXPECT_EQ(a->getMouseCursor(), juce::MouseCursor());
    EXPECT_EQ(a->GetEditor().getPasswordCharacter(), 0);
    EXPECT_TRUE(b->GetEditor().getReturnKeyStartsNewLine());
    EXPECT_TRUE(b->GetEditor().isMultiLine());
    EXPECT_EQ(b->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::IBeamCursor));
    EXPECT_EQ(b->GetEditor().getPasswordCharacter(), '*');
}

} // namespace
