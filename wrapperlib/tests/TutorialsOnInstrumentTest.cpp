// Tarsel3's own tours on its real editor, built by the plug-in's builder over a running instrument:
// the list offers them, a tour dims the editor but for its zones, switches pages, plugs its cable
// (the host reads it, one gesture and one undo step) and steps with Next, Prev and Close. The
// welcome and news offers are made once for all instances: the instrument keeps their state in its
// preferences file.

#include "RunningInstrumentSupport.h"

#include "HostWindowSupport.h"

#include "LogTestSupport.h"
#include "ResultListTestSupport.h"
#include "WindowManagerAtoms.h"

#include "EditorViews/MainEditor.h"
#include "Authoring/TutorialEditor/TutoEditorController.h"
#include "Authoring/TutorialEditor/TutoEditorOpening.h"
#include "Authoring/TutorialEditor/TutoEditorWindow.h"
#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "DeclarativeUI/ViewComp.h"
#include "Dialogs/MessagePopup.h"
#include "Params/Preferences.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/Tutorials/TutoFocusComponent.h"
#include "Widgets/Tutorials/TutoListComponent.h"
#include "Widgets/Tutorials/TutorialAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace T = Norvane::JuceNorvaneLib::Widgets::Tutorials;

class TutorialsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
        T::TutorialAction* action = nullptr;
        T::TutoFocusComponent* focus = nullptr;
        T::TutoListComponent* list = nullptr;
    };

    static void Build(BaseController& instrument, Editor& editor, const std::string& description = "Tarsel3_gui.xml")
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / description).string();
        editor.root = std::make_unique<ViewComp>("View");
        editor.root->setSize(1580, 1024);
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(file, "", "", false, nullptr)) << editor.builder->GetLastError();
        editor.action = dynamic_cast<T::TutorialAction*>(editor.builder->GetContext().mActions.at("Tutorial"));
        editor.focus = dynamic_cast<T::TutoFocusComponent*>(editor.builder->FindComponent("Tutorial_Focus"));
        editor.list = dynamic_cast<T::TutoListComponent*>(editor.builder->FindComponent("Tuto_List"));
        ASSERT_NE(editor.action, nullptr);
        ASSERT_NE(editor.focus, nullptr);
        ASSERT_NE(editor.list, nullptr);
    }
    static juce::Colour Pixel(Editor& editor, int x, int y)
    {
        return editor.root->createComponentSnapshot({x, y, 1, 1}).getPixelAt(0, 0);
    }
    // A press and release at the centre of a component as the pointer gives them: through the
    // editor window's peer, to whatever the toolkit finds under that point.
    static void ClickCentre(Editor& editor, juce::Component& shown)
    {
        const juce::Point<int> at = editor.root->getLocalPoint(&shown, shown.getLocalBounds().getCentre());
        juce::Component* target = editor.root->getComponentAt(at);
        ASSERT_NE(target, nullptr) << "nothing under " << at.toString();
        EXPECT_TRUE(target == &shown || shown.isParentOf(target))
            << target->getName() << " is under " << shown.getName();
        juce::ComponentPeer* peer = editor.root->getPeer();
        ASSERT_NE(peer, nullptr);
        using Source = juce::MouseInputSource;
        static std::int64_t time = 1'000'000;
        const auto send = [&](juce::ModifierKeys mods, int later) {
            peer->handleMouseEvent(Source::InputSourceType::mouse, at.toFloat(), mods, Source::defaultPressure,
                                   Source::defaultOrientation, time += later);
        };
        send({}, 1000);
        send(juce::ModifierKeys::leftButtonModifier, 10);
        send({}, 10);
    }
    static void PressKey(Editor& editor, int key)
    {
        juce::ComponentPeer* peer = editor.root->getPeer();
        ASSERT_NE(peer, nullptr);
        peer->handleKeyPress(juce::KeyPress(key));
    }
    // The editor in a window of its own, as a host shows it.
    // UiTest::MakeWindowManagerAtoms() first, before the toolkit connects to the display.
    static void Show(Editor& editor)
    {
        editor.root->addToDesktop(0);
        editor.root->setVisible(true);
    }
    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }

    // The title of the welcome or news offer the editor shows; empty when it shows none.
    static std::string Offer(Editor& editor)
    {
        auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(
            editor.builder->FindComponent("First Start MessagePopup"));
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr || !popup->isVisible())
            return {};
        return popup->GetTitleComponent()->GetText();
    }
    // The offer the next editor opening of the instance makes, that editor closed again.
    static std::string OfferOnOpening(BaseController& instrument, const std::string& description)
    {
        return OnMessageThread([&] {
            Editor editor;
            Build(instrument, editor, description);
            std::string offer = Offer(editor);
            Destroy(editor);
            return offer;
        });
    }

    static std::string PreferencesFile()
    {
        return CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder() + "/plugin.pref.xml";
    }
    static std::string Stored(const std::string& key)
    {
        Norvane::WrapperLib::Preferences preferences;
        preferences.SetFolder(CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder());
        std::string value;
        if (!preferences.Load() || !preferences.GetValue(key, value))
            return "(none)";
        return value;
    }
    // A file of the bundle's resources for one test.
    class ResourceFile
    {
    public:
        ResourceFile(const std::string& relative, const std::string& text)
            : mPath(std::filesystem::path(sBundle->ResourcesFolder()) / relative)
        {
            std::ofstream(mPath, std::ios::trunc) << text;
        }
        ~ResourceFile() { std::filesystem::remove(mPath); }
        ResourceFile(const ResourceFile&) = delete;
        ResourceFile& operator=(const ResourceFile&) = delete;

    private:
        std::filesystem::path mPath;
    };
    // Tarsel3's description with the welcome offer for a first start turned on.
    static std::string WelcomingDescription()
    {
        std::ifstream in(std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml");
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string off = R"(launch-first-time="0")";
        const auto at = text.find(off);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, off.size(), R"(launch-first-time="1")");
        return text;
    }
};

