#include "UIBuilderTestSupport.h"
#include "Debug/DebugWindow.h"

#include "DeclarativeUI/BaseView.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/ButtonBase.h"
#include "ui/MessagePopupSnippet.h"
#include "DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace juce {
// The system queue's one-message pump of the Linux message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::Debug::DebugWindowOf;
namespace fs = std::filesystem;

class RootViewTest : public BuilderFixture
{
protected:
    // The editor view with a rebuild that counts, as the editor's own view rebuilds its tree.
    class CountingView : public BaseView
    {
    public:
        using BaseView::BaseView;
        void RebuildGUI() override { ++mRebuilds; }
        int mRebuilds = 0;
    };

    // Runs the message loop until the view has rebuilt (or a generous limit passes).
    static bool WaitForRebuild(const CountingView& view, int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (view.mRebuilds < count && std::chrono::steady_clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue(true);
        return view.mRebuilds == count;
    }
};

TEST_F(RootViewTest, FailedBuildShowsTheAlertAndTheErrorScreen)
{
    EXPECT_FALSE(Build(Description("<Knob title=\"k\"/>")));
    std::vector<std::string> alerts;
    mRoot->SetAlertPresenter([&](const ViewComp::AlertRequest& request) { alerts.push_back(request.title); });
    std::string opened;
    mRoot->SetUrlLauncher([&](const std::string& url) { opened = url; });
    // The address is read when the choice is made, from the builder's preset manager.
    std::vector<Norvane::JuceNorvaneLib::IPresetManager*> asked;
    std::optional<std::string> address;
    mRoot->SetReinstallAddress([&](Norvane::JuceNorvaneLib::IPresetManager* presets) {
        asked.push_back(presets);
        return address;
    });
    ViewComp::AlertRequest shown;
    mRoot->SetAlertPresenter([&](const ViewComp::AlertRequest& request) {
        alerts.push_back(request.title);
        shown = request;
    });

    CountingView view(mBuilder.get(), mRoot.get(), true);
    view.setSize(400, 400);
    mRoot->SetBaseView(&view);
    EXPECT_FALSE(view.mGuiUsable);
    ASSERT_EQ(alerts, std::vector<std::string>{"Error while loading the plugin interface"});
    shown.onClose(0);
    EXPECT_TRUE(asked.empty()) << "Cancel reads no address";
    shown.onClose(1);
    EXPECT_EQ(opened, "") << "a product without an address opens nothing";
    address = "https://example.invalid/reinstall";
    shown.onClose(1);
    EXPECT_EQ(opened, "https://example.invalid/reinstall");
    EXPECT_EQ(asked, (std::vector<Norvane::JuceNorvaneLib::IPresetManager*>(2, mBuilder->GetPresetManager())));

    // The error screen: a dimmed view with an opaque box in its middle.
    mRoot->setVisible(false);
    const auto image = UiTest::RenderSnapshot(view);
    EXPECT_TRUE(UiTest::PixelIs(image, 5, 5, juce::Colour(0x80000000)));
    EXPECT_TRUE(UiTest::PixelIs(image, 110, 390 / 2, juce::Colour(0xFF000000)));
    mRoot->SetBaseView(nullptr);
}

// A tree that holds the shared message popup shows a failed build's error there and stays usable:
// no alert, no error screen; the popup's Reinstall opens the product's address and closes it.
TEST_F(RootViewTest, AFailedBuildWithTheSharedPopupShowsItsErrorInThePopup)
{
    using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
    EXPECT_FALSE(Build(Description(UiTest::kMessagePopupDescription + "<Knob title=\"k\"/>")));
    bool alerted = false;
    mRoot->SetAlertPresenter([&](const ViewComp::AlertRequest&) { alerted = true; });
    std::string opened;
    mRoot->SetUrlLauncher([&](const std::string& url) { opened = url; });
    mRoot->SetReinstallAddress([](Norvane::JuceNorvaneLib::IPresetManager*) {
        return std::optional<std::string>("https://example.invalid/reinstall");
    });
    auto* popup = dynamic_cast<MessagePopup*>(Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);

    CountingView view(mBuilder.get(), mRoot.get(), true);
    view.setSize(400, 400);
    mRoot->SetBaseView(&view);
    EXPECT_TRUE(view.mGuiUsable);
    EXPECT_FALSE(alerted);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Error on GUI loading: " + mBuilder->GetLastError());
    ASSERT_NE(popup->GetButton(0), nullptr);
    ASSERT_NE(popup->GetButton(1), nullptr);
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Reinstall");
    EXPECT_TRUE(popup->GetButton(1)->isVisible());
    popup->onSmartComponentClicked(popup->GetButton(1), popup->MakeSyntheticMouseEvent());
    EXPECT_EQ(opened, "https://example.invalid/reinstall");
    EXPECT_FALSE(popup->isVisible());
    mRoot->SetBaseView(nullptr);
}

// The popup showing a loading error was laid out when the view was placed; once the editor has its
// window (InitRenderContext) its parts are laid out again. A rebuilt tree leaves no popup behind.
TEST_F(RootViewTest, TheLoadingErrorsPopupIsLaidOutAgainWhenTheEditorGetsItsWindow)
{
    using Norvane::JuceNorvaneLib::Dialogs::MessagePopup;
    EXPECT_FALSE(Build(Description(UiTest::kMessagePopupDescription + "<Knob title=\"k\"/>")));
    auto* popup = dynamic_cast<MessagePopup*>(Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    CountingView view(mBuilder.get(), mRoot.get(), true);
    view.setSize(400, 400);
    mRoot->SetBaseView(&view);
    ASSERT_TRUE(popup->isVisible());
    SmartComponent* message = popup->GetMessageComponent();
    ASSERT_NE(message, nullptr);
    const juce::Rectangle<int> laidOut = message->getBounds();
    ASSERT_FALSE(laidOut.isEmpty());

    message->setBounds(0, 0, 1, 1);
    mRoot->InitRenderContext();
    EXPECT_EQ(message->getBounds(), laidOut);

    mRoot->DeleteAllChildren();
    mRoot->InitRenderContext();
    mRoot->SetBaseView(nullptr);
}

TEST_F(RootViewTest, GoodBuildMakesTheViewUsableWithoutAlert)
{
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>")));
    bool alerted = false;
    mRoot->SetAlertPresenter([&](const ViewComp::AlertRequest&) { alerted = true; });
    CountingView view(mBuilder.get(), mRoot.get(), false);
    mRoot->SetBaseView(&view);
    EXPECT_TRUE(view.mGuiUsable);
    EXPECT_FALSE(alerted);
    EXPECT_EQ(mRoot->getParentComponent(), &view);
    EXPECT_EQ(mBuilder->GetBaseView(), &view);
    mRoot->SetBaseView(nullptr);
}

TEST_F(RootViewTest, OpenGLRenderingSlotAndFrameRate)
{
    SignalInfo info;
    ASSERT_TRUE(mRoot->GetSlot("SetOpenGLRendering", info));
    auto slot = boost::any_cast<std::function<void(int)>>(info.mValue);
    slot(1);
    EXPECT_FALSE(mRoot->IsOpenGLRenderingEnabled());
    slot(0);
    EXPECT_TRUE(mRoot->IsOpenGLRenderingEnabled());
    mRoot->SetFrameRate(0);
    EXPECT_EQ(mRoot->GetFrameRate(), 0);
    // Without an accelerated layer the view draws in software and never waits for a frame.
    CountingView view(nullptr, mRoot.get(), true);
    mRoot->SetBaseView(&view);
    mRoot->InitRenderContext();
    EXPECT_TRUE(view.IsAwaitingFirstFrame());
    mRoot->SetFrameRendered(true);
    EXPECT_FALSE(view.IsAwaitingFirstFrame());
    mRoot->SetBaseView(nullptr);
}

// A background widget of the accelerated layer belongs to the tree: taking the tree down (as a
// rebuild does) forgets it, and a description without one leaves none.
TEST_F(RootViewTest, TheBackgroundWidgetGoesWithTheTree)
{
    struct Background : SmartComponent, Norvane::JuceNorvaneLib::IOpenGLBackground
    {
        using SmartComponent::SmartComponent;
        void RenderBackground() override {}
    };
    auto background = std::make_unique<Background>("bg");
    mRoot->mOpenGLBackground = background.get();
    mRoot->addAndMakeVisible(*background);
    mRoot->AddChild(std::move(background));
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mRoot->mOpenGLBackground, nullptr);

    Background stale("stale");
    mRoot->mOpenGLBackground = &stale;
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>")));
    EXPECT_EQ(mRoot->mOpenGLBackground, nullptr);
}

TEST_F(RootViewTest, RebuildRequestsAnnounceAndEndInOneRebuild)
{
    CountingView view(nullptr, mRoot.get(), true);
    int announced = 0;
    auto listener = std::make_unique<SignalSlotOwner>();
    listener->CreateSlot<void()>("Count", [&] { ++announced; });
    ASSERT_TRUE(SignalConnector(*mRoot, *listener).Connect("GuiWillRebuild", "Count"));
    view.RequestRebuild();
    view.RequestRebuild();
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(view.IsRebuildPending());
    EXPECT_TRUE(WaitForRebuild(view, 1));
    EXPECT_FALSE(view.IsRebuildPending());
}

// An open debug window survives a rebuild where it was; without one the view leaves the focus alone.
TEST_F(RootViewTest, AnOpenDebugWindowIsReopenedWhereItWasAfterARebuild)
{
    ASSERT_TRUE(Build(Description("<label title=\"a\"/>"))) << mBuilder->GetLastError();
    CountingView view(mBuilder.get(), mRoot.get(), true);
    mBuilder->OpenDebugWindow(false);
    Norvane::JuceNorvaneLib::Debug::DebugWindow* before = DebugWindowOf(*mBuilder);
    ASSERT_NE(before, nullptr);
    before->setBounds(300, 200, 400, 500);

    view.RequestRebuild();
    ASSERT_TRUE(WaitForRebuild(view, 1));
    Norvane::JuceNorvaneLib::Debug::DebugWindow* after = DebugWindowOf(*mBuilder);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getBounds(), juce::Rectangle<int>(300, 200, 400, 500));
    EXPECT_EQ(mBuilder->GetDebugListener(), &after->GetListener());

