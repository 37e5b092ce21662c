#include "ui/authoring/TutoEditorTestSupport.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Authoring/TutorialEditor/TELookAndFeel.h"
#include "Authoring/TutorialEditor/TutoEditorWindow.h"
#include "PresetManagerTestSupport.h"
#include "TempFolder.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace TutoEditorTest;
namespace fs = std::filesystem;

namespace {

// The instrument's preset manager as the preloaded presets use it: its current state written as a
// file that names how often it was asked.
class StatePresets final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    explicit StatePresets(std::string folder) : IPresetManager(nullptr), mFolder(std::move(folder)) {}
    bool SaveCurrentStateToFile(std::string& path) override
    {
        if (mFail)
            return false;
        path = mFolder + "/state.tmp";
        std::ofstream(path) << "state " << ++mSaves;
        return true;
    }
    std::string mFolder;
    int mSaves = 0;
    bool mFail = false;
};

class TutoEditorWindowTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        mPresets = &mStatePresets;
        BuildEditor(1.0f);
        mPath = WriteTourFile("Intro.xml", HandWrittenTour());
        TE::TutoEditorToolbar::Setup toolbar;
        toolbar.tutorialsFolder = TourFolder().string();
        mContent = std::make_unique<TE::ContentWindow>(*mController, toolbar);
        mContent->setSize(900, 480);
    }

    TE::TutoEditorToolbar& Toolbar() { return mContent->GetToolbar(); }

    // Runs what the editor's clicks left for the message loop.
    static void RunPending()
    {
        bool done = false;
        juce::MessageManager::callAsync([&done] { done = true; });
        ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return done; }, 60000));
    }

    TestSupport::TempFolder mStateFolder;
    StatePresets mStatePresets{mStateFolder.Path().string()};
    std::string mPath;
    std::unique_ptr<TE::ContentWindow> mContent;
};

} // namespace

// The window opens only with the in-house marker; with it, it shows the editor's content.
TEST(TutoEditorWindowOpening, NeedsTheMarkerFile)
{
    TestSupport::TempFolder folder;
    TE::TutoEditorWindow::Setup setup;
    EXPECT_EQ(TE::OpenTutoEditorWindow(setup, folder.Path().string()), nullptr);
    folder.Write("Norvane/tutoeditormode.txt", "");
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display for a window";
    auto window = TE::OpenTutoEditorWindow(setup, folder.Path().string());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getContentComponent(), &window->GetContent());
    bool closed = false;
    window->SetCloseCallback([&] { closed = true; });
    window->closeButtonPressed();
    EXPECT_TRUE(closed);
}

// The window takes three quarters of the main display's width, centred across, and four fifths of
// its height from a sixteenth down, every division truncated, inside the display's user area.
TEST(TutoEditorWindowOpening, TakesThreeQuartersOfTheMainDisplaysWidthAndFourFifthsOfItsHeight)
{
    struct Case
    {
        juce::Rectangle<int> userArea;
        juce::Rectangle<int> bounds;
    };
    for (const Case& c : {Case{{0, 0, 1920, 1080}, {240, 68, 1440, 864}}, Case{{0, 0, 1600, 1200}, {200, 75, 1200, 960}},
                          Case{{0, 25, 1366, 743}, {171, 71, 1024, 594}}, Case{{100, 0, 801, 601}, {200, 38, 600, 480}}})
    {
        SCOPED_TRACE(c.userArea.toString().toStdString());
        EXPECT_EQ(TE::TutoEditorWindow::BoundsIn(c.userArea), c.bounds);
    }

    TestSupport::TempFolder folder;
    folder.Write("Norvane/tutoeditormode.txt", "");
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        GTEST_SKIP() << "no display for a window";
    auto window = TE::OpenTutoEditorWindow(TE::TutoEditorWindow::Setup{}, folder.Path().string());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBounds(), TE::TutoEditorWindow::BoundsIn(display->userArea))
        << "user area " << display->userArea.toString().toStdString();
    EXPECT_TRUE(window->isUsingNativeTitleBar());
}

