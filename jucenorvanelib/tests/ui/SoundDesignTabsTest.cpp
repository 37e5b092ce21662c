// The sound-design window's export and utilities tabs: their layout, the tasks their buttons start
// with the inputs taken at the click, the same-instrument check, and the family's gallery page
// (export tab, utilities tab, typeahead popup).

#include "Authoring/SoundDesign/Views/TabExport.h"
#include "Authoring/SoundDesign/Views/TabUtils.h"
#include "Preset/InstrumentTable.h"
#include "TempFolder.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// Takes the place of a worker: a click only queues its task here, and the test runs it later on
// its own thread with the control it wants. This lets a test check that a click started something
// separately from what the task then does.
struct Runner
{
    std::vector<UtilityTask> tasks;
    // The returned function keeps a pointer to this Runner, so the Runner must outlive the tab
    // that was given it. It answers true for whatever it is handed, so no tab in these tests sees
    // a refused start.
    StartUtilityTask Start()
    {
        return [this](UtilityTask task) {
            tasks.push_back(std::move(task));
            return true;
        };
    }
    // Runs the newest task with a default control and leaves it in the list, so task counts don't
    // change. The list must not be empty, because back() on an empty vector is undefined; callers
    // assert the size first.
    UtilityStatus RunLast() const { return tasks.back()(UtilityControl{}); }
};

// Writes a real preset file and returns its id with its path, the pair the tabs work on. The path
// is the folder plus the name, so a second call with the same name aims at the same file;
// SameInstrumentCheck does this from case to case with "P0" and "P1".
ListedPreset WritePreset(const TestSupport::TempFolder& folder, const std::string& name, std::int32_t instrument,
                         const std::string& designer = "Ann")
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "Pack";
    preset.mId.mInstrument = instrument;
    preset.mId.mSoundDesigner = designer;
    const std::string path = folder.Slash() + name;
    EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
    return {preset.mId, path};
}

class SoundDesignTabs : public UiTest::UiFixture
{
protected:
    // The callbacks capture the fixture and read its members when they are called, so a test may
    // change mPresets, mAnswer or mSelection after the tab is built. The file and menu questions
    // are answered before the call returns, so a whole dialog passes within one buttonClicked.
    ExportTabContext ExportContext()
    {
        ExportTabContext context;
        // The bank name becomes the file name: the CSV export below is expected as Pack.csv in
        // mFolder.
        context.mPresetList = [this] { return PresetListExportInput{mPresets, "Pack", mFolder.Slash()}; };
        context.mStoredExportFolder = [this] { return mStoredFolder; };
        context.mSelectedPresetPaths = [this] { return mSelection(); };
        // Writes the same string that mStoredExportFolder reads, so a chosen folder is what the
        // tab gets back the next time it asks.
        context.mSetExportFolder = [this](const std::string& folder) { mStoredFolder = folder; };
        context.mAskForFile = [this](const FileQuestion& question, std::function<void(std::string)> answer) {
            mQuestions.push_back(question);
            // Until a test sets mAnswer this passes a default, empty string, which the tests use
            // as a dismissed dialog.
            answer(mAnswer);
        };
        context.mAskForChoice = [this](const std::vector<std::string>& choices, juce::Component&,
                                       std::function<void(std::string)> answer) {
            mChoices = choices;
            answer(mChoice);
        };
        return context;
    }
    UtilsTabContext UtilsContext()
    {
        UtilsTabContext context;
        // The presets to process and the whole database are the same list here, so a test that
        // must tell them apart has to replace one of the two callbacks.
        context.mPresetsToProcess = [this] { return mPresets; };
        context.mAllPresets = [this] { return mPresets; };
        // Keeps the last status alone; an earlier message from the same action is overwritten.
        context.mSetStatus = [this](UtilityLevel level, const std::string& text) { mStatus = {level, text}; };
        context.mParameterNames = [](int) { return std::vector<std::string>{"Cutoff", "Cutoff Env", "Drive"}; };
        context.mIsForeground = [] { return true; };
        return context;
    }

