/*
 * Drives the sound design window over presets and marker files on disk, from opening through
 * validation and repairs to the CSV export. The fixture sets up the browser first, then opens a
 * window with its own controller, and tests call the click handlers directly. A task's end reaches
 * the tabs through the status bar: the worker leaves the controller Finished, and a tick of the
 * bar tells the observers and returns it to Idle. Waits therefore pump messages, often ticking the
 * bar by hand. Some tests examine a lone status bar or the drawing code without a window.
 */
#include "Authoring/SoundDesign/Views/BottomInfoBar.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"
#include "Authoring/SoundDesign/Views/SoundDesignerWindow.h"
#include "Authoring/SoundDesign/Views/TabPresetValidator.h"
#include "Authoring/SoundDesign/Views/TabExport.h"
#include "Authoring/SoundDesign/Views/TabUtils.h"
#include "Authoring/SoundDesign/Views/ToolbarSoundDesigner.h"

#include "SoundDesignFixture.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace SoundDesignTests {
namespace {

// Adds a window to the base fixture, which supplies the folder, the manager and the preset
// writers. Tests without a window use the fixture's own Controller(); once OpenWindow has run, the
// one to look at is mWindow->GetController().
class SoundDesignWindow : public SoundDesignFixture
{
protected:
    // Closes the window while the base fixture's manager, on which it was opened, still exists.
    ~SoundDesignWindow() override { mWindow.reset(); }

    // Returns null when the marker files don't allow the window. mWindow keeps ownership, and a
    // further call replaces the earlier window, which is destroyed only after the new one has been
    // made.
    SoundDesignerWindow* OpenWindow()
    {
        Controller(); // the browser and its database first
        // The fixture's controller was needed only to set up the browser. It is dropped so that
        // the window's own controller does the work.
        mController.reset();
        // The last argument is the area the window is placed in, 1600 by 1200; the position checks
        // are worked out from it.
        mWindow = SoundDesignerWindow::Open(&mManager, true, {0, 0, 1600, 1200});
        return mWindow.get();
    }

    // Validates on the window's controller; the status bar's ticks tell the tabs.
    void ValidateInWindow(const std::string& pack = kPack)
    {
        // A window must be open, since the controller and the bar are taken from it. A failed
        // assertion in this helper ends the helper alone and not the test that called it.
        SoundDesignerModeController& controller = *mWindow->GetController();
        controller.ChoosePack(pack);
        controller.StartValidation();
        ASSERT_TRUE(TestSupport::PumpMessagesUntil(
            [&] {
                // Ticks by hand so that the end is told without waiting for the bar's timer. Idle,
                // not Finished, is awaited because only then have the tabs heard of the result.
                mWindow->GetBottomBar()->Tick();
                return controller.GetTaskState() == TaskState::Idle;
            },
            60000));
    }

    static std::vector<std::string> TabNames(const Tab& tabs)
    {
        std::vector<std::string> names;
        for (const juce::String& name : tabs.getTabNames())
            names.push_back(name.toStdString());
        return names;
    }

    // Gives the kinds that have a group, without their order or their number of findings. A kind
    // missing from the set has no group left.
    static std::set<int> GroupKinds(const PresetValidatorContainer& container)
    {
        std::set<int> kinds;
        for (const auto& group : container.GetGroups())
            kinds.insert(group->GetKind());
        return kinds;
    }

    std::unique_ptr<SoundDesignerWindow> mWindow;
};

TEST_F(SoundDesignWindow, OpensOnlyWithItsMarkerFilesAndShowsTheTabsOfItsMode)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> markers;
        bool opens;
        std::vector<std::string> tabs;
        bool fixes;
    };
    // No marker, or a sounddesignmode.txt holding "0", keeps the window shut; "1" and an empty
    // file both open it with three tabs. validatormode.txt opens the Validation tab alone, without
    // repair buttons.
    const std::vector<Case> cases = {
        {{}, false, {}, false},
        {{{"sounddesignmode.txt", "0"}}, false, {}, false},
        {{{"sounddesignmode.txt", "1"}}, true, {"Validation", "Utilities", "Export"}, true},
        {{{"sounddesignmode.txt", ""}}, true, {"Validation", "Utilities", "Export"}, true},
        {{{"validatormode.txt", ""}}, true, {"Validation"}, false},
    };
    WriteFaultyPack();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.markers.empty() ? "no marker" : c.markers[0].first + "=" + c.markers[0].second);
        // Removes the markers of the previous case, which would otherwise still decide the mode of
        // this one.
        fs::remove_all(mFolder.Path() / "system/Norvane");
        for (const auto& [name, content] : c.markers)
            WriteMarker(name, content);
        ASSERT_EQ(OpenWindow() != nullptr, c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(TabNames(*mWindow->GetTabs()), c.tabs);
        EXPECT_EQ(mWindow->getName(), "Sound Design Manager");
        // 600 by 1050 centred in the 1600 by 1200 area: (1600 - 600) / 2 = 500 and (1200 - 1050) /
        // 2 = 75.
        EXPECT_EQ(mWindow->getBounds(), juce::Rectangle<int>(500, 75, 600, 1050));
        ValidateInWindow();
        auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
        ASSERT_NE(validator, nullptr);
        EXPECT_EQ(GroupKinds(validator->GetErrors()), (std::set<int>{2, 3, 4, 5, 8, 10, 11, 16}));
        EXPECT_EQ(GroupKinds(validator->GetWarnings()), (std::set<int>{0, 1, 15, 44}));
        // Two conditions must meet for a visible button: a mode with fixes, and a kind of at most
        // 16. The warnings of kind 44 therefore have none even in the full mode.
        for (const auto* container : {&validator->GetErrors(), &validator->GetWarnings()})
            for (const auto& group : container->GetGroups())
                EXPECT_EQ(group->GetFixAllButton().isVisible(), c.fixes && group->GetKind() <= 16)
                    << group->GetKind();
    }
}

