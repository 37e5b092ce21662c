/*
 * Drives dialogs through their whole life: laying out buttons and fields, showing a window,
 * clicking, and delivering a result. Field edits reach the attribute values only when they are
 * stored, and a modal run reports through its callback once the message queue has been worked off,
 * so the tests call DrainMessages after each click or close. The result is the index of the button
 * that ended the run, or -1 for the window's close button. Tests that open a window are skipped
 * where there is no display.
 */
#include "Dialogs/NorvaneDialog.h"
#include "Dialogs/OkCancelDialog.h"
#include "Preset/IPresetManager.h"
#include "SmartComponentTestSupport.h"
#include "TextBoxTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Norvane::JuceNorvaneLib::Dialogs::NorvaneDialog;
using Norvane::JuceNorvaneLib::Dialogs::OkCancelDialog;

// Serves both as a button callback and as a field callback. Returning true from a button lets the
// dialog close.
bool Agrees(NorvaneDialog&)
{
    return true;
}

// Its only purpose is a fixed answer to IsStandalone, on which the always-on-top choice depends;
// the base gets a null pointer.
class HostOrStandalone final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    explicit HostOrStandalone(bool standalone) : IPresetManager(nullptr), mStandalone(standalone) {}
    bool IsStandalone() const override { return mStandalone; }
    bool mStandalone;
};

class NorvaneDialogTest : public UiTest::UiFixture
{
protected:
    // JUCE returns a null primary display on a machine without a screen, such as a build server.
    static bool HasDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }
};

// A button normally takes 80 pixels plus a gap of 20, as the 400 and 500 positions of Cancel and
// Ok show. Four of them would need 400 in a dialog 300 wide, so each gets 300 / 4 = 75, of which
// 55 is button. They start at 0, 75, 150 and 225, and the last ends at 280, 20 short of the edge.
TEST_F(NorvaneDialogTest, ButtonsFormARightAlignedRowThatNarrowsWhenTheyDoNotFit)
{
    NorvaneDialog dialog("d", 300, 200, nullptr, false);
    for (const char* text : {"a", "b", "c", "d"})
        dialog.AddButton(text, Agrees);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(dialog.GetButton(k)->getBounds(),
                  juce::Rectangle<int>(300 - (4 - static_cast<int>(k)) * 75, 173, 55, 22));

    OkCancelDialog okCancel("n", "Name the curve", Agrees, "", "", false, Agrees, "");
    EXPECT_FALSE(okCancel.GetButton(OkCancelDialog::kExtraButton)->isVisible());
    EXPECT_EQ(okCancel.GetButton(OkCancelDialog::kCancelButton)->getButtonText(), "Cancel");
    EXPECT_EQ(okCancel.GetButton(OkCancelDialog::kOkButton)->getBounds(), juce::Rectangle<int>(500, 103, 80, 22));
    EXPECT_EQ(okCancel.GetButton(OkCancelDialog::kCancelButton)->getX(), 400);
    okCancel.AddTextField("name", "Name", "Curve 1");
    EXPECT_EQ(okCancel.GetTextField(0)->getBounds(), juce::Rectangle<int>(20, 60, 560, 25));
    // Adding a field with a starting text does not yet set its attribute; StoreFieldValues copies
    // it over.
    EXPECT_EQ(okCancel.GetAttributeValue("name"), "");
    okCancel.StoreFieldValues();
    EXPECT_EQ(okCancel.GetAttributeValue("name"), "Curve 1");
}

// The modal run returns at once (no nested event loop) and reports its result later.
TEST_F(NorvaneDialogTest, ACancelledDialogChangesNothingAndTheResultArrivesAfterwards)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the dialog's window needs a display";
    std::string applied = "Curve 1";
    std::optional<int> result;
    OkCancelDialog dialog("n", "Name the curve", Agrees, "", "", false, Agrees, "");
    dialog.AddTextField("name", "Name", "Curve 1");
    int closes = 0;
    // Counts closes made through the window's own button; ending the run with Cancel must not
    // raise this signal.
    UiTest::SignalOf<void()>(dialog, "ButtonClosePressed").connect([&] { ++closes; });
    // Shared by the three runs below, which reuse one dialog. Clearing result first keeps an
    // answer from the previous run from passing for a new one, and the checks after ShowModal show
    // that it returned with the window still open and modal.
    const auto run = [&] {
        result.reset();
        dialog.ShowModal([&](int r) {
            result = r;
            // Only Ok copies the name out, so an edit made before Cancel or close never reaches
            // applied.
            if (r == static_cast<int>(OkCancelDialog::kOkButton))
                applied = dialog.GetAttributeValue("name");
        });
        EXPECT_FALSE(result.has_value());
        EXPECT_NE(dialog.GetWindow(), nullptr);
        // With false, JUCE accepts the window anywhere in its stack of modal components, not just
        // at the front.
        EXPECT_TRUE(dialog.GetWindow()->isCurrentlyModal(false));
    };

    run();
    dialog.GetTextField(0)->setText("Lead", true);
    // triggerClick posts a message instead of running the click at once, so nothing happens until
    // the queue is drained.
    dialog.GetButton(OkCancelDialog::kCancelButton)->triggerClick();
    UiTest::DrainMessages();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(applied, "Curve 1");
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_EQ(closes, 0);

    run();
    dialog.GetWindow()->closeButtonPressed();
    UiTest::DrainMessages();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(applied, "Curve 1");

    // A name the check refuses keeps the dialog open with the reason and Ok disabled.
    run();
    dialog.GetTextField(0)->setText("a/b", false);
    dialog.GetButton(OkCancelDialog::kOkButton)->triggerClick();
    UiTest::DrainMessages();
    // The refused click has been handled by now, so an empty result means that the run is still
    // going, not that its answer is late.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(dialog.GetDescription().getText(), "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    EXPECT_FALSE(dialog.GetButton(OkCancelDialog::kOkButton)->isEnabled());
    dialog.GetTextField(0)->setText("Lead", true);
    UiTest::DrainMessages();
    EXPECT_TRUE(dialog.GetButton(OkCancelDialog::kOkButton)->isEnabled());
    dialog.GetButton(OkCancelDialog::kOkButton)->triggerClick();
    UiTest::DrainMessages();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(applied, "Lead");
}

