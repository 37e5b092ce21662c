// The offers around tours: the welcome offer on a first start and the news offer after an update
// (kept in two settings so that neither comes back), and the prompt before a tour replaces an edited
// preset.

#include "ui/MessagePopupSnippet.h"
#include "ui/tutorials/TutorialsTestSupport.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/Button.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"
#include "Widgets/ButtonBase.h"
#include "Preset/ITutorialSettings.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <gtest/gtest.h>

#include <map>

using namespace Norvane::JuceNorvaneLib::Widgets::Tutorials;
using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
using TutorialsTest::Tour;

namespace {

// Acts as both preset manager and settings store, keeping settings in memory. As a fixture member
// it outlives each rebuild of the interface, which lets a second build in one test stand for a
// later start of the plug-in.
class SettingsPresets final : public Norvane::JuceNorvaneLib::IPresetManager, public Norvane::JuceNorvaneLib::ITutorialSettings
{
public:
    SettingsPresets() : IPresetManager(nullptr) {}
    bool GetSlotSetting(const std::string& key, std::string& value, int slot) const override
    {
        // The slot number is put in front of the key, so slot 0 and "StartNewsTuto" give
        // "0StartNewsTuto", the form in which tests seed and read the map.
        const auto it = mSettings.find(std::to_string(slot) + key);
        if (it == mSettings.end())
            return false;
        value = it->second;
        return true;
    }
    void SetSlotSetting(const std::string& key, const std::string& value, bool save, int slot) override
    {
        mSettings[std::to_string(slot) + key] = value;
        // Stays true once any write has asked for saving; a later write without the flag does not
        // reset it.
        mSaved = mSaved || save;
    }
    std::map<std::string, std::string> mSettings;
    bool mSaved = false;
};

// A browser that loads a file by making it the manager's current preset, or refuses every load.
class LoadingBrowser final : public Norvane::JuceNorvaneLib::PresetBrowserController
{
public:
    LoadingBrowser(Norvane::JuceNorvaneLib::IPresetManager& manager, bool loads) : mManager(manager), mLoads(loads) {}
    bool LoadPresetFromPath(int, int, const std::string& path, int, bool) override
    {
        // Logged before the outcome is decided, so a refused load still counts as requested.
        mRequested.push_back(path);
        if (mLoads)
            mManager.mCurrentPath = path;
        return mLoads;
    }
    Norvane::JuceNorvaneLib::IPresetManager& mManager;
    bool mLoads;
    std::vector<std::string> mRequested;
};

// Makes a second popup description from the shared one by renaming each "MessagePopup" to "First
// Start MessagePopup", so both popups can live in one interface and be found by separate names.
std::string FirstStartPopup()
{
    std::string text = UiTest::kMessagePopupDescription;
    // The search must resume past the start of the word just renamed. The 12 inserted characters
    // push it to at + 12, so at + 20 lands inside it and it is not matched again; resuming at at +
    // 12 or earlier would loop forever.
    for (std::size_t at = text.find("MessagePopup"); at != std::string::npos; at = text.find("MessagePopup", at + 20))
        text.insert(at, "First Start ");
    return text;
}

class TutorialOffersTest : public TutorialsTest::TourFixture
{
protected:
    bool BuildWith(const std::string& launch)
    {
        return BuildWithAction("<tuto_action title=\"Tutorial\" launch-first-time=\"" + launch + "\"/>");
    }
    // Discards the previous interface and builds a new one around the given action element, with
    // extra passed on to the description and more placed beside the popups. References to popups
    // or actions from an earlier build must be looked up again afterwards; the settings in
    // mPresets carry over.
    bool BuildWithAction(const std::string& action, const std::string& extra = "", const std::string& more = "")
    {
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets);
        std::string popups = UiTest::kMessagePopupDescription + FirstStartPopup();
        // Both popups start hidden, so a visible one proves that an offer or prompt opened it. The
        // searched text is 15 characters long, so at + 15 puts the attribute directly after the
        // tag name and its space.
        for (std::size_t at = popups.find("<message-popup "); at != std::string::npos;
             at = popups.find("<message-popup ", at + 1))
            popups.insert(at + 15, "hide=\"1\" ");
        const std::string components =
            "<smartcomponent title=\"Holder\" x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + popups + more + "</smartcomponent>";
        return mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", Description(components, action, extra)), "", "",
                                      false, nullptr);
    }
    MessagePopup& Popup(const std::string& name) { return *Find<MessagePopup>(name); }
    TutorialAction& Action()
    {
        // Relies on a successful build whose action is titled "Tutorial"; at() throws if that key
        // is absent.
        return *dynamic_cast<TutorialAction*>(mStoreBuilder->GetContext().mActions.at("Tutorial"));
    }

    SettingsPresets mPresets;
};

} // namespace