// A first start with the welcome turned on: the first editor opening offers it, and no later one,
// of that instance, of one made before and of one made after.
TEST_F(TutorialsOnInstrumentTest, TheWelcomeIsOfferedOnceForAllInstances)
{
    std::filesystem::remove(PreferencesFile());
    const ResourceFile welcoming("Tarsel3_welcoming_gui.xml", WelcomingDescription());
    BaseController& first = MakeInstance();
    BaseController& before = MakeInstance();
    EXPECT_EQ(OfferOnOpening(first, "Tarsel3_welcoming_gui.xml"), "Welcome");
    EXPECT_EQ(Stored("StartTutoOnLaunch"), "0");
    EXPECT_EQ(Stored("StartNewsTuto"), "3");
    EXPECT_EQ(OfferOnOpening(first, "Tarsel3_welcoming_gui.xml"), "");
    EXPECT_EQ(OfferOnOpening(before, "Tarsel3_welcoming_gui.xml"), "") << "made before the offer, it reads the file";
    // Its own preferences, read before the offer, saved as every close saves them: the offer's
    // state stays in the file.
    EXPECT_TRUE(OnMessageThread([&] { return before.Params().SaveSlotPreferenceParams(0); }));
    EXPECT_EQ(Stored("StartTutoOnLaunch"), "0");
    EXPECT_EQ(Stored("StartNewsTuto"), "3");
    BaseController& after = MakeInstance();
    EXPECT_EQ(OfferOnOpening(after, "Tarsel3_welcoming_gui.xml"), "");
}

