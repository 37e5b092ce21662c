/*
 * Builds message popups from XML and checks which descriptions are accepted, how a popup sizes
 * itself to its message, and what a click on a button does. PopupXml writes the description,
 * BuildPopup builds it and finds the popup by title, and Click passes one of its buttons to the
 * popup's click handler. Reset clears the message and the buttons, so tests call it before
 * SetMessage, SetButton and Show. The last two tests go through PopupsHelper, which has to be
 * given the builder's context before it can open anything.
 */
#include "ui/builder/UIBuilderTestSupport.h"

#include "Dialogs/MessagePopup.h"
#include "Dialogs/PopupsHelper.h"
#include "Widgets/Button.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::Dialogs::IMessagePopup;
using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
namespace MessageKind = Norvane::JuceNorvaneLib::Dialogs::MessageKind;

// As a button's callback, true means the popup may close.
bool Agrees()
{
    return true;
}

// A popup of 300 x 200 whose message is 100 high (so its chrome is 100), with a title, an icon,
// buttons 1 and 2 (or those asked for) 40 above its bottom edge and a checkbox.
std::string PopupXml(const std::string& title, const std::string& attributes = "",
                     const std::string& buttons = "12", bool withMessage = true)
{
    // Every child's title starts with the popup's own title, followed by its role such as "
    // Message" or " Buttons 1", so a popup with a longer title still has matching parts.
    std::string xml = "<message-popup title=\"" + title + "\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" " + attributes + ">";
    xml += "<label title=\"" + title + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>";
    xml += "<label title=\"" + title + " Title Icon\" x=\"0\" y=\"0\" w=\"30\" h=\"30\"/>";
    if (withMessage)
        xml += "<label title=\"" + title + " Message\" x=\"10\" y=\"40\" w=\"280\" h=\"100\" text-fontsize=\"48\"/>";
    // Digit n becomes the button that GetButton(n - 1) returns, and sits at x = 100 * (n - 1):
    // "23" gives buttons at 100 and 200 and none at index 0.
    for (const char digit : buttons)
        xml += std::string("<button title=\"") + title + " Buttons " + digit + "\" x=\"" + std::to_string(100 * (digit - '1'))
               + "\" y=\"160\" w=\"80\" h=\"30\"/>";
    xml += "<smartcomponent title=\"" + title + " Checkbox Container\" x=\"0\" y=\"140\" w=\"100\" h=\"20\">"
           "<button title=\"" + title + " Checkbox\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
           "<label title=\"" + title + " Checkbox Text\" x=\"20\" y=\"0\" w=\"80\" h=\"20\"/></smartcomponent>";
    xml += "<textbox title=\"" + title + "_Message_Details\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    return xml + "</message-popup>";
}

class MessagePopupTest : public BuilderFixture
{
protected:
    MessagePopup& BuildPopup(const std::string& title = "MessagePopup", const std::string& attributes = "",
                             const std::string& buttons = "12")
    {
        // EXPECT is used because gtest's ASSERT macros return without a value, which a method
        // returning a reference cannot do.
        EXPECT_TRUE(Build(Description(PopupXml(title, attributes, buttons)))) << mBuilder->GetLastError();
        auto* popup = dynamic_cast<MessagePopup*>(Find(title));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Calls the handler directly, so no mouse position or hit test is involved.
    static void Click(MessagePopup& popup, int index)
    {
        popup.onSmartComponentClicked(popup.GetButton(index), popup.MakeSyntheticMouseEvent());
    }
};

TEST_F(MessagePopupTest, TheTitleMustNameTheKindAndTitleAndMessageMustExist)
{
    // Words before "MessagePopup" are allowed in the title.
    MessagePopup& popup = BuildPopup("Preset Browser MessagePopup");
    EXPECT_NE(popup.GetMessageComponent(), nullptr);
    EXPECT_NE(popup.GetButton(0), nullptr);
    // The description has buttons 1 and 2 only, and a button it lacks is reported as null.
    EXPECT_EQ(popup.GetButton(2), nullptr);
    EXPECT_NE(popup.GetDetails(), nullptr);
    EXPECT_EQ(popup.GetOptions(), 24);

    // The title "Message" breaks the naming rule, so the build itself fails. The text of the error
    // is checked as well, since a build can fail for other reasons.
    EXPECT_FALSE(Build(Description(PopupXml("Message"))));
    EXPECT_NE(mBuilder->GetLastError().find("Popup title must have the format \"<some optional string> MessagePopup\""),
              std::string::npos)
        << mBuilder->GetLastError();
    // Here the title is right but the message label is left out, which must fail with its own
    // error.
    EXPECT_FALSE(Build(Description(PopupXml("MessagePopup", "", "12", false))));
    EXPECT_NE(mBuilder->GetLastError().find("Missing mandatory component in IMessagePopup"), std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(MessagePopupTest, EachKindResetsTitleIconAndASingleOkButton)
{
    MessagePopup& popup = BuildPopup();
    // Kinds 2 and 99 come out exactly like 6, as Info. Error and Warning share Info's icon and
    // differ only in the title.
    const struct
    {
        int kind;
        const char* title;
        const char* glyph;
    } cases[] = {{6, "Info", "\xEE\xA4\x8E"},   {2, "Info", "\xEE\xA4\x8E"},    {99, "Info", "\xEE\xA4\x8E"},
                 {1, "Delete", "\xEE\xA8\x8A"}, {0, "Save", "\xEE\xA8\x9C"},    {4, "Error", "\xEE\xA4\x8E"},
                 {5, "Warning", "\xEE\xA4\x8E"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Each pass first leaves a message and a visible second button behind, so the checks below
        // show that Reset removes them and not merely that they were never there.
        popup.SetMessage("left over");
        popup.SetButton(1, "Cancel", Agrees, true, true);
        popup.Reset(c.kind);
        EXPECT_EQ(popup.GetTitleComponent()->GetText(), c.title);
        EXPECT_EQ(popup.GetTitleIconComponent()->GetText(), c.glyph);
        EXPECT_FALSE(popup.GetMessageComponent()->isVisible());
        EXPECT_EQ(popup.GetMessageComponent()->GetText(), "");
        EXPECT_EQ(popup.GetButton(0)->GetText(), "Ok");
        EXPECT_TRUE(popup.GetButton(0)->isVisible());
        EXPECT_FALSE(popup.GetButton(1)->isVisible());
    }
}

TEST_F(MessagePopupTest, ThePopupGrowsAtTheBottomToItsMessageAndTheButtonsKeepTheirGap)
{
    MessagePopup& popup = BuildPopup();
    // The chrome is all of the popup that is not message: 200 - 100 = 100. It stays fixed while
    // the message height changes.
    EXPECT_EQ(popup.GetChromeHeight(), 100);
    // Reset left an empty message: 15 % of the chrome.
    EXPECT_EQ(popup.getHeight(), 115);
    EXPECT_EQ(popup.GetMessageComponent()->getHeight(), 15);
    // The buttons keep their distance of 40 from the bottom edge: 115 - 40 = 75.
    EXPECT_EQ(popup.GetButton(0)->getY(), 75);

    // A font whose single line lays out 48 (and a fraction) high.
    auto& text = popup.GetMessageComponent()->GetTextPart();
    text.WriteFontSize(48.5f);
    // The sums below need a line height from 48 up to but not including 49, so a font that lays
    // out differently stops the test here.
    ASSERT_GE(text.GetFont().getHeight(), 48.0f);
    ASSERT_LT(text.GetFont().getHeight(), 49.0f);
    popup.SetMessage("Sure?");
    EXPECT_TRUE(popup.GetMessageComponent()->isVisible());
    // The line's 48 plus the 15 % of the chrome make 63. The popup is then 100 + 63 = 163 high,
    // and its buttons move to 163 - 40 = 123.
    EXPECT_EQ(popup.GetMessageComponent()->getHeight(), 63);
    EXPECT_EQ(popup.GetMessageComponent()->getY(), 40);
    EXPECT_EQ(popup.getHeight(), 163);
    EXPECT_EQ(popup.GetButton(0)->getY(), 123);
    EXPECT_EQ(popup.GetButton(1)->getY(), 123);
    // The top edge stays put, so all the growth is at the bottom.
    EXPECT_EQ(popup.getY(), 0);

    popup.SetMessage("");
    EXPECT_FALSE(popup.GetMessageComponent()->isVisible());
    EXPECT_EQ(popup.getHeight(), 115);

    // A popup without button 1 moves buttons 2 and 3 by their own gaps.
    MessagePopup& other = BuildPopup("MessagePopup", "", "23");
    other.SetMessage("Sure?");
    EXPECT_EQ(other.GetButton(0), nullptr);
    EXPECT_EQ(other.GetButton(1)->getY(), other.getHeight() - 40);
    EXPECT_EQ(other.GetButton(2)->getY(), other.getHeight() - 40);

    MessagePopup& fixed = BuildPopup("MessagePopup", "auto-resize=\"false\"");
    // With auto-resize off the text is still set, but the popup keeps its declared height of 200.
    fixed.SetMessage("Sure?");
    EXPECT_EQ(fixed.getHeight(), 200);
    EXPECT_EQ(fixed.GetMessageComponent()->GetText(), "Sure?");
}

TEST_F(MessagePopupTest, AButtonClosesThePopupWhenItsCallbackAgreesAndItClosesOnClick)
{
    // The popup closes only when the callback returns true and closeOnClick is set. An empty
    // callback counts as agreement.
    struct Case
    {
        const char* what;
        IMessagePopup::Callback callback;
        bool closeOnClick;
        bool closes;
    };
    const Case cases[] = {
        {"agrees", Agrees, true, true},
        {"refuses", [] { return false; }, true, false},
        {"agrees but stays", Agrees, false, false},
        {"no callback", IMessagePopup::Callback(), true, true},
    };
    MessagePopup& popup = BuildPopup();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the previous case's button setup. Show is needed on every pass too, since the case
        // before may have closed the popup.
        popup.Reset(MessageKind::Info);
        popup.SetButton(0, "Go", c.callback, true, c.closeOnClick);
        popup.Show();
        Click(popup, 0);
        EXPECT_EQ(popup.isVisible(), !c.closes);
    }
    // A click outside never closes a message popup.
    popup.Show();
    popup.onSmartComponentClicked(&popup.GetPanel(), popup.MakeSyntheticMouseEvent());
    EXPECT_TRUE(popup.isVisible());
    // A button the description lacks keeps nothing.
    popup.SetButton(2, "Third", Agrees, true, true);
    EXPECT_EQ(popup.GetButton(2), nullptr);
}

TEST_F(MessagePopupTest, ATickedCheckboxRunsItsCallbackForItsButtonsBeforeClosing)
{
    MessagePopup& popup = BuildPopup();
    // The first entry spells out std::tuple so that the list's element type can be deduced; the
    // bare braces after it are converted to that type.
    for (const auto& [ticked, button, runs] : {std::tuple{true, 0, true}, {true, 1, false}, {false, 0, false}})
    {
        SCOPED_TRACE(std::to_string(ticked) + " " + std::to_string(button));
        // Reset comes before the checkbox is set up, so the setup below applies to a freshly reset
        // popup.
        popup.Reset(MessageKind::Warning);
        popup.SetButton(1, "Cancel", Agrees, true, true);
        IMessagePopup::Checkbox& checkbox = popup.GetCheckbox();
        bool shownWhenRun = false;
        int calls = 0;
        checkbox.mEnabled = true;
        // Noting the visibility inside the callback proves the order: the popup must still be
        // showing while this runs. The lambda refers to locals of this pass, so each pass has to
        // install its own before the click.
        checkbox.mCallback = [&] {
            ++calls;
            shownWhenRun = popup.isVisible();
            return true;
        };
        // Only button 0 triggers the checkbox, so clicking Cancel with the box ticked must close
        // the popup without running the callback.
        checkbox.mButtonIndices = {0};
        checkbox.mBox->SetToggleState(ticked);
        popup.Show();
        Click(popup, button);
        EXPECT_EQ(calls, runs ? 1 : 0);
        EXPECT_EQ(shownWhenRun, runs);
        EXPECT_FALSE(popup.isVisible());
    }
}

TEST_F(MessagePopupTest, TheHelperFindsTheSharedPopupAndOpensWaitingMessagesWithoutButton)
{
    MessagePopup& popup = BuildPopup("MessagePopup", "hide=\"1\"");
    Norvane::JuceNorvaneLib::Dialogs::PopupsHelper helper;
    // Before InitPopups the helper knows no popup, and the call has to pass without effect.
    helper.OpenMessagePopup("Nothing", "yet", false);
    EXPECT_FALSE(popup.isVisible());
    helper.InitPopups(mBuilder->GetContext());
    EXPECT_EQ(helper.GetMessagePopup(), &popup);
    EXPECT_EQ(helper.GetTextInputPopup(), nullptr);

    // The last argument asks for a message without button, for a wait the user cannot end. The
    // next call passes false, which must bring "Ok" back on the same popup.
    helper.OpenMessagePopup("Scanning", "Please wait while the samples are scanned", true);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Scanning");
    EXPECT_FALSE(popup.GetButton(0)->isVisible());
    helper.OpenMessagePopup("Done", "", false);
    EXPECT_EQ(popup.GetButton(0)->GetText(), "Ok");
    EXPECT_TRUE(popup.GetButton(0)->isVisible());
    // An empty text hides the message label even though the call before had filled it.
    EXPECT_FALSE(popup.GetMessageComponent()->isVisible());
    Click(popup, 0);
    EXPECT_FALSE(popup.isVisible());
}

// The instrument's own description declares the shared popup that the editor's messages use.
TEST_F(MessagePopupTest, TheInstrumentsDescriptionHoldsABuildableSharedPopup)
{
    const juce::File file(juce::String(TARSEL_RESOURCES_FOLDER) + "/Tarsel3_gui.xml");
    // An unreadable file yields an empty string, so the searches below find nothing and the
    // assertions stop the test.
    const std::string text = file.loadFileAsString().toStdString();
    const std::size_t begin = text.find("<message-popup");
    const std::size_t end = text.find("</message-popup>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // substr takes a length, so the closing tag's own length is added to its position before the
    // start is subtracted. Without it the cut would end just before the closing tag.
    const std::string popupXml = text.substr(begin, end + std::string("</message-popup>").size() - begin);
    // Over a root of the editor's size, in the middle of which the popup stands.
    ASSERT_TRUE(Build("<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"1580\" h=\"1024\">" + popupXml
                      + "</components><actions/></rootnode>"))
        << mBuilder->GetLastError();
    Norvane::JuceNorvaneLib::Dialogs::PopupsHelper helper;
    helper.InitPopups(mBuilder->GetContext());
    // Not null only if the instrument's popup carries the title the helper looks for.
    ASSERT_NE(helper.GetMessagePopup(), nullptr);
    EXPECT_FALSE(helper.GetMessagePopup()->isVisible());
    helper.OpenMessagePopup("Error", "The preset could not be read.", false);
    EXPECT_TRUE(helper.GetMessagePopup()->isVisible());
    Click(*helper.GetMessagePopup(), 0);
    EXPECT_FALSE(helper.GetMessagePopup()->isVisible());
}

} // namespace