// Loading lists the steps and fills the step editor; edits of the title and texts reach the file
// on Save; the spell check names the misspelt words.
TEST_F(TutoEditorWindowTest, StepsAreListedEditedAndSpellChecked)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    ASSERT_EQ(mContent->GetStepItemCount(), 2u);
    EXPECT_EQ(mContent->GetStepItem(0)->getButtonText(), "Step 1");
    EXPECT_EQ(mContent->GetStepItem(0)->GetTitleLabel().getText(), "One");
    EXPECT_TRUE(mContent->GetStepItem(0)->IsSelected());
    EXPECT_FALSE(mContent->GetStepItem(1)->IsSelected());
    EXPECT_TRUE(mContent->GetStepEditor().isVisible());
    EXPECT_EQ(mContent->GetStepEditor().GetTitleEditor().getText(), "One");

    // The toolkit tells of typed text later, from the message loop: the test tells at once.
    juce::TextEditor& title = mContent->GetStepEditor().GetTitleEditor();
    title.setText("First step", false);
    title.onTextChange();
    juce::TextEditor* text = mContent->GetStepEditor().GetSubstepEditor(0);
    ASSERT_NE(text, nullptr);
    text->setText("Turn teh knob.", false);
    text->onTextChange();
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    const std::string saved = ReadFileToString(mPath);
    EXPECT_NE(saved.find(R"(title="First step")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<body text="Turn teh knob." style="body"/>)"), std::string::npos) << saved;

    if (mController->GetSpellChecker() == nullptr)
        GTEST_SKIP() << "no en_US dictionary";
    const auto warnings = mContent->GetStepEditor().CheckSpelling();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("teh ->", 0), 0u) << warnings[0];
}

// The substep rows edit the step's texts and styles; "Add Text" appends a header, "Remove" takes a
// row out; all of it reaches the file on Save.
TEST_F(TutoEditorWindowTest, SubstepRowsEditTheTextsAndStylesOfTheStep)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    TE::TutoStepEditor& editor = mContent->GetStepEditor();
    ASSERT_EQ(editor.GetSubstepCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(editor.GetSubstepRow(i)->getName(), "Substep " + juce::String(static_cast<int>(i)));
        EXPECT_EQ(editor.GetSubstepRow(i)->getY(), 65 * static_cast<int>(i));
    }
    EXPECT_EQ(editor.GetSubstepRow(0)->GetStyleBox().getSelectedId(), Tuto::kStyleBody);
    EXPECT_EQ(editor.GetSubstepRow(1)->GetStyleBox().getSelectedId(), Tuto::kStyleImage);

    editor.GetSubstepRow(0)->GetStyleBox().setSelectedId(Tuto::kStyleTips, juce::sendNotificationSync);
    EXPECT_EQ(mController->GetCurrentStep()->substeps[0].style, Tuto::kStyleTips);
    editor.GetAddTextButton().triggerClick();
    RunPending();
    ASSERT_EQ(editor.GetSubstepCount(), 4u);
    EXPECT_EQ(editor.GetSubstepRow(3)->GetStyleBox().getSelectedId(), Tuto::kStyleHeader);
    EXPECT_EQ(editor.GetSubstepRow(3)->GetTextEditor().getText(), "");
    juce::TextEditor& added = editor.GetSubstepRow(3)->GetTextEditor();
    added.setText("Now the filter.", false);
    added.onTextChange();

    editor.GetSubstepRow(1)->GetRemoveButton().triggerClick();
    RunPending();
    RunPending();
    ASSERT_EQ(editor.GetSubstepCount(), 3u);
    EXPECT_EQ(editor.GetSubstepRow(2)->GetTextEditor().getText(), "Now the filter.");
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    const std::string saved = ReadFileToString(mPath);
    EXPECT_NE(saved.find(R"(<body text="Turn the knob." style="tips"/>)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<body text="Now the filter." style="header"/>)"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("knob.png"), std::string::npos) << saved;
}