TEST_F(SoundDesignWindow, TheContentStacksToolbarTabsAndStatusBarAndTheTabsDriveTheToolbar)
{
    WriteMarker("sounddesignmode.txt", "1");
    ASSERT_NE(OpenWindow(), nullptr);
    ContentWindow& content = *mWindow->GetContent();
    // The toolbar takes 37 pixels, the status bar the lowest 50, and the tabs the rest: 1200 - 37
    // - 50 = 1113.
    content.setSize(800, 1200);
    EXPECT_EQ(mWindow->GetToolbar()->getBounds(), juce::Rectangle<int>(0, 0, 800, 37));
    EXPECT_EQ(mWindow->GetBottomBar()->getBounds(), juce::Rectangle<int>(0, 1150, 800, 50));
    EXPECT_EQ(mWindow->GetTabs()->getBounds(), juce::Rectangle<int>(0, 37, 800, 1113));

    juce::TextButton& validate = mWindow->GetToolbar()->GetValidateButton();
    // Changing the tab has two effects: the controller notes the index and the toolbar hides its
    // validate button, which belongs to tab 0.
    mWindow->GetTabs()->setCurrentTabIndex(1);
    EXPECT_EQ(mWindow->GetController()->mCurrentTab, 1);
    EXPECT_FALSE(validate.isVisible());
    mWindow->GetTabs()->setCurrentTabIndex(0);
    EXPECT_EQ(mWindow->GetController()->mCurrentTab, 0);
    EXPECT_TRUE(validate.isVisible());
    EXPECT_EQ(validate.getButtonText(), "Validate/Refresh");

    bool closed = false;
    mWindow->mCloseCallback = [&] { closed = true; };
    mWindow->closeButtonPressed();
    EXPECT_TRUE(closed);
}

TEST_F(SoundDesignWindow, TheStatusBarShowsEachLevelsColourAndTheProgress)
{
    // No window is needed here: the bar works on the fixture's controller.
    SoundDesignerModeController& controller = Controller();
    BottomInfoBar bar(controller);
    const std::vector<std::pair<StatusLevel, juce::uint32>> levels = {
        {StatusLevel::Error, 0xffff0000}, {StatusLevel::Ok, 0xff008000},       {StatusLevel::Working, 0xffff8c00},
        {StatusLevel::Info, 0xff0000ff},  {StatusLevel::Highlight, 0xffdaa520},
    };
    for (const auto& [level, colour] : levels)
    {
        bar.ShowMessage(level, "level");
        EXPECT_EQ(bar.GetMessageColour(), juce::Colour(colour));
    }
    // A value outside the known levels is dropped whole, so the text of the last valid message
    // stays.
    bar.ShowMessage(static_cast<StatusLevel>(7), "ignored");
    EXPECT_EQ(bar.GetLabel().getText(), "level");

    // Holds the worker inside its task until Open(), so that the bar can be examined in the middle
    // of a run.
    Gate release;
    // An odd width shows the rounding: three quarters of 101 are cut to 75 and one quarter to 25,
    // which leaves one pixel unused.
    bar.setSize(101, 30);
    controller.StartTask({"Long", [&](ITaskContext& context) {
                              context.SetProgress(0.5);
                              release.WaitOpen();
                          }});
    EXPECT_EQ(bar.GetLabel().getBounds(), juce::Rectangle<int>(0, 0, 75, 30));
    EXPECT_EQ(bar.GetCancelButton().getBounds(), juce::Rectangle<int>(75, 0, 25, 30));
    EXPECT_TRUE(bar.GetCancelButton().isVisible());
    // The progress is set on the worker, so the test waits for it to arrive before measuring.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return controller.GetProgress() == 0.5; }, 60000));
    bar.setSize(100, 30);
    // Progress is drawn over the label's part, 75 of 100 pixels: half of that is 37.5, rounded up
    // to 38.
    EXPECT_EQ(bar.ProgressWidth(), 38);
    release.Open();
    // The bar's own timer may tell the end (Finished, then Idle) between two looks of the wait.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil(
        [&] { return controller.GetTaskState() == TaskState::Finished || controller.GetTaskState() == TaskState::Idle; },
        60000));
    // A value above 1 is held at the full 75 pixels and does not run under the cancel button.
    controller.GetRunner().SetProgress(3.0);
    EXPECT_EQ(bar.ProgressWidth(), 75);
}

