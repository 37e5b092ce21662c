/*
 * Presses a confirmation button with simulated mouse events, answers the popup it raises and
 * checks what reaches the parameter. Build creates both components from one XML text and keeps
 * borrowed pointers to them, so it has to run before Press, Release or Answer, which use those
 * pointers unchecked. The outcome is read from the writes and gestures recorded by the store.
 */
#include "Dialogs/MessagePopup.h"
#include "Widgets/General/ConfirmationButton.h"

#include "GeneralWidgetsBuildFixture.h"
#include "GeneralWidgetsTestSupport.h"

#include "MessagePopupSnippet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace GeneralWidgetsTest;
using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
using Norvane::JuceNorvaneLib::Widgets::ConfirmationButton;

const std::string& kPopup = UiTest::kMessagePopupDescription;

class ConfirmationButtonTest : public BuildFixture
{
protected:
    // Starting from 0 makes a confirmed press show up as a write of 1.
    ConfirmationButtonTest()
    {
        mStore.mParams[kLevel].mValue = 0.0f;
        mStore.mTakePresses = false;
    }
    void Build(const std::string& attributes = R"(info-text="Erase the pattern?")")
    {
        ASSERT_TRUE(BuildWithStore(R"(<confirmationbutton title="erase" param="Level" )" + attributes
                                   + R"( x="0" y="0" w="40" h="20"/>)" + kPopup))
            << mStoreBuilder->GetLastError();
        mButton = dynamic_cast<ConfirmationButton*>(FindBuilt("erase"));
        mPopup = dynamic_cast<MessagePopup*>(FindBuilt("MessagePopup"));
        ASSERT_NE(mButton, nullptr);
        ASSERT_NE(mPopup, nullptr);
        // Hidden first, so that a popup seen later can only have been shown by a press.
        mPopup->setVisible(false);
    }
    void Press() { mButton->mouseDown(MouseAt(*mButton, {5.0f, 5.0f}, {5.0f, 5.0f})); }
    void Release() { mButton->mouseUp(MouseAt(*mButton, {5.0f, 5.0f}, {5.0f, 5.0f})); }
    // Index 0 confirms and index 1 cancels.
    void Answer(int button) { mPopup->OnButtonClicked(mPopup->GetButton(button)); }

    ConfirmationButton* mButton = nullptr;
    MessagePopup* mPopup = nullptr;
};

// A press only asks; "Cancel" changes nothing, "Ok" replays the press as one edit.
TEST_F(ConfirmationButtonTest, OnlyAConfirmedPressReachesTheParameter)
{
    Build();
    Press();
    Release();
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetMessageComponent()->GetText(), "Erase the pattern?");
    EXPECT_EQ(mPopup->GetTitleComponent()->GetText(), "Warning");
    EXPECT_FALSE(mButton->GetToggleState());
    EXPECT_TRUE(mStore.mWrites.empty());
    Answer(1);
    EXPECT_FALSE(mPopup->isVisible());
    EXPECT_FALSE(mButton->GetToggleState());
    EXPECT_TRUE(mStore.mWrites.empty());

    Press();
    Press(); // a second press replaces the first
    Answer(0);
    EXPECT_TRUE(mButton->GetToggleState());
    // Two presses and one answer must give a single write, enclosed by one gesture pair, true and
    // then false.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kLevel, 1.0f, true}}));
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kLevel, true}, {kLevel, false}}));
    EXPECT_FALSE(mButton->IsWaiting());
}

TEST_F(ConfirmationButtonTest, AnEmptyTextHidesTheMessageAndADisabledButtonAsksNothing)
{
    Build("");
    Press();
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_FALSE(mPopup->GetMessageComponent()->isVisible());
    // Nobody answered the first press, so its popup has to be hidden by hand before the disabled
    // button is tried.
    mPopup->setVisible(false);
    mButton->setEnabled(false);
    Press();
    EXPECT_FALSE(mPopup->isVisible());
}

TEST_F(ConfirmationButtonTest, ItNeedsTheSharedPopup)
{
    // The same button as elsewhere but without kPopup appended, so the build itself has to fail.
    EXPECT_FALSE(BuildWithStore(R"(<confirmationbutton title="erase" param="Level" x="0" y="0" w="40" h="20"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Mandatory component MessagePopup not found."), std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace
