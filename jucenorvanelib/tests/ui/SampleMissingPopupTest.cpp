/*
 * Checks the popup that lists samples a manager could not load and lets the user locate them. A
 * fake manager reports load outcomes to the popup, which adds, updates or removes rows, and
 * locating a row sends the chosen file back through the manager's LoadSampleFile, whose report
 * changes the rows in turn. The fixture builds the popup from a description and replaces its file
 * chooser with one that answers at once, so the results can be checked right after the call.
 * Reports made on the test's own thread take effect immediately, while those from another thread
 * need UiTest::DrainMessages first.
 */
#include "ui/builder/UIBuilderTestSupport.h"

#include "Dialogs/SampleMissingPopup.h"
#include "TextBoxTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/TextBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::ISamplesManager;
using Norvane::JuceNorvaneLib::SampleError;
using Norvane::JuceNorvaneLib::Dialogs::SampleMissingPopup;

// A samples manager of a few sample parameters; loading a file reports the outcome the test set
// to its listeners on the calling thread, as the plug-in's manager does. The plug-in's own manager
// lives in the layer above this library.
class FakeSamplesManager : public ISamplesManager
{
public:
    explicit FakeSamplesManager(std::vector<std::uint32_t> ids) : mIds(std::move(ids)) {}
    ~FakeSamplesManager() override
    {
        // The loop runs over a copy because a listener may unregister itself while it is being
        // called, which would invalidate iterators into mListeners.
        const auto listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSamplesManagerDeleted(this);
    }

    // Runs the listeners on whichever thread calls it, which lets a test play a background loader
    // by calling it from a std::thread. It does not touch mLoaded, so a bare report never counts
    // as a load.
    void Report(std::uint32_t id, SampleError outcome, const std::string& path)
    {
        const auto listeners = mListeners;
        for (IListener* listener : listeners)
            listener->OnSampleLoaded(id, outcome, path);
    }
    bool HasListeners() const { return !mListeners.empty(); }

    // The overrides that return a constant only complete the interface; the tests steer the fake
    // through LoadSampleFile, the ids and the extensions.
    bool AddSamplesFolder(const std::string&, std::int32_t&) override { return false; }
    SampleError ResolveSamplePath(const AudioSample&, std::string&) const override { return SampleError::Success; }
    bool SetSamplesFolder(std::int32_t, const std::string&) override { return false; }
    SampleError LoadAudioSample(const AudioSample&, std::uint32_t, bool, std::string&) override
    {
        return SampleError::Success;
    }
    SampleError LoadSampleFile(const std::string& filePath, std::uint32_t paramId, bool) override
    {
        // The load is recorded before the report goes out, and the report goes out before the
        // return. With mReportLoads set, a listener has therefore already handled the outcome when
        // the caller receives the same value as the result.
        mLoaded.emplace_back(paramId, filePath);
        if (mReportLoads)
            Report(paramId, mOutcome, filePath);
        return mOutcome;
    }
    SampleError SetPathParameter(const std::string&, std::uint32_t) override { return SampleError::Success; }
    std::string GetFactorySamplesFolder() const override { return {}; }
    AudioSample GetAudioSample(std::uint32_t) const override { return {}; }
    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() const override { return mExtensions; }

    std::vector<std::uint32_t> mIds;
    // The popup builds the chooser's file patterns from these: ".wav" and ".aif" become
    // "*.wav;*.aif".
    std::vector<std::string> mExtensions{".wav", ".aif"};
    std::vector<std::pair<std::uint32_t, std::string>> mLoaded;
    SampleError mOutcome = SampleError::Success;
    // When false, the outcome reaches the caller only as LoadSampleFile's return value.
    bool mReportLoads = true;
};

// A popup 500 wide whose Top is 100 and Bottom 50 high.
class SampleMissingPopupTest : public BuilderFixture
{
protected:
    // The attributes go inside the popup's opening tag, so they must be written as name="value"
    // pairs. The popup starts hidden, which lets a test see that a report is what shows it.
    SampleMissingPopup& BuildPopup(const std::string& attributes = "")
    {
        // The checks here are EXPECTs because the ASSERT macros return without a value, which a
        // function returning a reference cannot do.
        EXPECT_TRUE(Build(Description(
            "<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"500\" h=\"150\" hide=\"1\" " + attributes
            + "><smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"500\" h=\"100\"/>"
              "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"100\" w=\"500\" h=\"50\">"
              "<button title=\"SampleMissingPopup Ok Button\" x=\"200\" y=\"10\" w=\"100\" h=\"30\"/>"
              "</smartcomponent></sample-missing-popup>")))
            << mBuilder->GetLastError();
        auto* popup = dynamic_cast<SampleMissingPopup*>(Find("SampleMissingPopup"));
        EXPECT_NE(popup, nullptr);
        EXPECT_EQ(mBuilder->GetSampleMissingPopup(), popup);
        return *popup;
    }
    // The chooser answers with the next file of the list (nothing: cancelled) and records titles.
    void AnswerWith(SampleMissingPopup& popup, std::optional<juce::File> file)
    {
        // The file is captured by value since the popup keeps the chooser after this method
        // returns. The same file answers each request until AnswerWith is called again.
        popup.SetChooser([this, file](const SampleMissingPopup::ChooserRequest& request, SampleMissingPopup::Answer answer) {
            mRequests.push_back(request);
            answer(file);
        });
    }