TEST_F(SoundDesignWindow, TheStatusBarFlashesInTheMessagesColourFadesToBlackAndShowsProgressOnBlack)
{
    SoundDesignerModeController& controller = Controller();
    BottomInfoBar bar(controller);
    bar.setSize(100, 30);
    // A corner pixel: the centred message text never reaches it.
    const auto corner = [&](int x) { return UiTest::RenderSnapshot(bar).getPixelAt(x, 1).getARGB(); };

    controller.SetStatus(StatusLevel::Error, "Please select a pack");
    bar.ShowMessage(StatusLevel::Error, "Please select a pack");
    // Under black of alpha 0 a channel keeps (255 * 255) >> 8 of itself.
    EXPECT_EQ(corner(1), 0xfffe0000u) << "the flash";
    // These 50 ticks bring the fade to 0.375, or 0.0075 a tick. At that pace full black takes 134
    // ticks, so the limit of 200 below leaves room and also ends the loop if the fade should
    // stall.
    for (int tick = 0; tick < 50; ++tick)
        bar.Tick();
    // Red under black of alpha round(0.375 * 255) = 96: 255 * 159 >> 8.
    EXPECT_EQ(corner(1), 0xff9e0000u);
    for (int tick = 0; tick < 200 && bar.GetFade() < 1.0f; ++tick)
        bar.Tick();
    EXPECT_EQ(corner(1), 0xff000000u) << "faded out";
    bar.ShowHelp("[HELP] Fix every finding");
    EXPECT_EQ(corner(1), 0xffdaa520u) << "a help text stays in goldenrod";
    // Hiding the help brings back the message in its faded state; it does not flash again.
    bar.HideHelp();
    EXPECT_EQ(corner(1), 0xff000000u);

    Gate release;
    controller.StartTask({"Long", [&](ITaskContext& context) {
                              context.SetProgress(0.5);
                              release.WaitOpen();
                          }});
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return controller.GetProgress() == 0.5; }, 60000));
    // Progress 0.5 on a bar 100 wide covers x 0 to 37, so x 1 lies inside it and x 50 outside.
    EXPECT_EQ(corner(1), 0xff03bcfau) << "inside the 38 pixels of progress";
    EXPECT_EQ(corner(50), 0xff000000u) << "past the progress";
    release.Open();
    // Nothing ticks by hand here: pumping messages lets the bar's own timer tell the end and bring
    // the controller back to Idle.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return controller.GetTaskState() == TaskState::Idle; }, 60000));
}

TEST_F(SoundDesignWindow, TheModesLookDrawsTheFoldArrowButtonsAndScrollBarsOfItsTabs)
{
    SDLookAndFeel look;
    // The image starts out transparent, so an alpha of 0 afterwards means that nothing was painted
    // at that point.
    const auto draw = [](int w, int h, const std::function<void(juce::Graphics&)>& paint) {
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        paint(g);
        return image;
    };

    // The fold arrow points down while closed and turns half a radian when open.
    struct ArrowCase
    {
        bool open;
        juce::Point<int> white;
        juce::Point<int> clear;
    };
    // Each state is probed at the same two points with the roles swapped: (15, 2) is white and (2,
    // 15) clear when closed, and the reverse when open.
    for (const ArrowCase& c : {ArrowCase{false, {15, 2}, {2, 15}}, ArrowCase{true, {2, 15}, {15, 2}}})
    {
        SCOPED_TRACE(c.open);
        juce::ToggleButton arrow;
        arrow.setSize(20, 20);
        arrow.setToggleState(c.open, juce::dontSendNotification);
        const juce::Image image = draw(20, 20, [&](juce::Graphics& g) { look.drawToggleButton(g, arrow, false, false); });
        EXPECT_EQ(image.getPixelAt(c.white.x, c.white.y).getARGB(), 0xffffffffu);
        EXPECT_EQ(image.getPixelAt(c.clear.x, c.clear.y).getAlpha(), 0);
    }

    // A disabled button is drawn at half the alpha; a button joined on its left keeps that corner square.
    juce::TextButton button;
    button.setSize(40, 20);
    // Draws the button anew with its state at the time of the call, so it has to be called again
    // after each change below.
    const auto buttonImage = [&] {
        return draw(40, 20, [&](juce::Graphics& g) {
            look.drawButtonBackground(g, button, juce::Colour(0xff008000), false, false);
        });
    };
    const juce::Colour enabled = buttonImage().getPixelAt(20, 10);
    EXPECT_EQ(enabled.getAlpha(), 255);
    EXPECT_GT(enabled.getGreen(), enabled.getRed());
    button.setEnabled(false);
    // Half of 255 is 127.5, hence 128 with a tolerance of 1.
    EXPECT_NEAR(buttonImage().getPixelAt(20, 10).getAlpha(), 128, 1);
    // Has to be enabled again, or the halved alpha would fail the checks for more than 200 below.
    button.setEnabled(true);
    EXPECT_GT(buttonImage().getPixelAt(1, 1).getAlpha(), 200) << "a free button is a plain rectangle";
    button.setConnectedEdges(juce::Button::ConnectedOnLeft);
    // One image shows both sides: the joined left corner is filled, and at the free top right
    // corner pixel nothing is drawn.
    const juce::Image joined = buttonImage();
    EXPECT_GT(joined.getPixelAt(1, 1).getAlpha(), 200) << "the joined side stays square";
    EXPECT_EQ(joined.getPixelAt(39, 0).getAlpha(), 0) << "the free side is rounded";

    // The scroll bar: white, its track shaded towards the far edge, its thumb outlined.
    juce::ScrollBar bar(true);
    // A vertical bar of 20 by 100 whose thumb starts at 40 and is 30 long. Row 10 is therefore
    // bare track, and row 42 lies just inside the thumb's upper end.
    const juce::Image scroll =
        draw(20, 100, [&](juce::Graphics& g) { look.drawScrollbar(g, bar, 0, 0, 20, 100, true, 40, 30, false, false); });
    EXPECT_EQ(scroll.getPixelAt(0, 0).getARGB(), 0xffffffffu);
    EXPECT_EQ(scroll.getPixelAt(4, 10).getARGB(), 0xffffffffu) << "the near side of the track";
    EXPECT_LT(scroll.getPixelAt(17, 10).getRed(), 255) << "the far side of the track is shaded";
    EXPECT_LT(scroll.getPixelAt(10, 42).getRed(), 255) << "the thumb's outline";
}