    TestSupport::TempFolder mFolder;
    std::vector<ListedPreset> mPresets;
    std::string mStoredFolder;
    // What the browser's result list has selected when the dump asks.
    std::function<std::optional<std::vector<std::string>>()> mSelection = [] { return std::vector<std::string>{}; };
    // Keeps the questions in the order asked, so back() is the latest dialog and an empty list
    // proves that none was opened.
    std::vector<FileQuestion> mQuestions;
    std::string mAnswer;
    std::vector<std::string> mChoices;
    // Left at its default, it answers the bank menu as if it had been dismissed.
    std::string mChoice;
    UtilityStatus mStatus;
    Runner mRunner;
};

} // namespace

// At 600 by 400 the four grid buttons checked here are 100 by 25 and start on multiples of that
// size: "Import Comments" at (300, 75) is in the fourth column and the fourth row.
TEST_F(SoundDesignTabs, ExportTabLaysOutItsGrid)
{
    TabExport tab(ExportContext(), mRunner.Start());
    tab.setBounds(0, 0, 600, 400);
    EXPECT_EQ(tab.GetButton("Import Comments").getBounds(), juce::Rectangle<int>(300, 75, 100, 25));
    EXPECT_EQ(tab.GetButton("Export to .CSV").getBounds(), juce::Rectangle<int>(200, 25, 100, 25));
    EXPECT_EQ(tab.GetButton("Import As Default").getBounds(), juce::Rectangle<int>(0, 75, 100, 25));
    EXPECT_EQ(tab.GetButton("Export diff between\npresets to .CSV").getBounds(), juce::Rectangle<int>(100, 125, 100, 25));
    // The folder button spans the right half of the tab and is 12 high, half of a 25 pixel row cut
    // down to a whole number.
    EXPECT_EQ(tab.GetButton("Select Folder").getBounds(), juce::Rectangle<int>(300, 0, 300, 12));
    EXPECT_EQ(tab.GetSelectionLabel().getY(), 107);
    // No folder is stored yet, so the label shows what ResolveExportFolder makes of an empty
    // setting. After a choice the wording changes to "Export path: ", as the next test checks.
    EXPECT_EQ(tab.GetExportFolderLabel().getText(), "Export Folder: " + juce::String(ResolveExportFolder("")));
}

// The steps build on each other and the task count tracks them: 1 after the CSV export, still 1
// after two dismissed imports, 2 after the comparison.
TEST_F(SoundDesignTabs, ExportButtonsStartTheirTasksWithWhatWasChosen)
{
    mPresets = {WritePreset(mFolder, "Lead", ThisInstrumentId)};
    TabExport tab(ExportContext(), mRunner.Start());

    tab.buttonClicked(&tab.GetButton("Export to .CSV"));
    ASSERT_EQ(mRunner.tasks.size(), 1u);
    // The click has only queued the export; the file looked for below is written by this run.
    EXPECT_EQ(mRunner.RunLast().mText, "Successfully exported to CSV");
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "Pack.csv"));

    // A dismissed bank menu asks for no file; a dismissed dialog starts nothing.
    tab.buttonClicked(&tab.GetButton("Import As Factory"));
    // A filled mChoices shows that the bank menu was opened, and the empty mQuestions that no file
    // dialog followed its empty answer.
    EXPECT_FALSE(mChoices.empty());
    EXPECT_TRUE(mQuestions.empty());
    tab.buttonClicked(&tab.GetButton("Import Comments"));
    EXPECT_EQ(mRunner.tasks.size(), 1u);

    // From here on the dialogs are answered with this path, so the next clicks go through instead
    // of counting as dismissed.
    mAnswer = mFolder.Slash() + "chosen";
    tab.buttonClicked(&tab.GetButton("Select Folder"));
    EXPECT_TRUE(mQuestions.back().mFolder);
    EXPECT_EQ(tab.GetExportFolderLabel().getText(), "Export path: " + juce::String(mAnswer));
    EXPECT_EQ(mStoredFolder, mAnswer);

    tab.buttonClicked(&tab.GetButton("Export diff between\npresets to .CSV"));
    EXPECT_TRUE(mQuestions.back().mSave);
    // The save dialog starts in the folder picked just before, with a fixed file name.
    EXPECT_EQ(mQuestions.back().mInitial.getFileName(), "presets_diff.csv");
    EXPECT_EQ(mQuestions.back().mInitial.getParentDirectory().getFullPathName(), juce::String(mAnswer));
    ASSERT_EQ(mRunner.tasks.size(), 2u);
    // The default mSelection gives an empty list, so the comparison does start and then ends with
    // its too-few-presets message. The count is checked by the task, not by the button.
    EXPECT_EQ(mRunner.RunLast().mText, "Need to select at least 2 presets in the result list.");
}