    std::vector<SampleMissingPopup::ChooserRequest> mRequests;
};

TEST_F(SampleMissingPopupTest, RowsAreLaidOutAsFractionsOfTheWidth)
{
    SampleMissingPopup& popup = BuildPopup();
    // The manager is a local of the test, so it is destroyed before the fixture's popup, and its
    // destructor tells the popup that it is going.
    FakeSamplesManager manager({1, 2, 3});
    popup.AddSamplesManager(&manager);
    for (std::uint32_t id : {1u, 2u, 3u})
        manager.Report(id, SampleError::FileNotFound, "/samples/kick" + std::to_string(id) + ".wav");
    ASSERT_EQ(popup.GetRows().size(), 3u);
    EXPECT_TRUE(popup.isVisible());
    // At width 500 a row is 100 high: Top 100 + 3 rows of 100 + Bottom 50 = 450.
    EXPECT_EQ(popup.getHeight(), 450);
    const auto& boxes = popup.GetRowTextBoxes();
    const auto& buttons = popup.GetRowButtons();
    // The first row starts below Top at 100 and its box 10 lower; the third starts at 300, hence
    // 310. The button's x is 14 + 400 + 14 = 428, and its width of 58 leaves 14 at the right.
    EXPECT_EQ(boxes[0]->getBounds(), juce::Rectangle<int>(14, 110, 400, 80));
    EXPECT_EQ(boxes[2]->getBounds(), juce::Rectangle<int>(14, 310, 400, 80));
    EXPECT_EQ(buttons[1]->getBounds(), juce::Rectangle<int>(428, 210, 58, 80));
    EXPECT_EQ(buttons[0]->GetText(), "Locate");
    EXPECT_EQ(boxes[1]->GetText(), "/samples/kick2.wav");

    popup.setSize(1000, popup.getHeight());
    // Top and Bottom grow with the width as the rows do: 200 + 3 * 200 + 100 = 900. The box's x
    // goes from 14 to 29, not 28, so it is worked out from the new width and not by doubling the
    // rounded value.
    EXPECT_EQ(popup.getHeight(), 900);
    EXPECT_EQ(boxes[0]->getBounds(), juce::Rectangle<int>(29, 220, 800, 160));

    // A second report of the same sample updates its row; a good one removes it; the last one hides.
    manager.Report(2, SampleError::PathDoesNotExist, "/other/kick2.wav");
    EXPECT_EQ(popup.GetRows().size(), 3u);
    EXPECT_EQ(popup.GetRowTextBoxes()[1]->GetText(), "/other/kick2.wav");
    // Id 9 has no row, so a good outcome for it must leave the others alone.
    manager.Report(9, SampleError::Success, "");
    EXPECT_EQ(popup.GetRows().size(), 3u);
    for (std::uint32_t id : {1u, 2u})
        manager.Report(id, SampleError::Success, "");
    EXPECT_TRUE(popup.isVisible());
    // An empty sample is not a missing file: it clears the row just as Success does.
    manager.Report(3, SampleError::EmptySample, "");
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(SampleMissingPopupTest, AReportFromAnotherThreadReachesThePopupOnTheMessageThreadOnly)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSamplesManager manager({4});
    popup.AddSamplesManager(&manager);
    std::thread loader([&] { manager.Report(4, SampleError::FileNotFound, "/samples/pad.wav"); });
    // Joining first makes sure the report has been sent, so the empty rows below show that it is
    // waiting in the queue and not that it is still to come.
    loader.join();
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());
    UiTest::DrainMessages();
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_TRUE(popup.isVisible());

    // A report still in the queue when the popup goes is dropped.
    std::thread late([&] { manager.Report(4, SampleError::Success, ""); });
    late.join();
    // The popup is destroyed here while the manager lives on, so it must unregister itself;
    // otherwise the manager's destructor would call a dead listener. The popup reference is not to
    // be used from here on.
    mBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_FALSE(manager.HasListeners());
    // Runs the queue with the late report still in it, which must not reach the destroyed popup.
    UiTest::DrainMessages();
}