// The title refuses characters a name may not hold and is shown without line breaks; the link rows
// switch the row mode and show the button linked to them with its action; the zones button saves
// the picker's zones into the step.
TEST_F(TutoEditorWindowTest, TitleLinkRowsAndZonesModes)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    TE::TutoStepEditor& editor = mContent->GetStepEditor();
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Zones Editor");
    juce::TextEditor& title = editor.GetTitleEditor();
    title.setText("Knobs!", false);
    title.onTextChange();
    EXPECT_EQ(title.getText(), TE::TutoStepEditor::kWrongTitle);
    EXPECT_EQ(mController->GetCurrentStep()->title, "One");
    title.setText("", false);
    title.onTextChange();
    EXPECT_EQ(mController->GetCurrentStep()->title, "") << "an empty title is accepted";

    using Mode = TE::TutoEditorController::SelectionMode;
    editor.GetComponentButton(2).triggerClick();
    RunPending();
    EXPECT_EQ(mController->GetSelectionMode(), Mode::kChooseRowComponent);
    EXPECT_EQ(mController->GetSelectedRow(), 2);
    editor.GetComponentButton(2).triggerClick();
    RunPending();
    EXPECT_EQ(mController->GetSelectionMode(), Mode::kSelectNone);

    // The tour links "Switch" on the first row; the second row takes "Other".
    EXPECT_EQ(editor.GetComponentButton(0).getButtonText(), "Switch");
    EXPECT_TRUE(editor.GetActionBox(0).isVisible());
    EXPECT_EQ(editor.GetActionBox(0).getSelectedId(), TE::kSwitchOn);
    EXPECT_EQ(editor.GetComponentButton(1).getButtonText(), "Select Component");
    EXPECT_FALSE(editor.GetActionBox(1).isVisible());
    editor.GetComponentButton(1).triggerClick();
    RunPending();
    auto* live = Find("Other");
    ASSERT_NE(live, nullptr);
    mController->onSmartComponentClicked(live, live->MakeSyntheticMouseEvent());
    EXPECT_EQ(editor.GetComponentButton(1).getButtonText(), "Other");
    EXPECT_TRUE(editor.GetActionBox(1).isVisible());
    EXPECT_EQ(editor.GetComponentButton(2).getButtonText(), "Select Component");
    editor.GetActionBox(1).setSelectedId(TE::kSwitchOff, juce::sendNotificationSync);
    EXPECT_EQ(mController->GetCurrentStep()->componentActions.at("Other").action, TE::kSwitchOff);
    EXPECT_EQ(mController->GetCurrentStep()->componentActions.at("Switch").action, TE::kSwitchOn);

    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Zones Selection") << "the row clicks saved the zones";
    editor.GetZonesButton().triggerClick();
    RunPending();
    EXPECT_EQ(mController->GetSelectionMode(), Mode::kEditZones);
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Save Zones");
    std::vector<TE::EditorZone> zones = mPicker->GetZones();
    zones.pop_back();
    mPicker->SetZones(zones);
    editor.GetZonesButton().triggerClick();
    RunPending();
    EXPECT_EQ(mController->GetSelectionMode(), Mode::kSelectNone);
    EXPECT_EQ(editor.GetZonesButton().getButtonText(), "Zones Selection");
    EXPECT_EQ(mController->GetCurrentStep()->zones.size(), zones.size());
}

// The preloaded preset: the instrument's state saved twice for the second step leaves one file
// "Intro_Step2" (no extension) and the step's "preset" attribute names it; a save that fails says
// so and leaves the step as it was.
TEST_F(TutoEditorWindowTest, TheInstrumentsStateBecomesTheStepsPreloadedPreset)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    mController->SelectStep(mController->GetSteps()[1].id);
    TE::TutoStepEditor& editor = mContent->GetStepEditor();
    EXPECT_EQ(editor.GetPresetText(), "");
    for (int i = 0; i < 2; ++i)
    {
        editor.GetSavePresetButton().triggerClick();
        RunPending();
    }
    const fs::path folder = mController->GetTutorialsPresetsFolder();
    ASSERT_TRUE(fs::exists(folder / "Intro_Step2"));
    EXPECT_EQ(ReadFileToString((folder / "Intro_Step2").string()), "state 2");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(mStateFolder.Path() / "state.tmp")) << "moved, not copied";
    const std::string preset = mController->GetPresetPathPrefix() + "/Intro_Step2";
    EXPECT_EQ(mController->GetCurrentStep()->preset, preset);
    EXPECT_EQ(editor.GetPresetText().toStdString(), "Preload preset: " + preset);
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    EXPECT_NE(ReadFileToString(mPath).find("preset=\"" + preset + "\""), std::string::npos);

    mStatePresets.mFail = true;
    mController->SelectStep(mController->GetSteps()[0].id);
    editor.GetSavePresetButton().triggerClick();
    RunPending();
    EXPECT_EQ(editor.GetStatus(), "The current state could not be saved as a preset.");
    EXPECT_EQ(mController->GetCurrentStep()->preset, "");
}

