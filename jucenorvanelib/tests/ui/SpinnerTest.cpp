/*
 * Drives a spinner through direct Step() calls, so the angle can be checked tick by tick without
 * waiting for its timer. The angle is read back as the rotation of the text part. A second group
 * of checks follows the timer through changes of visibility and of the spinning flag, and the last
 * one covers periods that cannot be used.
 */
#include "Widgets/Spinner.h"

#include "GeneralWidgetsTestSupport.h"
#include "SmartComponentTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::Spinner;

class SpinnerTest : public GeneralWidgetsTest::Fixture
{
};

TEST_F(SpinnerTest, OneTurnTakesThePeriodAndTheAngleStaysWithinATurn)
{
    const auto spinner = Make<Spinner>(R"(<spinner period="1"/>)", 20, 20);
    // A full turn is 2π and takes 50 ticks at period 1: 6.2831853 / 50 = 0.12566371.
    EXPECT_NEAR(spinner->GetAngleStep(), 0.12566371f, 1e-7f);
    for (int i = 0; i < 49; ++i)
        spinner->Step();
    EXPECT_NEAR(spinner->GetTextPart().GetRotation(), 49 * 0.12566371f, 1e-4f);
    spinner->Step(); // the 50th tick completes the turn
    EXPECT_NEAR(spinner->GetTextPart().GetRotation(), 0.0f, 1e-4f);
    // 1000 ticks are 20 more turns, enough for rounding errors to add up near the wrap. The upper
    // bound is 2π as a float and is itself excluded.
    for (int i = 0; i < 1000; ++i)
    {
        spinner->Step();
        ASSERT_GE(spinner->GetTextPart().GetRotation(), 0.0f);
        ASSERT_LT(spinner->GetTextPart().GetRotation(), 6.2831855f);
    }
    // A negative period reverses the direction, so the first step from 0 already lands below 0.
    const auto backwards = Make<Spinner>(R"(<spinner period="-2"/>)", 20, 20);
    backwards->Step();
    EXPECT_LT(backwards->GetTextPart().GetRotation(), 0.0f);
}

// It turns only while spinning and visible; stopping puts the text upright again.
TEST_F(SpinnerTest, TheTimerRunsWhileSpinningAndShowing)
{
    // Showing needs a window: the parent is put on the desktop.
    juce::Component parent;
    parent.setSize(40, 40);
    parent.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    parent.setVisible(true);
    const auto spinner = Make<Spinner>(R"(<spinner period="1" spinning="false"/>)", 20, 20);
    spinner->setVisible(false);
    // addChildComponent leaves the visibility as it is, so the spinner stays hidden inside the
    // showing parent.
    parent.addChildComponent(*spinner);
    EXPECT_FALSE(spinner->isTimerRunning());
    UiTest::SlotOf<void(int)>(*spinner, "SetSpinning")(1);
    EXPECT_FALSE(spinner->isTimerRunning()) << "hidden: nothing starts";
    spinner->setVisible(true);
    EXPECT_TRUE(spinner->isTimerRunning());
    spinner->Step();
    spinner->setVisible(false);
    EXPECT_FALSE(spinner->isTimerRunning());
    EXPECT_GT(spinner->GetTextPart().GetRotation(), 0.0f) << "hiding keeps the angle";
    // The angle is non-zero here and the spinner is hidden, so the reset to exactly 0 comes from
    // stopping alone.
    UiTest::SlotOf<void(int)>(*spinner, "SetSpinning")(0);
    EXPECT_EQ(spinner->GetTextPart().GetRotation(), 0.0f);
    EXPECT_FALSE(spinner->IsSpinning());
    parent.removeChildComponent(spinner.get());
}

// A period of 0 would turn by an infinite angle: refused, as is a missing period.
TEST_F(SpinnerTest, APeriodOfZeroOrNoneIsRefused)
{
    EXPECT_THROW(Make<Spinner>(R"(<spinner period="0"/>)", 4, 4), Norvane::CException);
    // The text is checked as well as the throw, to tell a missing attribute from a rejected value.
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Make<Spinner>("<spinner/>", 4, 4); })
                  .find("Attribute (period) required not defined"),
              std::string::npos);
}

} // namespace
