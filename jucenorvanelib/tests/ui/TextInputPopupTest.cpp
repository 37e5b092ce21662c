/*
 * Builds popups from XML descriptions and drives them mostly by calling their event handlers
 * directly, without a real mouse or waiting for timers. The checks follow a popup from opening
 * through showing to closing: what the callbacks receive, whether the popup stays visible, and
 * when its text field starts being edited. A name popup and a progress popup share the same label
 * and button markup and differ in the one extra component each requires; leaving that out must
 * make the build fail with a message.
 */
#include "ui/builder/UIBuilderTestSupport.h"

#include "Dialogs/ProgressBarPopup.h"
#include "Dialogs/TextInputPopup.h"
#include "TextBoxTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/IStatusBar.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::Dialogs::ProgressBarPopup;
using Norvane::JuceNorvaneLib::Dialogs::TextInputPopup;

// Each child's title begins with the popup's own title, so "Rename TextInputPopup" yields "Rename
// TextInputPopup Buttons 1". The titles count buttons from 1, whereas the tests fetch them by an
// index from 0.
std::string Children(const std::string& title)
{
    return "<label title=\"" + title + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
           "<label title=\"" + title + " Message\" x=\"0\" y=\"40\" w=\"300\" h=\"20\"/>"
           "<button title=\"" + title + " Buttons 1\" x=\"200\" y=\"160\" w=\"80\" h=\"30\"/>"
           "<button title=\"" + title + " Buttons 2\" x=\"100\" y=\"160\" w=\"80\" h=\"30\"/>";
}

class TextInputPopupTest : public BuilderFixture
{
protected:
    TextInputPopup& BuildPopup()
    {
        // The popup's title carries a prefix that the text entry's title below does not repeat, so
        // the entry has to be found without it.
        const std::string title = "Rename TextInputPopup";
        EXPECT_TRUE(Build(Description("<text-input-popup title=\"" + title + "\" w=\"300\" h=\"200\">" + Children(title)
                                      + "<textbox title=\"TextInputPopup Text Entry\" x=\"0\" y=\"80\" w=\"300\" "
                                        "h=\"20\" editable=\"1\"/></text-input-popup>")))
            << mBuilder->GetLastError();
        auto* popup = dynamic_cast<TextInputPopup*>(Find(title));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    void Click(TextInputPopup& popup, int index)
    {
        popup.onSmartComponentClicked(popup.GetButton(index), popup.MakeSyntheticMouseEvent());
    }
    // Replaces the whole text in one call, unlike UiTest::TypeText, which sends a key press per
    // character.
    void Type(TextInputPopup& popup, const std::string& text)
    {
        popup.GetTextEntry()->SetTextBoxText(text);
    }
};

TEST_F(TextInputPopupTest, OkPassesTheTrimmedNameReturnTheTypedOneAndARefusalKeepsItOpen)
{
    TextInputPopup& popup = BuildPopup();
    std::vector<std::string> received;
    bool accept = true;
    // The callback's result decides whether the popup closes: false keeps it open. It captures the
    // locals by reference, so flipping accept between two clicks changes the answer without
    // opening the popup again.
    popup.Open([&](const std::string& name) {
        received.push_back(name);
        return accept;
    },
               "Default", "Rename", "\xEE\xA4\x8E", 32);
    EXPECT_EQ(popup.GetTextEntry()->GetText(), "Default");
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Rename");

    for (const bool viaReturn : {false, true})
    {
        SCOPED_TRACE(viaReturn ? "Return" : "Ok");
        popup.Show();
        Type(popup, "  Bass  ");
        accept = false;
        viaReturn ? popup.onSmartComponentReturnKey(popup.GetTextEntry()) : Click(popup, 0);
        EXPECT_TRUE(popup.isVisible());
        accept = true;
        // Nothing is typed between the refusal and this second attempt, so the field must have
        // kept its text.
        viaReturn ? popup.onSmartComponentReturnKey(popup.GetTextEntry()) : Click(popup, 0);
        EXPECT_FALSE(popup.isVisible());
    }
    // Each way of confirming calls back twice, first refused and then accepted. The button hands
    // over "Bass" without its surrounding spaces, the Return key the text exactly as entered.
    EXPECT_EQ(received, (std::vector<std::string>{"Bass", "Bass", "  Bass  ", "  Bass  "}));
}

TEST_F(TextInputPopupTest, CancelAndEscapeCloseWithoutTheOkCallbackAndOpenDropsTheCancelCallback)
{
    TextInputPopup& popup = BuildPopup();
    int oks = 0;
    int cancels = 0;
    // The callback counts its calls and always accepts, as the count is above zero after the
    // increment.
    const auto open = [&] { popup.Open([&](const std::string&) { return ++oks > 0; }, "", "Name", "", 32); };
    open();
    // Set after opening, because opening discards an earlier cancel callback.
    popup.SetCancelCallback([&] { ++cancels; });
    popup.Show();
    Click(popup, 1);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);