// A step item lays out its labels and "Remove" by its width; a click makes its step current and
// "Remove" removes it.
TEST_F(TutoEditorWindowTest, StepItemsSelectAndRemoveTheirSteps)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    TE::TutoStepItem* second = mContent->GetStepItem(1);
    ASSERT_NE(second, nullptr);
    second->setSize(500, 35);
    EXPECT_EQ(second->GetTitleLabel().getBounds(), juce::Rectangle<int>(90, 7, 250, 20));
    EXPECT_EQ(second->GetRemoveButton().getBounds(), juce::Rectangle<int>(430, 7, 50, 20));
    const int secondId = second->GetStepId();
    second->triggerClick();
    RunPending();
    RunPending();
    EXPECT_EQ(mController->GetCurrentStep()->id, secondId);
    ASSERT_TRUE(mContent->GetStepItem(1)->IsSelected());
    mContent->GetStepItem(0)->GetRemoveButton().triggerClick();
    RunPending();
    RunPending();
    ASSERT_EQ(mContent->GetStepItemCount(), 1u);
    EXPECT_EQ(mContent->GetStepItem(0)->GetStepId(), secondId);
}

// A step's stored title is shown through the title check: one stored with a line break is shown
// and kept without it, one with a character a name may not hold shows the refusal and stays, and
// one shown as stored (or a step without a title) leaves the file as it was.
TEST_F(TutoEditorWindowTest, AStoredTitleIsShownThroughTheTitleCheck)
{
    const std::string path = WriteTourFile("Titles.xml", TutorialsTest::Tour(R"(<screen cond="next" title="Plain"/>
        <screen cond="next" title="Two
Lines"/>
        <screen cond="next" title="Hi!"/>
        <screen cond="next"/>)"));
    ASSERT_TRUE(mController->LoadTutoFromPath(path));
    const struct
    {
        const char* shown;
        const char* kept;
    } cases[] = {
        {"Plain", "Plain"},
        {"TwoLines", "TwoLines"},
        {"Wrong character in step name !", "Hi!"},
        {"", ""},
    };
    ASSERT_EQ(mController->GetSteps().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].kept);
        mController->SelectStep(mController->GetSteps()[i].id);
        EXPECT_EQ(mContent->GetStepEditor().GetTitleEditor().getText(), cases[i].shown);
        EXPECT_EQ(mController->GetCurrentStep()->title, cases[i].kept);
    }
    ASSERT_TRUE(mController->WriteComponentsAndListeners().ok);
    const std::string saved = ReadFileToString(path);
    EXPECT_NE(saved.find(R"(title="TwoLines")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(title="Hi!")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(<screen cond="next"/>)"), std::string::npos) << "no title made up: " << saved;
}

