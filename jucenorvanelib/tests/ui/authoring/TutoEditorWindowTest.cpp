#include "ui/authoring/TutoEditorTestSupport.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "Authoring/TutorialEditor/TutoEditorWindow.h"
#include "TempFolder.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace TutoEditorTest;
namespace fs = std::filesystem;

namespace {

class TutoEditorWindowTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        BuildEditor(1.0f);
        mPath = WriteTourFile("Intro.xml", HandWrittenTour());
        TE::TutoEditorToolbar::Setup toolbar;
        toolbar.tutorialsFolder = TourFolder().string();
        mContent = std::make_unique<TE::ContentWindow>(*mController, toolbar);
        mContent->setSize(900, 480);
    }

    TE::TutoEditorToolbar& Toolbar() { return mContent->GetToolbar(); }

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

// Loading lists the steps and fills the step editor; edits of the title and texts reach the file
// on Save; the spell check names the misspelt words.
TEST_F(TutoEditorWindowTest, StepsAreListedEditedAndSpellChecked)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    ASSERT_EQ(mContent->GetStepItemCount(), 2u);
    EXPECT_EQ(mContent->GetStepItem(0)->getButtonText(), "Step 1 - One");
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

// Gallery: the editor window's content with a tour loaded, and the zone picker over the live
// editor in its states (no zones, zones of a step with one numbered, zones at GUI scale 1.25).
TEST_F(TutoEditorWindowTest, GalleryShowsTheWindowAndThePickerStates)
{
    ASSERT_TRUE(mController->LoadTutoFromPath(mPath));
    struct White : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF3060A0)); }
    };
    juce::Component page;
    page.setSize(90 + 3 * 310, 24 + 2 * 490);
    std::vector<std::unique_ptr<juce::Component>> keep;
    mContent->setBounds(90, 24, 900, 480);
    page.addAndMakeVisible(*mContent);
    FixedScale scale125(1.25f);
    const std::vector<std::vector<TE::EditorZone>> states = {{}, mPicker->GetZones(), mPicker->GetZones()};
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        auto back = std::make_unique<White>();
        back->setBounds(90 + static_cast<int>(i) * 310, 24 + 490 + 4, 300, 200);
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
    const juce::Image image = UiTest::RenderSnapshot(page);
    EXPECT_TRUE(UiTest::PixelIs(image, 90 + 310 + 80, 24 + 494 + 120, juce::Colour(0xFF3060A0), 0)) << "inside a zone";
    EXPECT_FALSE(UiTest::PixelIs(image, 90 + 310 + 250, 24 + 494 + 180, juce::Colour(0xFF3060A0), 0)) << "dimmed";
    UiTest::WriteGalleryPage(UiTest::GalleryPage(page, {90, 24, 310, 490}, {"window, tour loaded", "", ""},
                                                 {"editor", "picker: none / step / 1.25"}),
                             "gallery-tutorialeditor.png");
}