TEST_F(SampleMissingPopupTest, ALocatedFileGoesToTheManagersOfEveryRowWithThatPath)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSamplesManager first({1});
    FakeSamplesManager second({2});
    popup.AddSamplesManager(&first);
    popup.AddSamplesManager(&second);
    first.Report(1, SampleError::FileNotFound, "/gone/loop.wav");
    second.Report(2, SampleError::FileNotFound, "/gone/loop.wav");

    // No file stands for a cancelled chooser: the request is made, but both rows stay and nothing
    // is loaded.
    AnswerWith(popup, std::nullopt);
    popup.LocateSample(1, "/gone/loop.wav");
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitle, "Locate Sample loop.wav");
    EXPECT_EQ(mRequests[0].mPatterns, "*.wav;*.aif");
    EXPECT_EQ(popup.GetRows().size(), 2u);

    const juce::File chosen("/found/loop.wav");
    AnswerWith(popup, chosen);
    popup.LocateSample(2, "/gone/loop.wav");
    // Locating through id 2 also loads into the first manager, under its own id 1. The single
    // entry in each list also shows that the cancelled attempt loaded nothing.
    EXPECT_EQ(first.mLoaded, (std::vector<std::pair<std::uint32_t, std::string>>{{1, "/found/loop.wav"}}));
    EXPECT_EQ(second.mLoaded, (std::vector<std::pair<std::uint32_t, std::string>>{{2, "/found/loop.wav"}}));
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible());

    // A manager that answers without reporting: the popup applies the answer itself.
    first.mReportLoads = false;
    // A failing outcome keeps the row, so the new path in it can only come from the popup using
    // the returned value.
    first.mOutcome = SampleError::FileNotFound;
    first.Report(1, SampleError::FileNotFound, "/gone/loop.wav");
    popup.LocateSample(1, "/gone/loop.wav");
    ASSERT_EQ(popup.GetRows().size(), 1u);
    EXPECT_EQ(popup.GetRows()[0].mSamplePath, "/found/loop.wav");

    // An id that no manager lists opens nothing.
    mRequests.clear();
    popup.LocateSample(77, "/gone/loop.wav");
    EXPECT_TRUE(mRequests.empty());
}

TEST_F(SampleMissingPopupTest, ReimportCopiesIntoTheMissingFilesAbsoluteFolderAndNeverOverAFile)
{
    SampleMissingPopup& popup = BuildPopup("copy-no-relocate=\"1\"");
    FakeSamplesManager manager({1});
    popup.AddSamplesManager(&manager);
    const juce::File root(juce::String(mFolder.Path().string()));
    const juce::File chosen = root.getChildFile("elsewhere/snare.wav");
    // Creating the file also creates its parent folder. The "kit" folder is left out on purpose,
    // so the popup has to make it before copying.
    ASSERT_TRUE(chosen.create());
    ASSERT_TRUE(chosen.replaceWithText("new"));
    const juce::File missingFolder = root.getChildFile("kit");
    const std::string missing = missingFolder.getChildFile("snare.wav").getFullPathName().toStdString();
    AnswerWith(popup, chosen);

    manager.Report(1, SampleError::FileNotFound, missing);
    EXPECT_EQ(popup.GetRowButtons()[0]->GetText(), "Reimport");
    popup.LocateSample(1, missing);
    ASSERT_EQ(manager.mLoaded.size(), 1u);
    // The manager is given the original path, which now holds the copy, and not the path of the
    // chosen file.
    EXPECT_EQ(manager.mLoaded[0].second, missing);
    EXPECT_EQ(missingFolder.getChildFile("snare.wav").loadFileAsString(), "new");

    // An existing file there stays as it is: the chosen file is used in place.
    ASSERT_TRUE(chosen.replaceWithText("newer"));
    // The successful load removed the row, so it is reported again. The fake does not look at the
    // disk and can call the file missing although the copy exists; the texts "new" and "newer"
    // tell whether it was overwritten.
    manager.Report(1, SampleError::FileNotFound, missing);
    popup.LocateSample(1, missing);
    EXPECT_EQ(manager.mLoaded[1].second, chosen.getFullPathName().toStdString());
    EXPECT_EQ(missingFolder.getChildFile("snare.wav").loadFileAsString(), "new");

    // A relative folder is no place to copy to.
    manager.Report(1, SampleError::FileNotFound, "kit/snare.wav");
    popup.LocateSample(1, "kit/snare.wav");
    EXPECT_EQ(manager.mLoaded[2].second, chosen.getFullPathName().toStdString());
}

TEST_F(SampleMissingPopupTest, TheTitleIsFixedAndTheManagersGoingAwayTakeTheirRows)
{
    // The builder refuses any other title, and the fixture can still build a valid popup
    // afterwards.
    EXPECT_FALSE(Build(Description("<sample-missing-popup title=\"Samples\" w=\"500\" h=\"150\"/>")));
    EXPECT_NE(mBuilder->GetLastError().find("sample-missing-popup must have title=\"SampleMissingPopup\"."),
              std::string::npos)
        << mBuilder->GetLastError();

    SampleMissingPopup& popup = BuildPopup();
    auto manager = std::make_unique<FakeSamplesManager>(std::vector<std::uint32_t>{5});
    popup.AddSamplesManager(manager.get());
    manager->Report(5, SampleError::FileNotFound, "/x.wav");
    // Destroying the manager removes its row but leaves the popup open, unlike a last good report,
    // which hides it. The Ok button then closes it.
    manager.reset();
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_TRUE(popup.isVisible());
    // The button sits inside Bottom, not directly in the popup, and its click is handed to the
    // popup's own handler.
    popup.onSmartComponentClicked(popup.FindChild("SampleMissingPopup Ok Button", true),
                                  popup.MakeSyntheticMouseEvent());
    EXPECT_FALSE(popup.isVisible());
}

} // namespace