// A row is numbered by its place in the list and shows at most the first 50 characters of its
// step's title on one line, whatever the author typed into the title.
TEST_F(TutoEditorWindowTest, StepRowsShowTheirPlaceAndAShortOneLineTitle)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    const std::string sixty(60, 'x');
    const struct
    {
        std::string title;
        std::string shown;
    } cases[] = {
        {"Two", "Two"},
        {sixty, std::string(50, 'x')},
        {"Two\nwords", "Twowords"},
        // Cut first, then joined: the line feed counts among the 50 characters.
        {std::string(45, 'a') + "\n" + std::string(10, 'b'), std::string(45, 'a') + "bbbb"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        mController->SetCurrentStepTitle(c.title);
        mContent->OnTutoChanged();
        ASSERT_EQ(mContent->GetStepItemCount(), 2u);
        const TE::TutoStepItem* first = mContent->GetStepItem(0);
        EXPECT_EQ(first->GetNumberLabel().getText(), "Step 1: ");
        EXPECT_EQ(first->getName(), "Step 1");
        EXPECT_EQ(first->GetTitleLabel().getText().toStdString(), c.shown);
        EXPECT_EQ(mContent->GetStepItem(1)->GetNumberLabel().getText(), "Step 2: ");
    }
}

// The editor's coloured buttons: the colour less saturated without the keyboard focus, darker or
// lighter while pressed or hovered, half transparent when disabled, inside a one-pixel outline.
TEST(TutoEditorLook, ButtonsShowTheirStateInTheirColour)
{
    const juce::Colour colour(0xFF00008B);
    struct Case
    {
        const char* what;
        bool highlighted;
        bool down;
        bool enabled;
        juce::Colour expected;
    };
    const juce::Colour base = colour.withMultipliedSaturation(0.9f);
    const std::vector<Case> cases = {
        {"plain", false, false, true, base},
        {"hovered", true, false, true, base.contrasting(0.05f)},
        {"pressed", true, true, true, base.contrasting(0.2f)},
        {"disabled", false, false, false, base.withMultipliedAlpha(0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TE::TELookAndFeel look;
        juce::TextButton button("B");
        button.setSize(40, 20);
        button.setEnabled(c.enabled);
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, colour, c.highlighted, c.down);
        const juce::Colour centre = image.getPixelAt(20, 10);
        EXPECT_NEAR(centre.getRed(), c.expected.getRed(), 2);
        EXPECT_NEAR(centre.getGreen(), c.expected.getGreen(), 2);
        EXPECT_NEAR(centre.getBlue(), c.expected.getBlue(), 2);
        EXPECT_NEAR(centre.getAlpha(), c.expected.getAlpha(), 2);
        EXPECT_NE(image.getPixelAt(0, 10), centre) << "the outline";
    }
}

// New refuses an empty name and creates, loads and names an accepted one; Delete asks, then
// removes the file and empties the editor; Export writes the tour under its file name.
TEST_F(TutoEditorWindowTest, ToolbarCreatesDeletesAndExportsTours)
{
    Toolbar().HandleMenu(TE::TutoEditorToolbar::kNew);
    EXPECT_EQ(Toolbar().GetMode(), TE::TutoEditorToolbar::kNaming);
    EXPECT_FALSE(mContent->GetStepEditor().isVisible());
    Toolbar().ConfirmInput();
    EXPECT_EQ(Toolbar().GetStatus(), "The tutorial name is empty.");
    EXPECT_EQ(Toolbar().GetMode(), TE::TutoEditorToolbar::kNaming);
    Toolbar().GetInputEditor().setText("Intro", false);
    Toolbar().ConfirmInput();
    EXPECT_EQ(Toolbar().GetStatus(), "Name already exists, save under another name.");
    Toolbar().GetInputEditor().setText("Intro2", false);
    Toolbar().ConfirmInput();
    const std::string created = (TourFolder() / "Intro2.xml").string();
    EXPECT_EQ(ReadFileToString(created), TE::NewTutorialTemplate());
    EXPECT_EQ(mController->GetTutoPath(), created);
    EXPECT_EQ(Toolbar().GetNameLabel(), "Intro2");
    EXPECT_EQ(Toolbar().GetMode(), TE::TutoEditorToolbar::kNormal);
    EXPECT_EQ(mContent->GetStepItemCount(), 1u);

    TestSupport::TempFolder out;
    Toolbar().ExportInto(false, out.Path().string());
    EXPECT_TRUE(fs::exists(out.Path() / "Intro2.xml")) << Toolbar().GetStatus();

    Toolbar().HandleMenu(TE::TutoEditorToolbar::kDelete);
    EXPECT_EQ(Toolbar().GetMode(), TE::TutoEditorToolbar::kConfirmDelete);
    Toolbar().Cancel();
    EXPECT_TRUE(fs::exists(created));
    Toolbar().HandleMenu(TE::TutoEditorToolbar::kDelete);
    Toolbar().ConfirmInput();
    EXPECT_FALSE(fs::exists(created));
    EXPECT_FALSE(mController->IsTutoOpen());
    EXPECT_EQ(mContent->GetStepItemCount(), 0u);
    EXPECT_EQ(Toolbar().GetNameLabel(), "");
    EXPECT_TRUE(fs::exists(mPath)) << "only the tour under edit is deleted";
}

// "Parse Google Docs" asks for the document's identifier in its own dialog, which warns that the
// tours will be replaced; a run refused before it starts says why in the dialog and keeps it open.
TEST_F(TutoEditorWindowTest, ParseAsksForTheIdentifierInADialogThatSaysWhyItCannotRun)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display for the dialog's window";
    TE::TutoEditorToolbar::Setup setup;
    setup.tutorialsFolder = TourFolder().string();
    setup.converterFolder = (mStateFolder.Path() / "Norvane" / "parse_tuto").string();
    TE::TutoEditorToolbar toolbar(*mController, setup);
    toolbar.HandleMenu(TE::TutoEditorToolbar::kParse);
    Norvane::JuceNorvaneLib::Dialogs::NorvaneDialog* dialog = toolbar.GetParseDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetWindow(), nullptr);
    EXPECT_EQ(dialog->GetWindow()->getName(), "Parse Tutorials from Google Docs");
    EXPECT_EQ(dialog->GetDescription().getText(),
              "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting zones and "
              "linked presets. A backup will be created in the tutorial root folder.");
    ASSERT_EQ(dialog->GetNumTextFields(), 1u);
    EXPECT_EQ(dialog->GetTextField(0)->getName(), "tuto_id");
    EXPECT_EQ(dialog->GetTextField(0)->getText(), "Tuto ID");
    ASSERT_EQ(dialog->GetNumButtons(), 1u);
    EXPECT_EQ(dialog->GetButton(0)->getButtonText(), "Parse");

    const struct
    {
        const char* id;
        std::string message;
    } cases[] = {
        {"", "Error parsing the tutorial (internal)."},
        {"doc 1", "The parser hasn't been found in : " + setup.converterFolder + "/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        dialog->GetTextField(0)->setText(c.id, false);
        dialog->buttonClicked(dialog->GetButton(0));
        EXPECT_EQ(dialog->GetDescription().getText().toStdString(), c.message);
        EXPECT_EQ(toolbar.GetStatus().toStdString(), c.message);
        ASSERT_NE(dialog->GetWindow(), nullptr) << "the dialog stays open";
        EXPECT_TRUE(dialog->GetWindow()->isCurrentlyModal(false));
    }
    EXPECT_FALSE(toolbar.GetParse().IsRunning());
    dialog->GetWindow()->closeButtonPressed();
    RunPending();
    EXPECT_EQ(dialog->GetWindow(), nullptr);
}