TEST_F(SoundDesignWindow, TheStatusBarKeepsPollingUntilACancelledTaskHasEndedAndTellsTheTabsOnce)
{
    SoundDesignerModeController& controller = Controller();
    BottomInfoBar bar(controller);
    // Counts how often the end of a task is told; a second notice would make a tab rebuild for
    // nothing.
    struct Counter : ObserverSoundDesigner
    {
        int finished = 0;
        void PackSelectionChanged() override {}
        void TaskFinished(const int&) override { ++finished; }
    } counter;
    controller.AddObserver(&counter);
    Gate release;
    // The task ignores the cancel until the gate opens and then sets its last message, as a task
    // does that needs time to stop.
    controller.StartTask({"Slow", [&](ITaskContext& context) {
                              release.WaitOpen();
                              context.SetStatus(StatusLevel::Working, "Validation cancelled");
                          }});
    bar.buttonClicked(&bar.GetCancelButton());
    // Cancelling is a request. The state stays StopRequested until the task's function has
    // returned, and the cancel button is hidden meanwhile.
    EXPECT_EQ(controller.GetTaskState(), TaskState::StopRequested);
    // Far more ticks than a fade lasts: the end is still to be told, so the bar goes on polling.
    for (int tick = 0; tick < 200; ++tick)
        bar.Tick();
    EXPECT_TRUE(bar.IsPolling());
    EXPECT_FALSE(bar.GetCancelButton().isVisible());
    release.Open();
    // The bar's own timer may tell the end (Finished, then Idle) between two looks of the wait.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil(
        [&] { return controller.GetTaskState() == TaskState::Finished || controller.GetTaskState() == TaskState::Idle; },
        60000));
    // If the bar's timer has already told the end, this tick finds the controller idle and tells
    // nothing, so the count is 1 either way.
    bar.Tick();
    EXPECT_EQ(counter.finished, 1);
    EXPECT_EQ(controller.GetTaskState(), TaskState::Idle);
    EXPECT_EQ(bar.GetLabel().getText(), "Validation cancelled");
    // Polling goes on after the end until the message has faded; the limit keeps the loop finite.
    for (int tick = 0; tick < 200 && bar.IsPolling(); ++tick)
        bar.Tick();
    EXPECT_FALSE(bar.IsPolling()) << "the message has faded";
    EXPECT_EQ(counter.finished, 1);
}