// The welcome's "Yes" opens the list of Tarsel3's tours, as the Tours button does, and starts none;
// "No" leaves the list closed.
TEST_F(TutorialsOnInstrumentTest, TheWelcomesYesOpensTheToursList)
{
    const ResourceFile welcoming("Tarsel3_welcoming_gui.xml", WelcomingDescription());
    for (const int answer : {1, 0})
    {
        SCOPED_TRACE(answer == 0 ? "Yes" : "No");
        std::filesystem::remove(PreferencesFile());
        BaseController& instrument = MakeInstance();
        OnMessageThread([&] {
            Editor editor;
            Build(instrument, editor, "Tarsel3_welcoming_gui.xml");
            ASSERT_EQ(Offer(editor), "Welcome");
            SmartComponent* tours = editor.builder->FindComponent("Tours Panel");
            ASSERT_NE(tours, nullptr);
            EXPECT_FALSE(tours->isVisible());
            auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(
                editor.builder->FindComponent("First Start MessagePopup"));
            ASSERT_NE(popup, nullptr);
            auto* button = popup->GetButton(answer);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetText(), answer == 0 ? "Yes" : "No");
            const juce::MouseEvent event = button->MakeSyntheticMouseEvent();
            button->mouseDown(event);
            button->mouseUp(event);
            EXPECT_EQ(tours->isVisible(), answer == 0);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(editor.action->GetCurrentTutoIndex(), -1) << "no tour is started";
            Destroy(editor);
        });
    }
}

// Tarsel3 as shipped offers no welcome; a tour marked as news is offered once after an update, in
// every instance together.
TEST_F(TutorialsOnInstrumentTest, TheNewsTourIsOfferedOnceForAllInstances)
{
    std::filesystem::remove(PreferencesFile());
    BaseController& first = MakeInstance();
    EXPECT_EQ(OfferOnOpening(first, "Tarsel3_gui.xml"), "") << "no welcome and no news tour";
    BaseController& before = MakeInstance();
    {
        const ResourceFile news("gui_xml/tutorials/3_News.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode>
	<category title="New"/>
	<screen cond="next" title="What is new" is-news-tuto="1">
		<body style="body" text="New in this version."/>
	</screen>
</rootnode>
)");
        EXPECT_EQ(OfferOnOpening(first, "Tarsel3_gui.xml"), "Thank You For Updating!");
        EXPECT_EQ(Stored("StartNewsTuto"), "3");
        EXPECT_EQ(OfferOnOpening(first, "Tarsel3_gui.xml"), "");
        EXPECT_EQ(OfferOnOpening(before, "Tarsel3_gui.xml"), "");
        BaseController& after = MakeInstance();
        EXPECT_EQ(OfferOnOpening(after, "Tarsel3_gui.xml"), "");
    }
    EXPECT_EQ(Stored("StartTutoOnLaunch"), "0") << "the welcome stays off";
}

