// The sound-design export tab's dump and comparison over the rows a user selects in the preset
// browser's result list: a real browser page, the real controller and its worker.

#include "ui/BrowserPageFixture.h"
#include "ui/ResultListTestSupport.h"

#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/Views/SoundDesignTabs.h"
#include "Authoring/SoundDesign/Views/TabExport.h"
#include "PresetManagerTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

class SoundDesignBrowserSelection : public BrowserPageTest::Fixture
{
protected:
    // Clicks the export's comparison button, answers its dialog with the file and waits for the
    // controller's worker to end the task.
    TaskStatus CompareSelection(TabExport& tab, const std::string& file)
    {
        mAnswer = file;
        tab.buttonClicked(&tab.GetButton("Export diff between\npresets to .CSV"));
        EXPECT_TRUE(TestSupport::PumpMessagesUntil(
            [&] { return mController.GetTaskState() == TaskState::Finished; }, 60000));
        EXPECT_TRUE(mController.GetRunner().ReportFinished());
        return mController.GetStatus();
    }
    std::unique_ptr<TabExport> MakeTab()
    {
        ExportTabContext context = MakeExportTabContext(mController);
        context.mAskForFile = [this](const FileQuestion&, std::function<void(std::string)> answered) {
            answered(mAnswer);
        };
        return std::make_unique<TabExport>(std::move(context), MakeUtilityTaskStarter(mController));
    }

    TestSupport::TempFolder mOut;
    std::string mAnswer;
    SoundDesignerModeController mController{&mPresets, ThisInstrumentId};
};

TEST_F(SoundDesignBrowserSelection, TheComparisonTakesTheRowsSelectedInTheBrowsersListAndNeedsTheList)
{
    std::unique_ptr<TabExport> tab = MakeTab();
    const std::string file = mOut.Slash() + "presets_diff.csv";

    // No browser page is open: there is no list to select in.
    TaskStatus status = CompareSelection(*tab, file);
    EXPECT_EQ(status.level, StatusLevel::Error);
    EXPECT_EQ(status.text, "Unable to get presets from the result list selection");
    EXPECT_FALSE(std::filesystem::exists(file));

    // Two rows chosen in the page's list, the second with Ctrl held: both are compared, in the
    // order they were chosen.
    auto& page = BuildPage(BrowserPageTest::ResultListElement());
    auto& list = *page.GetResultList();
    const int h = list.GetRowHeight();
    const int warm = RowOf("Warm Pad");
    const int deep = RowOf("Deep Bass");
    ASSERT_GE(warm, 0);
    ASSERT_GE(deep, 0);
    UiTest::ClickAt(list, list.getWidth() / 2, warm * h + h / 2, 10000);
    status = CompareSelection(*tab, file);
    EXPECT_EQ(status.text, "Need to select at least 2 presets in the result list.");
    UiTest::ClickAt(list, list.getWidth() / 2, deep * h + h / 2, 11000,
                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    status = CompareSelection(*tab, file);
    EXPECT_EQ(status.level, StatusLevel::Ok) << status.text;
    EXPECT_EQ(status.text, "Export done");
    std::ifstream written(file);
    std::string title;
    std::getline(written, title);
    EXPECT_EQ(title, "Preset,\"Warm Pad\",\"Deep Bass\"");

    // The page gone, its selection went with it.
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    std::filesystem::remove(file);
    status = CompareSelection(*tab, file);
    EXPECT_EQ(status.text, "Unable to get presets from the result list selection");
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