TEST_F(SoundDesignWindow, FixAllRepairsOneFindingPerTickThenTheTabShowsWhatIsLeft)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    // A second preset with an underscore, so that the group has two findings: one step must leave
    // work over and the next must end it.
    PresetData second = CleanPreset("Other_Lead");
    WritePreset(second);
    ASSERT_NE(OpenWindow(), nullptr);
    ValidateInWindow();
    auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(validator, nullptr);
    GroupPresetToValidate* underscores = nullptr;
    for (const auto& group : validator->GetErrors().GetGroups())
        if (group->GetKind() == 4)
            underscores = group.get();
    ASSERT_NE(underscores, nullptr);
    EXPECT_EQ(underscores->GetHeader().getText(), "[Preset] name should not contain _ (2) ");
    // Two rows of 25 plus 25 more for the group itself make 75.
    EXPECT_EQ(underscores->getHeight(), 2 * 25 + 25);

    SoundDesignerModeController& controller = *mWindow->GetController();
    // The click claims the task state but repairs nothing yet; the repairs happen in StepFixAll,
    // one finding per call.
    underscores->buttonClicked(&underscores->GetFixAllButton());
    EXPECT_EQ(controller.GetTaskState(), TaskState::Running);
    EXPECT_EQ(controller.GetStatus().text, "Fixing...");
    // The running repair counts as the controller's task, so another one is refused with Busy and
    // not queued.
    EXPECT_EQ(controller.StartTask({"Other", [](ITaskContext&) {}}), SoundDesignTaskRunner::StartResult::Busy);
    // True means findings are left: one of two is done, which gives the progress of 0.5. The call
    // that repairs the last one returns false and leaves the state Finished.
    EXPECT_TRUE(underscores->StepFixAll());
    EXPECT_DOUBLE_EQ(controller.GetProgress(), 0.5);
    EXPECT_FALSE(underscores->StepFixAll());
    EXPECT_EQ(controller.GetStatus().text, "Fixed 2 Presets");
    EXPECT_EQ(controller.GetTaskState(), TaskState::Finished);
    // After this tick the group of kind 4 is no longer among the errors, so the underscores
    // pointer must not be used again.
    mWindow->GetBottomBar()->Tick(); // tells the tab, which rebuilds its groups
    EXPECT_EQ(GroupKinds(validator->GetErrors()), (std::set<int>{2, 3, 5, 8, 10, 11, 16}));
    // The repair turns the underscore into a space, and the preset's file takes the new name as
    // well.
    EXPECT_TRUE(fs::exists(OwnFolder() + "/Factory/Warm Pack/Other Lead"));

    const std::string report = (mFolder.Path() / "report.csv").string();
    EXPECT_TRUE(validator->ExportValidationReportTo(report));
    EXPECT_EQ(controller.GetStatus().text, "Validation report written to " + report);
}

TEST_F(SoundDesignWindow, ASingleFixSavesItsPresetAndARepairThatDoesNotHoldSavesNothing)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    PresetData odd = CleanPreset("Odd Start");
    // The leading question mark earns a warning of kind 0 that the repair below cannot clear,
    // which is the failure this test needs.
    odd.mId.mComment = "?what a deep and warm bass for the night.";
    WritePreset(odd);
    ASSERT_NE(OpenWindow(), nullptr);
    ValidateInWindow();
    auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(validator, nullptr);
    // Returns null if the kind has no group, and also if the row has no component: a JUCE list
    // makes components just for the rows it shows. Callers must check the result.
    const auto line = [&](PresetValidatorContainer& container, int kind, int row) -> LinePresetToValidate* {
        for (const auto& group : container.GetGroups())
            if (group->GetKind() == kind)
                return dynamic_cast<LinePresetToValidate*>(group->GetList().getComponentForRowNumber(row));
        return nullptr;
    };
    SoundDesignerModeController& controller = *mWindow->GetController();

    LinePresetToValidate* open = line(validator->GetWarnings(), 1, 0);
    ASSERT_NE(open, nullptr);
    open->buttonClicked(&open->GetFixButton());
    EXPECT_EQ(controller.GetStatus().text, "Fixed Open Comment");
    // Kind 1 has gone without a tick of the status bar, unlike the repair of a whole group. The
    // line and group pointers taken before the click are stale now.
    EXPECT_EQ(GroupKinds(validator->GetWarnings()), (std::set<int>{0, 15, 44})) << "rebuilt at once";

    LinePresetToValidate* start = nullptr;
    // Another preset shares kind 0, and the order of the rows is not assumed, so the line is found
    // by its label.
    for (int row = 0; row < 2 && start == nullptr; ++row)
        if (auto* candidate = line(validator->GetWarnings(), 0, row);
            candidate != nullptr && candidate->GetLabel().getText().contains("Odd Start"))
            start = candidate;
    ASSERT_NE(start, nullptr);
    // Taken before the click: an unchanged time afterwards shows that the failed repair did not
    // write the file.
    const auto before = fs::last_write_time(OwnFolder() + "/Factory/Warm Pack/Odd Start");
    start->buttonClicked(&start->GetFixButton());
    EXPECT_EQ(controller.GetStatus().text, "Error when trying to fix Odd Start");
    EXPECT_EQ(fs::last_write_time(OwnFolder() + "/Factory/Warm Pack/Odd Start"), before);
}

TEST_F(SoundDesignWindow, ThePackChoiceValidatesOnTheValidationTabOnly)
{
    WriteMarker("sounddesignmode.txt", "1");
    ASSERT_NE(OpenWindow(), nullptr);
    ComboBoxSoundDesigner& packs = mWindow->GetToolbar()->GetPackComboBox();
    // No pack has been written, so just the two fixed entries appear. Their ids are the position
    // plus one.
    packs.RebuildItems();
    EXPECT_EQ(packs.getNumItems(), 2) << "no pack: the two list modes";
    EXPECT_EQ(packs.getItemText(0), "Full Result List");
    EXPECT_EQ(packs.getItemId(1), 2);

    mWindow->GetTabs()->setCurrentTabIndex(1);
    SoundDesignerModeController& controller = *mWindow->GetController();
    // Sent while the second tab is shown: the choice is taken and reported, but the controller
    // stays Idle.
    packs.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(controller.GetStatus().text, "No Preset in bank Full Result List");
    EXPECT_EQ(controller.GetTaskState(), TaskState::Idle) << "no validation off the validation tab";
    mWindow->GetTabs()->setCurrentTabIndex(0);
    packs.setSelectedId(2, juce::sendNotificationSync);
    // Checks for "not Idle" and not for Running, because the worker may already have finished by
    // the time this line looks.
    EXPECT_NE(controller.GetTaskState(), TaskState::Idle);
    EXPECT_TRUE(controller.mUseSelection);
}