TEST_F(TutorialsOnInstrumentTest, TheFirstPatchTourRunsEndToEndOnTheEditor)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId cable = *instrument.Params().FindParamId(0, "IN_FM1_OSC1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
        const auto items = editor.list->GetItems("Getting Started");
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->GetText(), "First Patch");
        EXPECT_EQ(items[1]->GetText(), "Preset Browser");

        const int tour = editor.action->GetTutoIdFromName("1_First Patch");
        ASSERT_GE(tour, 0);
        // A click on the list item: nothing was edited yet, so the tour starts without asking.
        editor.action->ShouldOverrideCurrentPresetAndLoadTuto(std::string("1_First Patch"));
        ASSERT_EQ(editor.action->GetCurrentTutoIndex(), tour);
        EXPECT_TRUE(editor.focus->isVisible());
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3");
        EXPECT_TRUE(editor.builder->FindComponent("Page_Patch")->isVisible()) << "the step opened the Patch page";
        EXPECT_TRUE(editor.builder->FindComponent("Tutorial_Main")->isVisible());
        // Each point as shown with the overlay and without it: the Patch tab (the step's zone) is
        // clear, the keyboard strip below is dimmed to 155/255.
        const auto shownAndBare = [&](int x, int y) {
            const juce::Colour shown = Pixel(editor, x, y);
            editor.focus->setVisible(false);
            const juce::Colour bare = Pixel(editor, x, y);
            editor.focus->setVisible(true);
            editor.focus->UpdateFocusArea();
            return std::pair{shown, bare};
        };
        const auto [tabShown, tabBare] = shownAndBare(187, 22);
        EXPECT_EQ(tabShown, tabBare);
        const auto [keysShown, keysBare] = shownAndBare(1000, 990);
        EXPECT_NEAR(keysShown.getGreen(), keysBare.getGreen() * 155 / 255, 3);
        EXPECT_NEAR(keysShown.getRed(), keysBare.getRed() * 155 / 255, 3);
        SmartComponent* keyboard = editor.builder->FindComponent("Keyboard");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->GetBackground().GetColour(), juce::Colour(T::TutoFocusComponent::kDimColour))
            << "the on-screen keyboard takes the overlay's dim colour";
        const juce::Colour undimmed = keysBare;
        // The editor as the tour shows it, beside the test program, to look at.
        const juce::File shot = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                    .getSiblingFile("tour-first-patch.png");
        shot.deleteFile();
        juce::FileOutputStream out(shot);
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(
                                          editor.root->createComponentSnapshot(editor.root->getLocalBounds()), out));

        const int transactions = instrument.History().GetUndo().GetCurrentTransactionIndex();
        ASSERT_TRUE(editor.action->ShowStep(1));
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "2/3");
        EXPECT_NEAR(instrument.getParamNormalized(cable), 95.0 / 159.0, 1e-6);
        EXPECT_NEAR(host.Announced(cable).value_or(-1.0), 95.0 / 159.0, 1e-6);
        EXPECT_EQ(instrument.History().GetUndo().GetCurrentTransactionIndex(), transactions + 1) << "the step's edits are one undo step";

        EXPECT_TRUE(editor.list->GetCloseButton()->isVisible());
        ASSERT_TRUE(editor.action->ShowStep(1));
        // The last step's buttons read "Prev | Close": its Next closes the tour, and only it.
        EXPECT_EQ(editor.list->GetNextButton()->GetText(), "Close");
        EXPECT_TRUE(editor.list->GetNextButton()->isVisible());
        EXPECT_FALSE(editor.list->GetCloseButton()->isVisible()) << "a second Close on the last step";
        ASSERT_TRUE(editor.action->ShowStep(0));
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "2/3");
        EXPECT_EQ(editor.list->GetNextButton()->GetText(), "Next");
        EXPECT_TRUE(editor.list->GetCloseButton()->isVisible());
        ASSERT_TRUE(editor.action->CloseTuto());
        EXPECT_FALSE(editor.focus->isVisible());
        EXPECT_EQ(Pixel(editor, 1000, 990), undimmed);
        EXPECT_FALSE(keyboard->GetBackground().HasOwnColour()) << "the keyboard takes its strip's colour again";
        Destroy(editor);
    });
}