// Gallery: the editor window's content (a tour loaded; a step with a linked button, its preloaded
// preset, spell warnings and the zones being edited; no tour open), the zone picker over the live
// editor (no zones, a step's zones, at GUI scale 1.25) and the step items (plain, current, hovered).
TEST_F(TutoEditorWindowTest, GalleryShowsTheWindowThePickerAndTheStepItems)
{
    constexpr int kTileW = 1360;
    constexpr int kTileH = 490;
    struct Back : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF3060A0)); }
    };
    juce::Component page;
    page.setSize(90 + 3 * kTileW, 24 + 2 * kTileH + 60);
    std::vector<std::unique_ptr<juce::Component>> keep;
    const auto shot = [&](int column) {
        auto image = std::make_unique<juce::ImageComponent>();
        image->setImage(UiTest::RenderSnapshot(*mContent));
        image->setBounds(90 + column * kTileW, 24, 1350, 480);
        page.addAndMakeVisible(*image);
        keep.push_back(std::move(image));
    };
    // Wide enough for the step editor's title, preset label and preset button side by side.
    mContent->setSize(1350, 480);
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    const std::vector<TE::EditorZone> stepZones = mPicker->GetZones();
    shot(0);
    TE::TutoStepEditor& editor = mContent->GetStepEditor();
    auto* live = Find("Other");
    ASSERT_NE(live, nullptr);
    editor.GetComponentButton(1).triggerClick();
    RunPending();
    mController->onSmartComponentClicked(live, live->MakeSyntheticMouseEvent());
    editor.GetSavePresetButton().triggerClick();
    RunPending();
    editor.GetSubstepRow(0)->GetTextEditor().setText("Turn teh knob.", false);
    editor.CheckSpelling();
    editor.GetZonesButton().triggerClick();
    RunPending();
    EXPECT_TRUE(editor.GetActionBox(1).isVisible());
    EXPECT_TRUE(editor.GetPresetText().startsWith("Preload preset: ")) << editor.GetStatus();
    shot(1);
    mController->ClearTutorial();
    mController->NotifyObservers();
    shot(2);

    FixedScale scale125(1.25f);
    const std::vector<std::vector<TE::EditorZone>> states = {{}, stepZones, stepZones};
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        auto back = std::make_unique<Back>();
        back->setBounds(90 + static_cast<int>(i) * kTileW, 24 + kTileH + 4, 300, 200);
        page.addAndMakeVisible(*back);
        auto picker = std::make_unique<TE::TutoZoneSelection>("Zones");
        picker->SetScaleProvider(i == 2 ? &scale125 : nullptr);
        picker->setBounds(back->getBounds());
        std::vector<TE::EditorZone> zones = states[i];
        for (auto& zone : zones)
            zone.scaledBounds = Tuto::ScaleDesignBounds(zone.designBounds, i == 2 ? 1.25f : 1.0f) * 2;
        picker->SetZones(zones);
        page.addAndMakeVisible(*picker);
        keep.push_back(std::move(back));
        keep.push_back(std::move(picker));
    }
    for (int i = 0; i < 3; ++i)
    {
        auto item = std::make_unique<TE::TutoStepItem>(*mController, i + 1, i, "Step title", i == 1);
        item->setBounds(90 + 320 + i * 310, 24 + kTileH + 4, 300, 35);
        if (i == 2)
            item->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, item.get(), item.get(), juce::Time(), {}, juce::Time(),
                                              1, false));
        page.addAndMakeVisible(*item);
        keep.push_back(std::move(item));
    }
    const juce::Image image = UiTest::RenderSnapshot(page);
    const int pickerX = 90 + kTileW;
    const int pickerY = 24 + kTileH + 4;
    EXPECT_TRUE(UiTest::PixelIs(image, pickerX + 80, pickerY + 120, juce::Colour(0xFF3060A0), 0)) << "inside a zone";
    EXPECT_FALSE(UiTest::PixelIs(image, pickerX + 250, pickerY + 180, juce::Colour(0xFF3060A0), 0)) << "dimmed";
    EXPECT_TRUE(UiTest::PixelIs(image, 90 + 320 + 310 + 1, pickerY + 1, juce::Colour(0xFF007491), 0))
        << "the current step's frame";
    EXPECT_TRUE(UiTest::PixelIs(image, 90 + 320 + 620 + 5, pickerY + 3, juce::Colour(0xFF47474D), 0))
        << "the hovered step";
    EXPECT_TRUE(UiTest::PixelIs(image, 90 + 320 + 5, pickerY + 3, juce::Colour(0xFF27272D), 0)) << "a plain step";
    UiTest::WriteGalleryPage(UiTest::GalleryPage(page, {90, 24, kTileW, kTileH},
                                                 {"tour loaded", "link, preset, warnings, zones", "no tour"},
                                                 {"window", "picker: none / step / 1.25; step items"}),
                             "gallery-tutorialeditor.png");
}