TEST_F(TutorialOffersTest, TheWelcomeIsOfferedOnceOnAFirstStart)
{
    // A news tour is present as well, so the title check below shows that the welcome wins when
    // both offers could apply.
    WriteTour("1_News.xml", Tour(R"(<screen cond="next" is-news-tuto="1"/>)"));
    ASSERT_TRUE(BuildWith("1")) << LastError();
    MessagePopup& popup = Popup("First Start MessagePopup");
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Welcome");
    EXPECT_EQ(mPresets.mSettings["0StartTutoOnLaunch"], "0");
    // The welcome also stores the news mark, so the news offer does not follow on the next start.
    EXPECT_EQ(mPresets.mSettings["0StartNewsTuto"], "3");
    EXPECT_TRUE(mPresets.mSaved);
    ASSERT_TRUE(BuildWith("1")) << LastError();
    EXPECT_FALSE(Popup("First Start MessagePopup").isVisible()) << "the stored values keep it from coming back";
}

// The first-start switch is the action element's own: a style that sets it is not read.
TEST_F(TutorialOffersTest, TheFirstStartSwitchIsReadFromTheActionsOwnElementOnly)
{
    WriteTour("1_News.xml", Tour(R"(<screen cond="next" is-news-tuto="1"/>)"));
    const std::string styles =
        R"(<predefined-styles><predefined-style title="tour" launch-first-time="1"/></predefined-styles>)";
    ASSERT_TRUE(BuildWithAction(R"(<tuto_action title="Tutorial" predefined-style="tour"/>)", styles)) << LastError();
    EXPECT_EQ(mPresets.mSettings["0StartTutoOnLaunch"], "0");
    // Only the title is checked, not visibility, because the same popup also carries the news
    // offer.
    EXPECT_NE(Popup("First Start MessagePopup").GetTitleComponent()->GetText(), "Welcome");

    // The first build has already stored "0" for the first-start setting, which would suppress the
    // welcome in the second build.
    mPresets.mSettings.clear();
    ASSERT_TRUE(
        BuildWithAction(R"(<tuto_action title="Tutorial" predefined-style="tour" launch-first-time="1"/>)", styles))
        << LastError();
    EXPECT_TRUE(Popup("First Start MessagePopup").isVisible());
    EXPECT_EQ(Popup("First Start MessagePopup").GetTitleComponent()->GetText(), "Welcome");
}

TEST_F(TutorialOffersTest, AnUpdateOffersTheNewsTourAndYesRunsIt)
{
    // Marks the first start as over while leaving the news mark unset, the state in which the news
    // offer appears.
    mPresets.mSettings["0StartTutoOnLaunch"] = "0";
    WriteTour("1_News.xml", Tour(R"(<screen cond="next" is-news-tuto="1"/>)"));
    ASSERT_TRUE(BuildWith("0")) << LastError();
    MessagePopup& popup = Popup("First Start MessagePopup");
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Thank You For Updating!");
    // No overlay in this description: the tour is loaded, though it cannot be shown.
    popup.OnButtonClicked(popup.GetButton(0));
    EXPECT_EQ(Action().GetCurrentTutoIndex(), 0);
}

TEST_F(TutorialOffersTest, AStoredNewsMarkOfThreeMeansNoOffer)
{
    // A fractional mark must suppress the offer just as the whole number does. The map is replaced
    // on each pass, so nothing written by the previous build affects the next.
    for (const char* stored : {"3", "3.7"})
    {
        mPresets.mSettings = {{"0StartTutoOnLaunch", "0"}, {"0StartNewsTuto", stored}};
        WriteTour("1_News.xml", Tour(R"(<screen cond="next" is-news-tuto="1"/>)"));
        ASSERT_TRUE(BuildWith("0")) << LastError();
        EXPECT_FALSE(Popup("First Start MessagePopup").isVisible()) << stored;
    }
}