// The Tours panel as a pointer meets it: its button opens and closes it, Escape and a click
// elsewhere close it; a click on an entry starts that tour, whose Next, Prev and Close step it and
// end it, the list back.
TEST_F(TutorialsOnInstrumentTest, TheToursPanelAndATourAnswerThePointerAndEscape)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor is a window here: no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        Show(editor);
        SmartComponent* panel = editor.builder->FindComponent("Tours Panel");
        SmartComponent* button = editor.builder->FindComponent("Tours_Button");
        SmartComponent* elsewhere = editor.builder->FindComponent("Tab_Envelopes");
        ASSERT_TRUE(panel != nullptr && button != nullptr && elsewhere != nullptr);
        ASSERT_FALSE(panel->isVisible());
        ClickCentre(editor, *button);
        EXPECT_TRUE(panel->isVisible()) << "the button opens the list";
        ClickCentre(editor, *button);
        EXPECT_FALSE(panel->isVisible()) << "and closes it";
        ClickCentre(editor, *button);
        PressKey(editor, juce::KeyPress::escapeKey);
        EXPECT_FALSE(panel->isVisible()) << "Escape closes it";
        ClickCentre(editor, *button);
        ClickCentre(editor, *elsewhere);
        EXPECT_FALSE(panel->isVisible()) << "a click elsewhere closes it";
        EXPECT_TRUE(editor.builder->FindComponent("Page_Envelopes")->isVisible()) << "and does what it does";

        ClickCentre(editor, *button);
        ASSERT_TRUE(panel->isVisible());
        const auto items = editor.list->GetItems("Getting Started");
        ASSERT_EQ(items.size(), 2u);
        ClickCentre(editor, *items[0]);
        ASSERT_EQ(editor.action->GetCurrentTutoIndex(), editor.action->GetTutoIdFromName("1_First Patch"));
        EXPECT_FALSE(panel->isVisible()) << "the tour takes the list's place";
        EXPECT_TRUE(editor.focus->isVisible());
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3");
        ClickCentre(editor, *editor.list->GetNextButton());
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "2/3");
        ClickCentre(editor, *editor.list->GetPrevButton());
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3");
        ClickCentre(editor, *editor.list->GetCloseButton());
        EXPECT_EQ(editor.action->GetCurrentTutoIndex(), -1);
        EXPECT_FALSE(editor.focus->isVisible());
        EXPECT_TRUE(panel->isVisible()) << "the list is back after the tour";
        PressKey(editor, juce::KeyPress::escapeKey);
        EXPECT_FALSE(panel->isVisible());

        // The tour's second step plugged a cable: the sound is edited now, and the other entry asks
        // before its tour replaces it.
        ClickCentre(editor, *button);
        ClickCentre(editor, *editor.list->GetItems("Getting Started")[1]);
        auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(
            editor.builder->FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible()) << "the question about the edited sound";
        EXPECT_EQ(editor.action->GetCurrentTutoIndex(), -1);
        Destroy(editor);
    });
}

// The Tours list in the plug-in's own view inside a host's window, as a host shows the editor: the
// view is the window's top component and the editor's root a child of it, so a key that nothing
// focused takes reaches the view, not the root. Escape closes the list whenever it shows: right
// after a tour's Close brings it back, and after the window system gave the window its focus again.
TEST_F(TutorialsOnInstrumentTest, TheToursPanelClosesOnEscapeInAHostsWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor is a window here: no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instrument = MakeInstance();
    TestSupport::HostWindow window = TestSupport::MakeHostWindow();
    Steinberg::IPtr<Steinberg::IPlugView> view =
        Steinberg::owned(instrument.createView(Steinberg::Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, "X11EmbedWindowID"), Steinberg::kResultTrue);
    OnMessageThread([&] {
        UIBuilder* builder = instrument.Editor().GetUIBuilder();
        ASSERT_NE(builder, nullptr);
        juce::Component* root = instrument.Editor().GetRootView();
        ASSERT_NE(root, nullptr);
        juce::ComponentPeer* peer = root->getPeer();
        ASSERT_NE(peer, nullptr);
        ASSERT_NE(&peer->getComponent(), root) << "the root is inside the view";
        SmartComponent* panel = builder->FindComponent("Tours Panel");
        SmartComponent* button = builder->FindComponent("Tours_Button");
        auto* list = dynamic_cast<T::TutoListComponent*>(builder->FindComponent("Tuto_List"));
        ASSERT_TRUE(panel != nullptr && button != nullptr && list != nullptr);
        // A press and release at a component's centre, through the window, as the pointer gives them.
        const auto click = [&](juce::Component& c) {
            const juce::Point<float> at =
                peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
            using Source = juce::MouseInputSource;
            static std::int64_t time = 5'000'000;
            for (const auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                    juce::ModifierKeys()})
                peer->handleMouseEvent(Source::InputSourceType::mouse, at, mods, Source::defaultPressure,
                                       Source::defaultOrientation, time += 20);
        };
        const auto escape = [&] { peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); };

        click(*button);
        ASSERT_TRUE(panel->isVisible());
        const auto items = list->GetItems("Getting Started");
        ASSERT_FALSE(items.empty());
        click(*items[0]);
        // An opening sound the view loaded is asked about first: Ok starts the tour.
        if (auto* question = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup*>(
                builder->FindComponent("MessagePopup"));
            question != nullptr && question->isVisible())
            click(*question->GetButton(0));
        ASSERT_NE(list->GetCloseButton(), nullptr);
        ASSERT_TRUE(list->GetCloseButton()->isShowing()) << "the tour runs";
        click(*list->GetCloseButton());
        ASSERT_TRUE(panel->isVisible()) << "the tour's Close brings the list back";
        escape();
        EXPECT_FALSE(panel->isVisible()) << "Escape right after the tour";

        // The window loses the focus and gets it back from the window system.
        peer->handleFocusLoss();
        peer->handleFocusGain();
        click(*button);
        ASSERT_TRUE(panel->isVisible());
        escape();
        EXPECT_FALSE(panel->isVisible()) << "Escape after the window got the focus back";
        click(*button);
        ASSERT_TRUE(panel->isVisible());
        peer->handleFocusLoss();
        peer->handleFocusGain();
        escape();
        EXPECT_FALSE(panel->isVisible()) << "Escape with the list open while the window got the focus back";
    });
    EXPECT_EQ(view->removed(), Steinberg::kResultTrue);
    view = nullptr;
    TestSupport::DropHostWindow(window);
}