TEST_F(SoundDesignWindow, TheListsShareTheTabByWidthAndAGroupCollapsesToItsHeader)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    ASSERT_NE(OpenWindow(), nullptr);
    ValidateInWindow();
    auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(validator, nullptr);
    // The primary display is 1600 wide: a tab of 800 or more is wide.
    validator->setSize(900, 600);
    EXPECT_EQ(validator->GetErrorsFrame().getBounds(), juce::Rectangle<int>(0, 0, 450, 560));
    EXPECT_EQ(validator->GetWarningsFrame().getBounds(), juce::Rectangle<int>(450, 0, 450, 560));
    validator->setSize(500, 600);
    EXPECT_EQ(validator->GetErrorsFrame().getBounds(), juce::Rectangle<int>(0, 0, 500, 280));
    EXPECT_EQ(validator->GetWarningsFrame().getBounds(), juce::Rectangle<int>(0, 280, 500, 280));
    EXPECT_EQ(validator->GetExportButton().getBounds(), juce::Rectangle<int>(0, 560, 500, 40));

    GroupPresetToValidate& first = *validator->GetErrors().GetGroups()[0];
    GroupPresetToValidate& second = *validator->GetErrors().GetGroups()[1];
    // Kept to prove that opening the group again restores its former height, whatever its number
    // of rows.
    const int expanded = first.getHeight();
    first.buttonClicked(&first.GetToggle());
    EXPECT_EQ(first.getHeight(), 20);
    // The collapsed first group is 20 high, so the second starts directly at 20.
    EXPECT_EQ(second.getY(), 20) << "the groups below move up";
    first.buttonClicked(&first.GetToggle());
    EXPECT_EQ(first.getHeight(), expanded);

    first.SelectRow(0, {});
    second.SelectRow(0, {});
    // What the list does when it shows the selected row.
    const std::unique_ptr<juce::Component> selectedLine(second.refreshComponentForRow(0, true, nullptr));
    EXPECT_EQ(first.GetList().getNumSelectedRows(), 0) << "one selection across the tab";
}

TEST_F(SoundDesignWindow, FixAllStopsAtACancelAndAFixAllHelpShowsInTheStatusBar)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    WritePreset(CleanPreset("Other_Lead"));
    ASSERT_NE(OpenWindow(), nullptr);
    ValidateInWindow();
    auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(validator, nullptr);
    GroupPresetToValidate* underscores = nullptr;
    GroupPresetToValidate* styles = nullptr;
    for (const auto& group : validator->GetErrors().GetGroups())
    {
        // Keeps the pointer already found when a later group is of another kind.
        underscores = group->GetKind() == 4 ? group.get() : underscores;
        styles = group->GetKind() == 10 ? group.get() : styles;
    }
    ASSERT_NE(underscores, nullptr);
    ASSERT_NE(styles, nullptr);

    BottomInfoBar& bar = *mWindow->GetBottomBar();
    // Kept to see that leaving the button puts back the text the help had covered.
    const juce::String before = bar.GetLabel().getText();
    // The event names the button as its component while the handler called is the group's, so the
    // group can tell which of its parts was entered.
    styles->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &styles->GetFixAllButton(), &styles->GetFixAllButton(),
                                        juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ(bar.GetLabel().getText(), "[HELP] Remove characteristics not authorized.");
    EXPECT_EQ(bar.GetMessageColour(), juce::Colour(0xffdaa520));
    styles->mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &styles->GetFixAllButton(), &styles->GetFixAllButton(),
                                       juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ(bar.GetLabel().getText(), before);

    SoundDesignerModeController& controller = *mWindow->GetController();
    underscores->buttonClicked(&underscores->GetFixAllButton());
    EXPECT_TRUE(underscores->StepFixAll());
    // Comes between two steps. The repair already made stays, and the next step sees the request,
    // repairs nothing and returns false.
    bar.buttonClicked(&bar.GetCancelButton());
    EXPECT_FALSE(underscores->StepFixAll());
    EXPECT_EQ(controller.GetStatus().text, "Fixing cancelled");
    EXPECT_EQ(controller.GetTaskState(), TaskState::Finished);
    // Finished becomes Idle only with this tick; until then the end has not been told to the tabs.
    bar.Tick();
    EXPECT_EQ(controller.GetTaskState(), TaskState::Idle);
    // Two findings less the one repaired before the cancel.
    EXPECT_EQ(controller.mErrors.results.at(4).size(), 1u) << "the second was not fixed";
}