    mBuilder->ToggleDebugWindow(false);
    view.RequestRebuild();
    ASSERT_TRUE(WaitForRebuild(view, 2));
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr) << "a closed window stays closed";
}

// The list of files copied before a rebuild: how its lines read, and which copies are refused.
TEST_F(RootViewTest, XmlFilesListReadsLinesAndCopiesOnlyIntoTheResources)
{
    const std::string source = mFolder.Write("work/gui.xml", "<new/>");
    const std::string installed = mFolder.Write("gui_xml/gui.xml", "<old/>");
    const std::string outside = (mFolder.Path().parent_path() / "outside-resources.xml").string();
    const std::string missing = (mFolder.Path() / "work/absent.xml").string();
    const std::string kept = mFolder.Write("gui_xml/kept.xml", "<kept/>");
    mFolder.Write("tmp/xml_files.txt", "no separator\n\n" + source + ";" + installed + "\n" + source + ";" + installed
                                           + "\n" + source + ";" + outside + "\n" + missing + ";" + kept
                                           + "\n;a;b\n");
    CountingView view(nullptr, mRoot.get(), true);
    const auto& files = view.GetXmlFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at(source), (std::set<std::string>{installed, outside}));
    EXPECT_EQ(files.at(""), std::set<std::string>{"a;b"});

    view.RecopyXmlFiles();
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(installed), "<new/>");
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(read(kept), "<kept/>") << "a missing source leaves the installed file alone";
}

} // namespace