    // Opened again with no new cancel callback: the click below still closes the popup, but the
    // count has to stay at 1.
    open();
    popup.Show();
    Click(popup, 1);
    EXPECT_EQ(cancels, 1);

    popup.Show();
    EXPECT_TRUE(popup.onSmartComponentEscapeKey(popup.GetTextEntry()));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(oks, 0);
}

TEST_F(TextInputPopupTest, TheFieldIsEditedAfterTheDelayUnlessThePopupClosedBefore)
{
    TextInputPopup& popup = BuildPopup();
    popup.Open([](const std::string&) { return true; }, "Lead", "Name", "", 32);
    popup.Show();
    // Showing only starts the timer; editing begins when it fires, and hiding first must stop it
    // so that a closed popup never takes the focus.
    EXPECT_TRUE(popup.IsFocusTimerRunning());
    popup.Hide();
    EXPECT_FALSE(popup.IsFocusTimerRunning());
    EXPECT_FALSE(popup.GetTextEntry()->IsEditing());

    popup.Show();
    // Does the timer's work directly, which spares the test the delay.
    popup.FocusTextEntry();
    EXPECT_FALSE(popup.IsFocusTimerRunning());
    EXPECT_TRUE(popup.GetTextEntry()->IsEditing());
    // The caret stands behind the four characters of "Lead", ready for appending.
    EXPECT_EQ(popup.GetTextEntry()->GetEditor().getCaretPosition(), 4);
    // The name rules: 32 characters at most, no slash.
    UiTest::TypeText(*popup.GetTextEntry(), "/");
    EXPECT_EQ(popup.GetTextEntry()->GetEditor().getText(), "Lead");
}

TEST_F(TextInputPopupTest, ThePopupNeedsItsTextEntry)
{
    EXPECT_FALSE(Build(Description("<text-input-popup title=\"TextInputPopup\" w=\"300\" h=\"200\">"
                                   + Children("TextInputPopup") + "</text-input-popup>")));
    EXPECT_NE(mBuilder->GetLastError().find("Missing mandatory TextBox in TextInputPopup"), std::string::npos)
        << mBuilder->GetLastError();
}

TEST_F(TextInputPopupTest, CancellingAProgressPopupSetsTheFlagCallsBackOnceAndHides)
{
    const std::string title = "Export ProgressBarPopup";
    ASSERT_TRUE(Build(Description("<progressbar-popup title=\"" + title + "\" w=\"300\" h=\"200\">" + Children(title)
                                  + "<progressbar title=\"" + title + " ProgressBar\" x=\"0\" y=\"100\" w=\"300\" "
                                    "h=\"10\"/></progressbar-popup>")))
        << mBuilder->GetLastError();
    auto& popup = dynamic_cast<ProgressBarPopup&>(*Find(title));
    ASSERT_NE(popup.GetProgressBar(), nullptr);
    // Here index 0 cancels, while in the name popup above index 0 confirms and index 1 cancels.
    EXPECT_EQ(popup.GetButton(0)->GetText(), "Cancel");
    for (const bool withCallback : {false, true})
    {
        int calls = 0;
        // The same popup serves both rounds, so the flag set by the first has to be cleared before
        // the second can prove anything.
        popup.SetCancelled(false);
        popup.SetCancelCallback(withCallback ? std::function<void()>([&] { ++calls; }) : nullptr);
        popup.Show();
        popup.onSmartComponentClicked(popup.GetButton(0), popup.MakeSyntheticMouseEvent());
        EXPECT_TRUE(popup.IsCancelled());
        EXPECT_EQ(calls, withCallback ? 1 : 0);
        EXPECT_FALSE(popup.isVisible());
    }

    EXPECT_FALSE(Build(Description("<progressbar-popup title=\"ProgressBarPopup\" w=\"300\" h=\"200\">"
                                   + Children("ProgressBarPopup") + "</progressbar-popup>")));
    EXPECT_NE(mBuilder->GetLastError().find("Missing mandatory ProgressBar in ProgressBarPopup"), std::string::npos);
}

} // namespace