// Channels within a few steps: the look and feel may blend the edge of a fill.
void ExpectSoundDesignColourNear(juce::Colour actual, juce::Colour expected, const char* what)
{
    // The largest difference among red, green and blue decides; alpha is not compared. The
    // channels are widened to int before subtracting, so a negative difference does not wrap
    // round.
    const int distance = std::max({std::abs(actual.getRed() - expected.getRed()),
                                   std::abs(actual.getGreen() - expected.getGreen()),
                                   std::abs(actual.getBlue() - expected.getBlue())});
    EXPECT_LE(distance, 8) << what << ": " << actual.toDisplayString(true) << " for "
                           << expected.toDisplayString(true);
}

TEST_F(SoundDesignWindow, EachTabShowsItsOwnContentAndTheGalleryShowsEveryTab)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    ASSERT_NE(OpenWindow(), nullptr);
    ContentWindow& content = *mWindow->GetContent();
    content.setSize(900, 640);
    Tab& tabs = *mWindow->GetTabs();
    ASSERT_EQ(TabNames(tabs), (std::vector<std::string>{"Validation", "Utilities", "Export"}));
    auto* validator = dynamic_cast<TabPresetValidator*>(tabs.getTabContentComponent(0));
    auto* utilities = dynamic_cast<TabUtils*>(tabs.getTabContentComponent(1));
    auto* exports = dynamic_cast<TabExport*>(tabs.getTabContentComponent(2));
    ASSERT_NE(validator, nullptr);
    ASSERT_NE(utilities, nullptr);
    ASSERT_NE(exports, nullptr);

    std::vector<juce::Image> shots;
    // Each tab is photographed while it is the one shown. The pixel checks below compare these
    // pictures, so shot 0 is Validation, 1 Utilities and 2 Export.
    for (int index = 0; index < tabs.getNumTabs(); ++index)
    {
        tabs.setCurrentTabIndex(index);
        for (int other = 0; other < tabs.getNumTabs(); ++other)
            EXPECT_EQ(tabs.getTabContentComponent(other)->isVisible(), other == index) << index << " " << other;
        EXPECT_GT(tabs.getTabContentComponent(index)->getWidth(), 800);
        EXPECT_GT(tabs.getTabContentComponent(index)->getHeight(), 500);
        shots.push_back(UiTest::RenderSnapshot(content));
    }
    // Turns a point inside a child into the content's coordinates and reads it from the chosen
    // shot. The child must be attached under the content for that, whichever shot is read.
    const auto pixel = [&](int shot, juce::Component& child, juce::Point<int> local) {
        const juce::Point<int> at = content.getLocalPoint(&child, local);
        return shots[static_cast<std::size_t>(shot)].getPixelAt(at.x, at.y);
    };
    // The utilities tab draws its white rule under the batch rows; the export tab has its ground there.
    // Every tab has the same bounds; only the shown one is still a child of the tabs.
    EXPECT_EQ(utilities->getBounds(), exports->getBounds());
    // Between the instrument row's label and its box, which the rule runs under.
    const juce::Point<int> rule(exports->getWidth() * 7 / 20, exports->getHeight() / 8);
    // The export tab supplies the position even for the utilities shot: it was shown last, so it
    // is still attached, and its bounds are the same.
    ExpectSoundDesignColourNear(pixel(1, *exports, rule), juce::Colours::white, "utilities rule");
    ExpectSoundDesignColourNear(pixel(2, *exports, rule), juce::Colour(0xff27272d), "export ground");
    // The export tab's buttons in their own colour, where the validation tab shows its lists.
    juce::TextButton& csv = exports->GetButton("Export to .CSV");
    const juce::Point<int> inButton(4, csv.getHeight() / 2);
    ExpectSoundDesignColourNear(pixel(2, csv, inButton), juce::Colour(0xff47464d), "export button");
    // The same spot must differ between the first and the last tab, which rules out shots that all
    // show one tab.
    EXPECT_NE(pixel(0, csv, inButton), pixel(2, csv, inButton));

    const int w = content.getWidth();
    const int h = content.getHeight();
    // Three shots with 10 pixels before, between and after them: 10 + 3 * 900 + 2 * 10 + 10 =
    // 2740, which is 3 * w + 40. The height holds a caption strip of 26, the shot and 4 pixels
    // below it.
    juce::Image page(juce::Image::ARGB, 3 * w + 40, h + 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xff14171a));
        g.setColour(juce::Colour(0xffb0b8c0));
        for (int index = 0; index < 3; ++index)
        {
            g.drawText(tabs.getTabNames()[index], 10 + index * (w + 10), 0, w, 26, juce::Justification::centred);
            g.drawImageAt(shots[static_cast<std::size_t>(index)], 10 + index * (w + 10), 26);
        }
    }
    UiTest::WriteGalleryPage(page, "gallery-sounddesign-tabs.png");
}