TEST_F(TutorialsOnInstrumentTest, TheSettingsMenusTutorialsOpenTheListOfTours)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        using Toolbar = Norvane::JuceNorvaneLib::Browser::Views::BrowserToolbarPreset;
        auto* toolbar = dynamic_cast<Toolbar*>(editor.builder->FindComponent("ToolbarPreset"));
        ASSERT_NE(toolbar, nullptr);
        juce::Component* panel = editor.builder->FindComponent("Tours Panel");
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(panel->isVisible());
        bool offered = false;
        for (const auto& entry : toolbar->SettingsEntries())
            offered = offered || (entry.mId == Toolbar::kTutorials && entry.mText == "Tutorials");
        EXPECT_TRUE(offered);
        toolbar->ChooseSetting(Toolbar::kTutorials);
        EXPECT_TRUE(panel->isVisible());
        Destroy(editor);
    });
}

// A tour whose second step loads a preset that went away after the list was read: the tour stops
// at that step with the load's message, the step's values are not applied, and the sound is still
// the one played before the tour (a preset of the user's, loaded from its file).
TEST_F(TutorialsOnInstrumentTest, AStepWhosePresetIsMissingStopsTheTourOnTheSoundBeforeIt)
{
    namespace fs = std::filesystem;
    BaseController& instrument = MakeInstance();
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId resonance = *instrument.Params().FindParamId(0, "RES_FILTRE1");
    const fs::path folder = fs::path(Norvane::JuceNorvaneLib::GetPresetsRootFolder()) / "TourTest";
    fs::create_directories(folder);
    Norvane::JuceNorvaneLib::PresetData sound = Held(instrument);
    sound.mId.mName = "Before The Tour";
    sound.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    sound.mParamValues["VOLUME_VCA1"] = 0.42f;
    sound.mParamValues["RES_FILTRE1"] = 0.17f;
    const fs::path before = folder / "Before The Tour";
    const fs::path vanishing = folder / "Vanishing";
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(before.string(), sound));
    sound.mId.mName = "Vanishing";
    sound.mParamValues["VOLUME_VCA1"] = 0.9f;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::WritePresetFile(vanishing.string(), sound));
    const ResourceFile tour("gui_xml/tutorials/9_Vanishing Preset.xml",
                            "<rootnode><category title=\"Tests\"/><screen cond=\"next\" title=\"First\"/>"
                            "<set><multiple_params param=\"RES_FILTRE1\" title=\"Set:0.8\"/></set>"
                            "<screen cond=\"next\" title=\"Second\" preset=\"" + vanishing.string() +
                                "\"/><screen cond=\"next\" title=\"Third\"/></rootnode>");
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture logging({{"gui", CLog::Error}}, &log);
    Editor editor;
    OnMessageThread([&] {
        ASSERT_TRUE(ManagerOf(instrument).GetPresetBrowserController().LoadPresetFromPath(0, 0, before.string(), 0, true));
        Build(instrument, editor);
        const int index = editor.action->GetTutoIdFromName("9_Vanishing Preset");
        ASSERT_GE(index, 0) << "the preset is there when the list is read";
        fs::remove(vanishing);

        ASSERT_TRUE(editor.action->LoadTuto(index));
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3");
        EXPECT_FALSE(editor.action->ShowStep(1)) << "the step whose preset does not load fails";
        EXPECT_EQ(editor.action->GetStepIndex(), 1) << "the tour stops at that step";
        EXPECT_EQ(editor.list->GetStepCounter()->GetText(), "1/3") << "the previous step stays shown";
        EXPECT_EQ(ManagerOf(instrument).mCurrentPreset.mId.mName, "Before The Tour");
        EXPECT_NEAR(instrument.getParamNormalized(level), 0.42, 1e-6);
        EXPECT_NEAR(instrument.getParamNormalized(resonance), 0.17, 1e-6) << "the failed step's values are not applied";
        editor.action->CloseTuto();
        Destroy(editor);
    });
    std::lock_guard lock(log.mutex);
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [&](const std::string& line) {
                               return line.find("Tutorials - [ExecuteAction] Couldn't load preset " + vanishing.string()) !=
                                      std::string::npos;
                           }),
              log.lines.end());
    fs::remove_all(folder);
}