TEST_F(NorvaneDialogTest, ACallbackThatRefusesKeepsTheModalDialogOpen)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the dialog's window needs a display";
    NorvaneDialog dialog("d", 300, 120, nullptr, false);
    bool agree = false;
    // Captures agree by reference, so changing the variable between the two clicks changes the
    // answer of the same button.
    dialog.AddButton("Go", [&](NorvaneDialog&) { return agree; });
    std::optional<int> result;
    dialog.ShowModal([&](int r) { result = r; });
    dialog.GetButton(0)->triggerClick();
    UiTest::DrainMessages();
    EXPECT_FALSE(result.has_value());
    agree = true;
    dialog.GetButton(0)->triggerClick();
    UiTest::DrainMessages();
    // The only button has index 0, so a successful run reports 0 and not a general success code.
    EXPECT_EQ(result, 0);
}

// The window of a non-modal dialog goes later, from the message queue, never inside its own
// visibility callback; the values are stored before.
TEST_F(NorvaneDialogTest, ANonModalDialogLeavesItsWindowToTheMessageQueue)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the dialog's window needs a display";
    NorvaneDialog dialog("d", 300, 120, nullptr, false);
    dialog.SetModal(false);
    dialog.AddTextField("field", "Field", "value", 25, 32, Agrees, true);
    dialog.Show();
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_TRUE(dialog.GetWindow()->isVisible());
    EXPECT_FALSE(dialog.GetWindow()->isCurrentlyModal(false));
    dialog.Hide();
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.GetWindow()->isVisible());
    // Hide has stored the field by itself: StoreFieldValues is not called here, and the queue has
    // not been drained yet.
    EXPECT_EQ(dialog.GetAttributeValue("field"), "value");
    UiTest::DrainMessages();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
}

// Inside a host the dialog's window stays above the host's; the standalone application is the
// program itself, whose dialog must not cover every other program.
TEST_F(NorvaneDialogTest, ADescribedDialogStaysOnTopInAHostButNotInTheStandaloneApplication)
{
    if (!HasDisplay())
        GTEST_SKIP() << "the dialog's window needs a display";
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(Norvane::JuceNorvaneLib::Testing::TestSetup());
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const auto& node = *files.Parse(R"(<dialog window-title="W"/>)");
    const HostOrStandalone host(false);
    const HostOrStandalone standalone(true);
    // Without a preset manager the dialog is treated as if it ran inside a host, so it stays on
    // top.
    const std::vector<std::pair<const Norvane::JuceNorvaneLib::IPresetManager*, bool>> cases{
        {nullptr, true}, {&host, true}, {&standalone, false}};
    for (const auto& [presets, onTop] : cases)
    {
        auto dialog = NorvaneDialog::Create(node, "d", shared, presets);
        // The description gives only a window title, so the size is set by hand before the window
        // is made.
        dialog->setSize(300, 120);
        std::optional<int> result;
        dialog->ShowModal([&](int r) { result = r; });
        ASSERT_NE(dialog->GetWindow(), nullptr);
        EXPECT_EQ(dialog->GetWindow()->isAlwaysOnTop(), onTop)
            << (presets == nullptr ? "no presets" : presets->IsStandalone() ? "standalone" : "host");
        // Ends the run within the loop pass, so the callback has fired before the result it refers
        // to goes out of scope.
        dialog->GetWindow()->closeButtonPressed();
        UiTest::DrainMessages();
        EXPECT_EQ(result, -1);
    }
}

} // namespace