// The selection is read when the file is chosen; a missing list or browser still starts the task,
// which tells its start and then why there is nothing to export.
TEST_F(SoundDesignTabs, TheDumpTellsItsStartAndWhyTheSelectionCannotBeRead)
{
    TabExport tab(ExportContext(), mRunner.Start());
    // Without an answer the dialog would count as dismissed and no task would start. The same path
    // is used below to see that no file was written.
    mAnswer = mFolder.Slash() + "presets.csv";
    const std::string noBrowser = "The preset Browser Controller hasn't been created yet";
    // Three ways to have nothing to export: a list with no rows selected (an empty vector), no
    // list at all (nullopt), and a browser that cannot be reached (an exception, whose text
    // becomes the status).
    const struct
    {
        std::function<std::optional<std::vector<std::string>>()> selection;
        std::string status;
    } cases[] = {
        {[] { return std::vector<std::string>{}; }, "Need to select at least 1 preset in the result list."},
        {[] { return std::nullopt; }, "Unable to get presets from the result list selection"},
        {[&]() -> std::optional<std::vector<std::string>> { throw std::runtime_error(noBrowser); }, noBrowser},
    };
    for (const auto& c : cases)
    {
        // Must be set before the click: the dialog is answered inside buttonClicked, and that is
        // when the selection is read.
        mSelection = c.selection;
        tab.buttonClicked(&tab.GetButton("Export all params\nto .CSV"));
        // Also protects the back() below, which needs at least one queued task.
        ASSERT_FALSE(mRunner.tasks.empty()) << c.status;
        std::vector<std::string> reported;
        UtilityControl control;
        // Messages sent while the task runs arrive here, while the final one is the return value.
        // Keeping them apart proves that the start was told before the reason.
        control.mReport = [&](const UtilityStatus& status) { reported.push_back(status.mText); };
        const UtilityStatus status = mRunner.tasks.back()(control);
        EXPECT_EQ(status.mLevel, UtilityLevel::Error);
        EXPECT_EQ(status.mText, c.status);
        EXPECT_EQ(reported, std::vector<std::string>{"Exporting to CSV..."});
        EXPECT_FALSE(std::filesystem::exists(mAnswer));
    }
    // Each click queued exactly one task, even where reading the selection threw.
    EXPECT_EQ(mRunner.tasks.size(), std::size(cases));
}

// At 1000 by 640 the controls checked here are 20 pixels high, and their left edges and widths are
// multiples of 50.
TEST_F(SoundDesignTabs, UtilitiesTabLaysOutItsRows)
{
    TabUtils tab(UtilsContext(), mRunner.Start());
    tab.setBounds(0, 0, 1000, 640);
    EXPECT_EQ(tab.GetAffixEditor().getBounds(), juce::Rectangle<int>(200, 0, 300, 20));
    EXPECT_EQ(tab.GetButton("OK").getBounds(), juce::Rectangle<int>(900, 0, 100, 20));
    EXPECT_EQ(tab.GetButton("Reformat All").getBounds(), juce::Rectangle<int>(550, 200, 150, 20));
    EXPECT_EQ(tab.GetParameterEditor().getBounds(), juce::Rectangle<int>(100, 264, 200, 20));
    EXPECT_EQ(tab.GetButton("Reset RL").getBounds(), juce::Rectangle<int>(800, 264, 100, 20));
    EXPECT_EQ(tab.GetDesignerCombo().getBounds(), juce::Rectangle<int>(200, 384, 200, 20));
    // Entry 0 of the table has no name: nothing is selected and the box shows its hint.
    EXPECT_EQ(tab.GetInstrumentCombo().getSelectedId(), 0);
    EXPECT_EQ(tab.GetInstrumentCombo().getTextWhenNothingSelected(), "Instrument");
    // Item ids are the table index plus one, since JUCE keeps id 0 for "nothing selected". The
    // unnamed entry 0 is left out, so the first item is entry 1 with id 2.
    EXPECT_EQ(tab.GetInstrumentCombo().getItemId(0), 2);
}