// Tarsel3's editor holds the tour editor's zone picker: opened in the in-house tour-editing mode, the
// tour editor lets its author draw a step's zones over the running instrument's editor.
TEST_F(TutorialsOnInstrumentTest, TheTourEditorDrawsAStepsZonesOnTheEditor)
{
    namespace fs = std::filesystem;
    namespace TE = Norvane::JuceNorvaneLib::TutoEditor;
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "the tour editor is a window: no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instrument = MakeInstance();
    const fs::path marker = fs::path(Norvane::Resources::GetInstance().GetProgramDataFolder()) / "Norvane" /
                            "tutoeditormode.txt";
    fs::create_directories(marker.parent_path());
    std::ofstream(marker) << "1";
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* picker = dynamic_cast<TE::TutoZoneSelection*>(editor.builder->FindComponent("Tutorial_ZoneSelection"));
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isVisible()) << "hidden until the tour editor asks for zones";
        TE::TutoEditorWindow* window = TE::OpenTutoEditorOver(*editor.builder, &ManagerOf(instrument), *editor.root);
        ASSERT_NE(window, nullptr);
        TE::TutoEditorController& controller = window->GetController();
        ASSERT_EQ(controller.GetZoneSelection(), picker);
        ASSERT_TRUE(controller.LoadTutoFromName("1_First Patch"));
        ASSERT_FALSE(controller.GetSteps().empty());
        controller.SelectStep(controller.GetSteps().front().id);
        const std::size_t zones = controller.GetCurrentStep()->zones.size();
        controller.SetSelectionMode(TE::TutoEditorController::kEditZones);
        EXPECT_TRUE(picker->isVisible());
        const auto mouse = [&](juce::Point<int> at, juce::Point<int> pressedAt) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                    juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, picker, picker,
                                    juce::Time(), pressedAt.toFloat(), juce::Time(), 1, false);
        };
        // A zone drawn over the keyboard strip, far from the step's own zone.
        picker->mouseDown(mouse({600, 930}, {600, 930}));
        picker->mouseDrag(mouse({700, 990}, {600, 930}));
        picker->mouseUp(mouse({700, 990}, {600, 930}));
        controller.KeepPickerZones();
        ASSERT_EQ(controller.GetCurrentStep()->zones.size(), zones + 1);
        EXPECT_EQ(picker->GetZones().back().scaledBounds, juce::Rectangle<int>(600, 930, 100, 60));
        controller.SetSelectionMode(TE::TutoEditorController::kSelectNone);
        EXPECT_FALSE(picker->isVisible());
        editor.builder->CloseTutoEditorWindow(window);
        Destroy(editor);
    });
    fs::remove(marker);
}

} // namespace