TEST_F(SoundDesignWindow, TheUtilitiesAndExportTabsWorkThroughTheWindowsController)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    ASSERT_NE(OpenWindow(), nullptr);
    SoundDesignerModeController& controller = *mWindow->GetController();
    // A cast to a reference throws if the tab is of another type, so no null check is needed,
    // unlike with the pointer casts in the other tests.
    auto& utilities = dynamic_cast<TabUtils&>(*mWindow->GetTabs()->getTabContentComponent(1));
    auto& exports = dynamic_cast<TabExport&>(*mWindow->GetTabs()->getTabContentComponent(2));
    // The designers come from the browser's database.
    juce::StringArray designers;
    for (int item = 0; item < utilities.GetDesignerCombo().getNumItems(); ++item)
        designers.add(utilities.GetDesignerCombo().getItemText(item));
    EXPECT_TRUE(designers.contains("Ann Example")) << designers.joinIntoString(", ");

    mWindow->GetTabs()->setCurrentTabIndex(1);
    controller.ChoosePack(kPack);
    utilities.CheckInstrument();
    EXPECT_EQ(controller.GetStatus().text, "All presets shared the same instrument");

    // The export writes into the folder kept in the plug-in's settings, on the controller's worker.
    const std::string folder = mFolder.MakeFolder("exports");
    // Set after the window was opened and before the click. The file still lands in this folder,
    // so the setting is not fixed when the tab is built.
    mManager.mSettings[{0, "SoundDesign_export_folder_path"}] = folder;
    mWindow->GetTabs()->setCurrentTabIndex(2);
    exports.buttonClicked(&exports.GetButton("Export to .CSV"));
    EXPECT_NE(controller.GetTaskState(), TaskState::Idle);
    ASSERT_TRUE(TestSupport::PumpMessagesUntil(
        [&] {
            mWindow->GetBottomBar()->Tick();
            return controller.GetTaskState() == TaskState::Idle;
        },
        60000));
    EXPECT_EQ(controller.GetStatus().text, "Successfully exported to CSV");
    std::ifstream csv(folder + "/" + kPack + ".csv");
    ASSERT_TRUE(csv);
    std::string header;
    // Takes the header off first, so that the loop below counts preset lines alone.
    std::getline(csv, header);
    EXPECT_EQ(header, "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;");
    int lines = 0;
    bool deepBass = false;
    for (std::string line; std::getline(csv, line); ++lines)
        deepBass = deepBass || line.rfind("Deep Bass;Ann Example;Warm Pack;", 0) == 0;
    EXPECT_TRUE(deepBass);
    EXPECT_GE(lines, 10);
}

TEST_F(SoundDesignWindow, GalleryShowsTheWindowTheStatusLevelsAndTheValidatorGroups)
{
    WriteMarker("sounddesignmode.txt", "1");
    WriteFaultyPack();
    ASSERT_NE(OpenWindow(), nullptr);
    ValidateInWindow();
    ContentWindow& content = *mWindow->GetContent();
    content.setSize(1000, 760);
    auto* validator = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(validator, nullptr);
    // Lays the tab out once more now that validation has filled its groups.
    validator->resized();

    // The window above, one status bar per level below it.
    juce::Component page;
    // The window's 760 plus five bars of 40 make the 960 that the gallery call below uses.
    page.setSize(1000, 760 + 5 * 40);
    // The content is still owned by the window; the page only becomes its parent for the picture.
    page.addAndMakeVisible(content);
    std::vector<std::unique_ptr<BottomInfoBar>> bars;
    const std::vector<std::pair<StatusLevel, std::string>> levels = {
        {StatusLevel::Error, "Error: Please select a pack"},
        {StatusLevel::Ok, "Ok: Warm Pack is valid !"},
        {StatusLevel::Working, "Working: Validating Pack Warm Pack"},
        {StatusLevel::Info, "Info: Importing bank"},
        {StatusLevel::Highlight, "Highlight: [HELP] Remove characteristics not authorized."},
    };
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        // These bars hang on the fixture's controller and not on the window's. ShowMessage acts on
        // the one bar it is called on, so five levels can be shown at the same time.
        auto bar = std::make_unique<BottomInfoBar>(Controller());
        // The bars follow one another without a gap: the first starts at 760, the fifth at 760 + 4
        // * 40 = 920.
        bar->setBounds(0, 760 + static_cast<int>(i) * 40, 1000, 40);
        bar->ShowMessage(levels[i].first, levels[i].second);
        page.addAndMakeVisible(*bar);
        // The page does not own its children. Without this list each bar would be destroyed at the
        // end of its round and be gone from the picture.
        bars.push_back(std::move(bar));
    }
    const juce::Image image = UiTest::GalleryPage(page, {0, 0, 1000, 960}, {""}, {""});
    // Error groups on the left half, warnings on the right: both frames drawn.
    EXPECT_TRUE(validator->GetErrorsFrame().isVisible());
    EXPECT_TRUE(validator->GetWarningsFrame().isVisible());
    UiTest::WriteGalleryPage(image, "gallery-sounddesign.png");
    // Detaches the window's content before the local page is destroyed.
    page.removeChildComponent(&content);
}

} // namespace
} // namespace SoundDesignTests