// The window builds its tabs before the browser exists (or where it never will): the tab still
// opens, its designer list holding "ALL" alone, and a pack choice it cannot list is reported.
TEST_F(SoundDesignTabs, TheUtilitiesTabOpensWithoutABrowser)
{
    UtilsTabContext context = UtilsContext();
    // The return type has to be spelled out: a body that only throws would be deduced as void and
    // would not convert to the callback's type.
    const auto noBrowser = []() -> std::vector<ListedPreset> {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    };
    context.mAllPresets = noBrowser;
    context.mPresetsToProcess = noBrowser;
    std::unique_ptr<TabUtils> tab;
    // An assertion, not an expectation, because the pointer is used right after and would be null
    // if the constructor threw.
    ASSERT_NO_THROW(tab = std::make_unique<TabUtils>(context, mRunner.Start()));
    EXPECT_EQ(tab->GetDesignerCombo().getNumItems(), 1);
    EXPECT_EQ(tab->GetDesignerCombo().getItemText(0), "ALL");
    // The callback's exception must not leave the tab; its text arrives as an error status
    // instead.
    ASSERT_NO_THROW(tab->PackSelectionChanged());
    EXPECT_EQ(mStatus.mLevel, UtilityLevel::Error);
    EXPECT_EQ(mStatus.mText, "The preset Browser Controller hasn't been created yet");
}

TEST_F(SoundDesignTabs, SameInstrumentCheck)
{
    // A 0 stands for a preset whose file does not exist. {0, 7, 7} passes but {7, 0} fails, so a
    // missing file counts against the list when it follows a readable preset, not when it comes
    // first. An empty list passes. Instrument 60 counts as a multi instrument and 7 does not.
    const struct
    {
        std::vector<std::int32_t> instruments;
        bool same;
        bool multi;
    } cases[] = {
        {{}, true, false}, {{0, 7, 7}, true, false}, {{7, 0}, false, false}, {{60, 60}, true, true}, {{7, 7}, true, false},
    };
    TabUtils tab(UtilsContext(), mRunner.Start());
    for (const auto& c : cases)
    {
        // One tab serves every case: it asks for the presets again at each check, so refilling the
        // list is enough.
        mPresets.clear();
        for (std::size_t i = 0; i < c.instruments.size(); ++i)
            mPresets.push_back(c.instruments[i] == 0
                                   ? ListedPreset{{}, mFolder.Slash() + "unreadable"}
                                   : WritePreset(mFolder, "P" + std::to_string(i), c.instruments[i]));
        tab.CheckInstrument();
        EXPECT_EQ(tab.IsSameInstrument(), c.same);
        EXPECT_EQ(tab.IsMultiInstrument(), c.multi);
        // The level follows the same-instrument result alone; {60, 60} is multi and still reports
        // Ok.
        EXPECT_EQ(mStatus.mLevel, c.same ? UtilityLevel::Ok : UtilityLevel::Error);
    }
}