TEST_F(TutorialOffersTest, AnEditedPresetIsOnlyReplacedAfterOk)
{
    mPresets.mSettings["0StartTutoOnLaunch"] = "0";
    WriteTour("1_Tour.xml", Tour(R"(<screen cond="next"/>)"));
    ASSERT_TRUE(BuildWith("0")) << LastError();
    // Set after the build and before the request, since the edited state is what makes the tour
    // wait for an answer.
    mPresets.mModified = true;
    Action().ShouldOverrideCurrentPresetAndLoadTuto(std::string("1_Tour"));
    MessagePopup& popup = Popup("MessagePopup");
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetMessageComponent()->GetText(),
              "Launching tutorial will override your current preset. Make sure you have saved your modifications "
              "before continuing.");
    // While the prompt is open no tour is current, hence -1; button 0 confirms and the first tour,
    // index 0, is loaded.
    EXPECT_EQ(Action().GetCurrentTutoIndex(), -1);
    popup.OnButtonClicked(popup.GetButton(0));
    EXPECT_EQ(Action().GetCurrentTutoIndex(), 0);

    // An unknown tour name reports its error through the same popup, replacing the prompt's text.
    Action().ShouldOverrideCurrentPresetAndLoadTuto(std::string("Missing"));
    EXPECT_EQ(Popup("MessagePopup").GetMessageComponent()->GetText(), "Error while loading Tutorial: Missing");
}

// Ok on the prompt before a tour, and on the error about a tour that is not there, releases the
// preset toolbar's library button (pressed while its panel offered the tours); Cancel leaves it.
TEST_F(TutorialOffersTest, OkOnTheToursPromptReleasesTheLibraryButton)
{
    mPresets.mSettings["0StartTutoOnLaunch"] = "0";
    WriteTour("1_Tour.xml", Tour(R"(<screen cond="next"/>)"));
    ASSERT_TRUE(BuildWithAction(R"(<tuto_action title="Tutorial" launch-first-time="0"/>)", "",
                                R"(<button title="Toolbar_Preset_Lib" x="0" y="560" w="40" h="20" monostable="0"/>)"))
        << LastError();
    auto* library = Find<Norvane::JuceNorvaneLib::Widgets::Button>("Toolbar_Preset_Lib");
    ASSERT_NE(library, nullptr);
    MessagePopup& popup = Popup("MessagePopup");
    mPresets.mModified = true;
    struct Case
    {
        std::string tour;
        int button;
        bool released;
    };
    // Button 1 is Cancel and must leave the library button pressed; button 0 is Ok and must
    // release it, on the prompt as well as on the error for a missing tour.
    for (const Case& c : {Case{"1_Tour", 1, false}, Case{"1_Tour", 0, true}, Case{"Missing", 0, true}})
    {
        SCOPED_TRACE(c.tour + " " + std::to_string(c.button));
        // Pressed again on each pass, because an Ok in the pass before has released it.
        library->SetToggleState(true);
        Action().ShouldOverrideCurrentPresetAndLoadTuto(c.tour);
        ASSERT_TRUE(popup.isVisible());
        popup.OnButtonClicked(popup.GetButton(c.button));
        EXPECT_EQ(library->GetToggleState(), !c.released);
    }
}

// A step that names a preset loads it before it is shown; a preset that does not load fails the
// step (it is then not shown).
TEST_F(TutorialOffersTest, AStepLoadsItsPresetBeforeItIsShown)
{
    mPresets.mSettings["0StartTutoOnLaunch"] = "0";
    const std::string preset = mFolder.Write("Tour.tpreset", "preset");
    // The first raw string ends with the attribute's opening quote and the second begins with its
    // closing one, so the path lands between them.
    WriteTour("1_Tour.xml", Tour(R"(<screen cond="next" preset=")" + preset + R"("/>)"));
    for (const bool loads : {true, false})
    {
        SCOPED_TRACE(loads);
        // A successful pass leaves the tour's preset as the current one; clearing it gives the
        // refusing pass the same starting point.
        mPresets.mCurrentPath.clear();
        auto browser = std::make_unique<LoadingBrowser>(mPresets, loads);
        // Taken before the move, which empties the local pointer. The browser object itself stays
        // where it is, now held by mPresets, so its log can still be read after the build.
        LoadingBrowser& recorder = *browser;
        mPresets.mPresetBrowserController = std::move(browser);
        ASSERT_TRUE(BuildWith("0")) << LastError();
        ASSERT_EQ(Action().GetTutorials().size(), 1u);
        // This description has no overlay to show the step on: the step's action is run alone.
        EXPECT_EQ(Action().ExecuteAction(&Action().GetTutorials()[0].steps[0].action), loads);
        // Exactly one request is expected in both passes: a refused load is neither retried nor
        // skipped, and only the step's result differs.
        EXPECT_EQ(recorder.mRequested, std::vector<std::string>{preset});
    }
}