TEST_F(SoundDesignTabs, GetAndSetFollowTheOperator)
{
    TabUtils tab(UtilsContext(), mRunner.Start());
    // No digit, two decimal points, nothing at all: a GET refuses them with a message and starts
    // no task.
    for (const std::string& bad : std::vector<std::string>{".", "1.2.3", ""})
    {
        tab.GetValueEditor().setText(bad);
        tab.buttonClicked(&tab.GetGetSetButton());
        EXPECT_EQ(mStatus.mText, "Wrong value") << bad;
    }
    EXPECT_TRUE(mRunner.tasks.empty());
    // Leading zeros and a missing digit before the point are accepted, and each value starts a
    // task, which makes two.
    for (const std::string& good : std::vector<std::string>{"007", ".5"})
    {
        tab.GetValueEditor().setText(good);
        tab.buttonClicked(&tab.GetGetSetButton());
    }
    EXPECT_EQ(mRunner.tasks.size(), 2u);

    // The synchronous notification updates the button's caption before the next line reads it.
    tab.GetOperatorCombo().setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(tab.GetGetSetButton().getButtonText(), "SET");
    // With SET the empty value that GET refused above goes through and becomes the third task.
    tab.GetValueEditor().setText("");
    tab.buttonClicked(&tab.GetGetSetButton());
    EXPECT_EQ(mRunner.tasks.size(), 3u);
    tab.GetOperatorCombo().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(tab.GetGetSetButton().getButtonText(), "GET");

    // The designer list: each name once, below ALL, in byte order.
    mPresets = {WritePreset(mFolder, "A", 2, "bob"), WritePreset(mFolder, "B", 2, "Zed"), WritePreset(mFolder, "C", 2, "Zed")};
    // A second tab, built after the presets were set, fills its designer list from them.
    TabUtils listed(UtilsContext(), mRunner.Start());
    juce::ComboBox& designers = listed.GetDesignerCombo();
    ASSERT_EQ(designers.getNumItems(), 3);
    EXPECT_EQ(designers.getItemText(0), "ALL");
    // Byte order puts capitals before small letters: "Z" is 0x5A and "b" is 0x62. Three presets
    // with two distinct names give two entries below ALL.
    EXPECT_EQ(designers.getItemText(1), "Zed");
    EXPECT_EQ(designers.getItemText(2), "bob");
}

// Choosing a designer filters every preset of the database by it ("ALL" keeps them all), telling
// the filter's start first.
TEST_F(SoundDesignTabs, TheDesignerChoiceTellsItsStartAndCountsItsMatches)
{
    mPresets = {WritePreset(mFolder, "A", 2, "bob"), WritePreset(mFolder, "B", 2, "Zed"), WritePreset(mFolder, "C", 2, "Zed")};
    TabUtils tab(UtilsContext(), mRunner.Start());
    const struct
    {
        std::string designer;
        std::string status;
    } cases[] = {{"Zed", "2 presets match. See the result list"}, {"ALL", "3 presets match. See the result list"}};
    for (const auto& c : cases)
    {
        juce::ComboBox& designers = tab.GetDesignerCombo();
        // The item is looked up by its caption, and its id is then selected, so the test does not
        // depend on how ids are numbered.
        for (int item = 0; item < designers.getNumItems(); ++item)
            if (designers.getItemText(item) == juce::String(c.designer))
                designers.setSelectedId(designers.getItemId(item), juce::sendNotificationSync);
        // A caption that is not in the list selects nothing. This catches it in the first round;
        // in the second the list already holds a task, and the count after the loop catches it.
        ASSERT_FALSE(mRunner.tasks.empty()) << c.designer;
        std::vector<std::string> reported;
        UtilityControl control;
        control.mReport = [&](const UtilityStatus& status) { reported.push_back(status.mText); };
        const UtilityStatus status = mRunner.tasks.back()(control);
        // "ALL" goes through the same filter and is named in the message like a designer.
        EXPECT_EQ(reported, std::vector<std::string>{"Filtering all the presets with sound designer " + c.designer});
        EXPECT_EQ(status.mLevel, UtilityLevel::Ok);
        EXPECT_EQ(status.mText, c.status);
    }
    EXPECT_EQ(mRunner.tasks.size(), std::size(cases));
}

// Both tabs draw their coloured buttons in the mode's own look: square plain rectangles, where
// the toolkit's look rounds their corners off onto the tab's ground.
TEST_F(SoundDesignTabs, TheTabsDrawTheirButtonsInTheModesLook)
{
    TabExport exportTab(ExportContext(), mRunner.Start());
    exportTab.setBounds(0, 0, 720, 480);
    TabUtils utilsTab(UtilsContext(), mRunner.Start());
    utilsTab.setBounds(0, 0, 1000, 640);
    // Paints a tab and its children into a cleared software image, so the tab needs neither a
    // window nor a display.
    const auto snapshot = [](juce::Component& tab) {
        juce::Image image(juce::Image::ARGB, tab.getWidth(), tab.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        tab.paintEntireComponent(g, false);
        return image;
    };
    const juce::Colour ground(0xFF27272D);
    const struct
    {
        juce::Component* tab;
        std::vector<std::string> buttons;
    } cases[] = {
        {&exportTab,
         {"Export to .CSV", "Export Comments", "Export Artists", "Spell Issues", "Import As Factory",
          "Import As Default", "Import Comments", "Export all params\nto .CSV", "Export diff between\npresets to .CSV",
          "Select Folder"}},
        {&utilsTab, {"OK", "AAA -> Aaa", "Check", "GET", "Reset RL", "SET", "All", "1", "4", "Reformat All"}},
    };
    for (const auto& c : cases)
    {
        const juce::Image image = snapshot(*c.tab);
        for (const std::string& caption : c.buttons)
        {
            juce::TextButton& button = c.tab == &exportTab ? exportTab.GetButton(caption) : utilsTab.GetButton(caption);
            // One pixel inside the top left corner, where a rounded button would let the ground
            // through. getPosition is relative to the button's parent, so this holds for buttons
            // that are direct children of the tab.
            const juce::Point<int> corner = button.getPosition() + juce::Point<int>(1, 1);
            const juce::Colour pixel = image.getPixelAt(corner.x, corner.y);
            EXPECT_FALSE(UiTest::PixelIs(image, corner.x, corner.y, ground, 2))
                << caption << ": the corner shows the ground, " << pixel.toDisplayString(true);
            // The fill reaches the corner in the button's own colour, its saturation lowered a little.
            const juce::Colour fill =
                button.findColour(juce::TextButton::buttonColourId).withMultipliedSaturation(0.9f);
            // Measured one pixel further in than the corner check, with a tolerance of 3 per
            // channel.
            EXPECT_TRUE(UiTest::PixelIs(image, corner.x + 1, corner.y + 1, fill, 3))
                << caption << ": " << image.getPixelAt(corner.x + 1, corner.y + 1).toDisplayString(true);
        }
    }
}

// Places both tabs and a popup on one page, checks a few pixels and then writes the page as an
// image. The pixel positions are sums of a component's offset on the page and a point inside it,
// so moving a component means changing its checks too.
TEST_F(SoundDesignTabs, GalleryOfTheExportAndUtilitiesTabsAndTheTypeaheadPopup)
{
    juce::Component root;
    root.setBounds(0, 0, 1420, 1180);
    TabExport exportTab(ExportContext(), mRunner.Start());
    exportTab.setBounds(120, 20, 720, 480);
    root.addAndMakeVisible(exportTab);
    TabUtils utilsTab(UtilsContext(), mRunner.Start());
    utilsTab.setBounds(120, 520, 1000, 640);
    root.addAndMakeVisible(utilsTab);
    TypeaheadPopupMenu popup;
    popup.SetItems({"Cutoff", "Cutoff Env Amount", "Filter Drive", "Osc 1 Frequency", "Osc 2 Frequency"});
    // Selects the second row. Rows are 22 high and the popup starts at y 40, so the checks below
    // sample the middle of row 0 at 40 + 11 and of row 1 at 40 + 33.
    popup.GetListBox().selectRow(1);
    popup.setBounds(900, 40, 400, 5 * 22);
    root.addAndMakeVisible(popup);

    const juce::Image page = UiTest::GalleryPage(root, {120, 20, 650, 580}, {"Export tab", "Typeahead popup"},
                                                 {"Export", "Utilities"});
    // The tabs' grounds and the popup's rows: black, the chosen one white.
    EXPECT_TRUE(UiTest::PixelIs(page, 125, 20 + 400, juce::Colour(0xFF27272D), 2));
    // The button's row scales with the tab: y 75 of 400 in the layout test is 90 of 480 here. With
    // the tab at y 20, the sample lies 5 pixels below the button's top.
    EXPECT_TRUE(UiTest::PixelIs(page, 125 + 60, 20 + 90 + 5, juce::Colour(0xFF47464D), 2)) << "Import As Default";
    // The popup runs from x 900 to 1300, so 1290 is near its right edge, beyond the short item
    // texts.
    EXPECT_TRUE(UiTest::PixelIs(page, 1290, 40 + 11, juce::Colours::black, 2));
    EXPECT_TRUE(UiTest::PixelIs(page, 1290, 40 + 33, juce::Colours::white, 2));
    UiTest::WriteGalleryPage(page, "gallery-sdutils.png");
}
