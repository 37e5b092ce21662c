// The editor view of a running instrument as a host drives it: made by createView, attached to a
// window of the host's, driven by the host's run loop, closed and opened again, and left behind by
// an instrument that terminates while the host still holds the view. Needs a display (xvfb-run).

#include "HostWindowSupport.h"
#include "LogTestSupport.h"
#include "Macros/MacroHosting.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Remote/ConsoleHosting.h"
#include "Remote/IConsoleHost.h"
#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "EditorViews/EditorViews.h"
#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "HostValues/IControllerCore.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiOut/OutputHWManager.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSInterfaces.h"
#include "Params/ParamIdLookup.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/TagsController.h"
#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/SignalInfo.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "LookAndFeel/SharedImages.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "EditorHost/RetainedFrameCache.h"
#include "Startup/StartupTiming.h"
#include "Resources.h"
#include "stlutils/PlatformFolders.h"
#include "PerformanceManagerImpl.h"
#include "NorvaneProcessor/HostApplication.h"
#include "Widgets/Combobox.h"
#include "Widgets/ListsMeters/Tooltip.h"

#include "WindowManagerAtoms.h"
// Names the X11 header takes as macros and the toolkit as its own.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Bool

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

#include <boost/any.hpp>
#include <boost/signals2.hpp>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <functional>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Steinberg;
using TestSupport::DropHostWindow;
using TestSupport::HostWindow;
using TestSupport::MakeHostWindow;

constexpr const char* kX11 = "X11EmbedWindowID";

// A host's plug frame that also offers its run loop: the descriptors the plug-in registers are
// served on the thread that runs the loop, which then is the toolkit's message thread.
class RunLoopHost final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        mResizes.push_back(*newSize);
        return view->onSize(newSize);
    }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        mHandlers.push_back({handler, fd});
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::erase_if(mHandlers, [handler](const Handler& h) { return h.handler == handler; });
        return kResultTrue;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultTrue; }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler*) override { return kResultTrue; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
        QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
        QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Serves the descriptors on this thread until done, for at most `turns` waits of the loop.
    bool RunUntil(const std::function<bool()>& done, int turns)
    {
        for (int turn = 0; turn < turns; ++turn)
        {
            if (done())
                return true;
            std::vector<pollfd> fds;
            for (const Handler& h : mHandlers)
                fds.push_back({h.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            const std::vector<Handler> handlers = mHandlers;
            for (std::size_t i = 0; i < fds.size() && i < handlers.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                    handlers[i].handler->onFDIsSet(handlers[i].fd);
        }
        return done();
    }

    std::size_t HandlerCount() const { return mHandlers.size(); }
    const std::vector<ViewRect>& Resizes() const { return mResizes; }

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    std::vector<Handler> mHandlers;
    std::vector<ViewRect> mResizes;
};

// An NKS host's interface: it takes every message and answers nothing else.
class NksHost final : public nks::INKSHost
{
public:
    TPtrInt PLUGIN_API vendorSpecific(int32, TPtrInt, void*, float) override { return 1; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The size the GUI description declares for its design resolution (its last one).
std::pair<int, int> DeclaredSize(const std::string& guiFile)
{
    std::ifstream in(guiFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::regex resolution(R"re(<resolution name="[^"]*" w="(\d+)" h="(\d+)")re");
    std::pair<int, int> last{0, 0};
    for (auto it = std::sregex_iterator(s.begin(), s.end(), resolution); it != std::sregex_iterator(); ++it)
        last = {std::stoi((*it)[1]), std::stoi((*it)[2])};
    return last;
}

class EditorViewTest : public RunningInstrumentTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        UiTest::MakeWindowManagerAtoms();
    }

    static std::string GuiFile() { return sBundle->ResourcesFolder() + "/Tarsel3_gui.xml"; }

    // The shipped editor open in a host window over a browser of two user presets (rows Flint,
    // then Oak), its first page in front.
    struct BrowsingEditor
    {
        TestSupport::TempFolder folder;
        Norvane::WrapperLib::StatePresetBrowserController* browser = nullptr;
        HostWindow window;
        IPtr<IPlugView> view;
        JucedBaseView* editor = nullptr;
        ~BrowsingEditor()
        {
            if (view != nullptr)
                view->removed();
            view = nullptr;
            DropHostWindow(window);
        }
    };
    static void OpenBrowsingEditor(BaseController& instrument, BrowsingEditor& opened)
    {
        opened.browser =
            AddUserBrowser(instrument, opened.folder.MakeFolder("Presets"), {{"Oak", "Pad"}, {"Flint", "Bass"}}, {});
        opened.window = MakeHostWindow();
        opened.view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(opened.view, nullptr);
        ASSERT_EQ(opened.view->attached(opened.window.mHandle, kX11), kResultTrue);
        opened.editor = dynamic_cast<JucedBaseView*>(opened.view.get());
        ASSERT_NE(opened.editor, nullptr);
    }
    // A new editor of the instrument attached to the host's window; null (after the failure) when
    // the instrument makes none or the view refuses the window.
    static IPtr<IPlugView> OpenEditorIn(BaseController& instrument, const HostWindow& window)
    {
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        EXPECT_NE(view, nullptr);
        if (view == nullptr || view->attached(window.mHandle, kX11) != kResultTrue)
        {
            ADD_FAILURE() << "the editor was not attached";
            return nullptr;
        }
        return view;
    }
    static void CloseEditor(IPtr<IPlugView>& view)
    {
        EXPECT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    static void ShowFirstPage(JucedBaseView& editor)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo first;
        ASSERT_TRUE(editor.GetBuilder()->GetContext().GetSlots("Pages")->GetSlot("SetActivePage_0", first));
        boost::any_cast<std::function<void()>>(first.mValue)();
    }
    // Runs a slot of the instrument's root view, as a description's connection would.
    static void CallRootSlot(BaseController& instrument, const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo slot;
        ASSERT_TRUE(instrument.Editor().GetRootView()->GetSlot(name, slot)) << name;
        boost::any_cast<std::function<void()>>(slot.mValue)();
    }
};

TEST_F(EditorViewTest, AHostRunLoopDrivesTheEditorsTimersOnTheHostsThread)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kX11), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);

    RunLoopHost host;
    // From setFrame on, this thread serves the toolkit.
    ASSERT_EQ(view->setFrame(&host), kResultTrue);
    EXPECT_GT(host.HandlerCount(), 0u);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    const auto [width, height] = DeclaredSize(GuiFile());
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), width);
    EXPECT_EQ(size.getHeight(), height);
    ViewRect asked(10, 20, 30, 40);
    ASSERT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
    EXPECT_EQ(std::make_tuple(asked.left, asked.top, asked.right, asked.bottom),
              std::make_tuple(10, 20, 10 + width, 20 + height));
    EXPECT_EQ(view->canResize(), kResultFalse);

    // The view hears the host's window (its descriptor served by this loop too) and asks once after
    // the attach, then once after each move of the host's window it heard; where it cannot hear, it
    // polls.
    const int before = editor->GetPollCount();
    EXPECT_TRUE(host.RunUntil([&] { return editor->GetPollCount() >= before + 1; }, 600));
    for (int move = 1; move <= 2 && editor->IsHearingHostWindow(); ++move)
    {
        const int asked = editor->GetPollCount();
        window.mWindow->setTopLeftPosition(10 * move, 10 * move);
        EXPECT_TRUE(host.RunUntil([&] { return editor->GetPollCount() > asked; }, 600)) << "move " << move;
    }
    if (!editor->IsHearingHostWindow())
    {
        EXPECT_TRUE(host.RunUntil([&] { return editor->GetPollCount() >= before + 3; }, 600));
    }
    EXPECT_EQ(editor->GetLastPollThread(), std::this_thread::get_id());
    EXPECT_TRUE(editor->IsEditorVisible());
    EXPECT_TRUE(instrument.Editor().IsVisible());

    EXPECT_EQ(view->removed(), kResultTrue);
    EXPECT_EQ(view->setFrame(nullptr), kResultTrue);
    // The toolkit is served by the plug-in's own thread again.
    const int after = editor->GetPollCount();
    view = nullptr;
    EXPECT_GE(after, before + 3);
    DropHostWindow(window);
}

// A host that asks whether the instrument has an editor makes a view and lets go of it at once:
// nothing is built for that. The interface is built when the host first asks the view something
// that needs it, and every later view is given that same interface.
TEST_F(EditorViewTest, AViewTheHostOnlyAsksForBuildsNothingUntilItIsUsed)
{
    BaseController& instrument = MakeInstance();
    for (int question = 0; question < 3; ++question)
    {
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isPlatformTypeSupported(kX11), kResultTrue);
        view = nullptr;
    }
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Editor().GetRootView() == nullptr && instrument.Editor().GetBuilder() == nullptr; }))
        << "a view nobody used built the interface";

    // Each of the host's first calls builds the interface for a fresh instance.
    using FirstCall = std::function<tresult(IPlugView&, ViewRect&)>;
    const std::pair<const char*, FirstCall> firstCalls[] = {
        {"getSize", [](IPlugView& v, ViewRect& r) { return v.getSize(&r); }},
        {"checkSizeConstraint", [](IPlugView& v, ViewRect& r) { return v.checkSizeConstraint(&r); }},
    };
    for (const auto& [name, call] : firstCalls)
    {
        SCOPED_TRACE(name);
        BaseController& fresh = MakeInstance();
        IPtr<IPlugView> view = owned(fresh.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ViewRect size;
        EXPECT_EQ(call(*view, size), kResultTrue);
        EXPECT_GT(size.getWidth(), 400);
        const auto [root, builder] = OnMessageThread([&] { return std::make_pair(fresh.Editor().GetRootView(), fresh.Editor().GetBuilder()); });
        ASSERT_NE(root, nullptr);
        ASSERT_NE(builder, nullptr);
        view = nullptr;
        // The next view (a reopening) takes the kept interface, also when only asked.
        view = owned(fresh.createView(Vst::ViewType::kEditor));
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(OnMessageThread([&] { return std::make_pair(fresh.Editor().GetRootView(), fresh.Editor().GetBuilder()); }),
                  std::make_pair(root, builder));
        view = nullptr;
    }
}

// The calls waiting for an editor run when an opened editor first shows the interface, in the
// order they came and each once; a view the host only asks about runs none, and a call queued
// while the editor is closed waits for the next opening.
TEST_F(EditorViewTest, CallsThatWaitForAnEditorRunAtItsOpeningInOrderAndEachOnce)
{
    BaseController& instrument = MakeInstance();
    std::string ran;
    const auto post = [&](char c) {
        OnMessageThread([&] { instrument.Views().PostDeferredAction([&ran, c] { ran += c; }); });
    };
    const auto queued = [&] { return OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); }); };
    post('a');
    post('b');
    const std::size_t waiting = queued();
    ASSERT_GE(waiting, 2u);

    IPtr<IPlugView> asked = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(asked, nullptr);
    asked = nullptr;
    EXPECT_TRUE(OnMessageThread([&] { return ran.empty(); })) << "a view nobody used ran the calls";
    EXPECT_EQ(queued(), waiting);

    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OnMessageThread([&] { return ran; }), "ab");
    EXPECT_EQ(queued(), 0u);
    CloseEditor(view);

    post('c');
    view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OnMessageThread([&] { return ran; }), "abc") << "a call ran twice or the new one did not run";
    EXPECT_EQ(queued(), 0u);
    CloseEditor(view);
    DropHostWindow(window);
}

TEST_F(EditorViewTest, ReopeningKeepsTheInterfaceAndEveryOpeningFollowsTheRootsSize)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    JucedViewComp* root = nullptr;
    JucedUIBuilder* builder = nullptr;
    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE(opening);
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        // One editor at a time.
        EXPECT_EQ(instrument.createView(Vst::ViewType::kEditor), nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        OnMessageThread([&] {
            if (opening == 0)
            {
                root = instrument.Editor().GetRootView();
                builder = instrument.Editor().GetBuilder();
                EXPECT_EQ(builder->GetLastError(), "");
                EXPECT_NE(builder->FindComponent("Ctl_FREQ_FILTRE1"), nullptr);
            }
            EXPECT_EQ(instrument.Editor().GetRootView(), root);
            EXPECT_EQ(instrument.Editor().GetBuilder(), builder);
            EXPECT_EQ(root->GetBaseView(), instrument.HostView().GetOpenView());
            EXPECT_TRUE(root->IsSizePolling());
            EXPECT_EQ(instrument.HostView().GetOpenView()->getBounds(), root->getLocalBounds());
        });
        EXPECT_EQ(view->removed(), kResultTrue);
        view = nullptr;
        OnMessageThread([&] {
            EXPECT_EQ(instrument.HostView().GetOpenView(), nullptr);
            EXPECT_EQ(root->GetBaseView(), nullptr);
            EXPECT_FALSE(root->IsSizePolling());
        });
    }
    // Only the editor's view and type are refused.
    EXPECT_EQ(instrument.createView("other"), nullptr);
    EXPECT_EQ(instrument.createView(nullptr), nullptr);
    DropHostWindow(window);
}

// The decoded pictures are the process's: they stay while any instance shows its editor, go when
// the last editor closes (the registry's and the shared store's that no kept widget holds; the
// toolkit's polling cache holds none), and a reopened editor decodes what it draws again, drawing
// what it drew before.
TEST_F(EditorViewTest, TheLastEditorClosedLetsTheDecodedPicturesGoAndAReopenDrawsTheSamePixels)
{
    using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
    namespace SharedImages = Norvane::JuceNorvaneLib::LookAndFeel::SharedImages;
    BaseController& first = MakeInstance();
    BaseController& second = MakeInstance();
    HostWindow firstWindow = MakeHostWindow();
    HostWindow secondWindow = MakeHostWindow();
    // A picture decoded through the registry, as a widget's first paint decodes one.
    const juce::File picture = juce::File::createTempFile(".png");
    {
        juce::Image image(juce::Image::ARGB, 3, 2, true);
        juce::FileOutputStream out(picture);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const std::string path = picture.getFullPathName().toStdString();
    const auto cached = [] {
        return OnMessageThread([] { return CSingleton<NorvaneImageManager>::GetInstance().GetCachedImageCount(); });
    };
    const auto decoded = [&] {
        return OnMessageThread([&] { return SharedImages::Find(picture.hashCode64()).isValid(); });
    };
    // The toolkit's own cache polls every two seconds while it holds a picture: a closed editor's kept widgets
    // would keep that timer ticking.
    const auto inToolkitCache = [&] {
        return OnMessageThread([&] { return juce::ImageCache::getFromHashCode(picture.hashCode64()).isValid(); });
    };
    // The host lets a view go on its message thread.
    const auto close = [](IPtr<IPlugView>& view) {
        EXPECT_EQ(view->removed(), kResultTrue);
        OnMessageThread([&] { view = nullptr; });
    };
    const auto snapshot = [](BaseController& instrument) {
        return OnMessageThread([&] {
            JucedBaseView* open = instrument.HostView().GetOpenView();
            return open != nullptr ? open->createComponentSnapshot(open->getLocalBounds()) : juce::Image();
        });
    };

    IPtr<IPlugView> firstView = OpenEditorIn(first, firstWindow);
    IPtr<IPlugView> secondView = OpenEditorIn(second, secondWindow);
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    OnMessageThread([&] { CSingleton<NorvaneImageManager>::GetInstance().ReloadImage(path); });
    const juce::Image before = snapshot(first);
    ASSERT_TRUE(before.isValid());
    const std::size_t shown = cached();
    ASSERT_GT(shown, 0u);
    ASSERT_TRUE(decoded());
    EXPECT_FALSE(inToolkitCache());

    close(secondView);
    EXPECT_EQ(cached(), shown) << "an editor still shows: its pictures stay";
    EXPECT_TRUE(decoded());
    close(firstView);
    EXPECT_EQ(cached(), 0u) << "no editor shows, yet the registry keeps decoded pictures";
    EXPECT_FALSE(decoded()) << "no editor shows, yet the process keeps a picture nobody holds";

    firstView = OpenEditorIn(first, firstWindow);
    ASSERT_NE(firstView, nullptr);
    const juce::Image after = snapshot(first);
    ASSERT_TRUE(after.isValid());
    ASSERT_EQ(after.getBounds(), before.getBounds());
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the reopened editor draws other pixels";
    close(firstView);
    DropHostWindow(firstWindow);
    DropHostWindow(secondWindow);
    picture.deleteFile();
}

TEST_F(EditorViewTest, AReopenedEditorShowsWhatChangedWhileItWasClosed)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    const ParamId id = OnMessageThread([&] { return instrument.Params().FindParamId(0, "SELECT_FILTRE1").value_or(kNoParamId); });
    ASSERT_NE(id, kNoParamId);
    const std::uint32_t items = OnMessageThread([&] { return instrument.Params().FindParamInterface(id)->GetValueCount(); });
    ASSERT_GE(items, 3u);
    const auto normalised = [items](int item) { return static_cast<float>(item) / static_cast<float>(items - 1); };
    const auto shownItem = [&] {
        return OnMessageThread([&] {
            auto* combo = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Combobox*>(
                instrument.Editor().GetBuilder()->FindComponent("Ctl_SELECT_FILTRE1"));
            return combo != nullptr ? combo->GetParamIdxDisplayed() : -2;
        });
    };
    // A host's automation, announced to the bound widgets, and a silent store, announced to nobody.
    const std::vector<std::pair<const char*, std::function<void(int)>>> changes = {
        {"host", [&](int item) { instrument.setParamNormalized(id, normalised(item)); }},
        {"silent", [&](int item) {
             OnMessageThread([&] {
                 ParamValue value(normalised(item));
                 instrument.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginSilent), id, value);
             });
         }},
    };
    int item = 0;
    for (const auto& [how, change] : changes)
    {
        SCOPED_TRACE(how);
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        EXPECT_EQ(shownItem(), item);
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;

        item = item == 2 ? 1 : 2;
        change(item);
        view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        EXPECT_EQ(shownItem(), item);
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    DropHostWindow(window);
}

// Ctrl+F from another page of the editor (or the root view's "FocusSearchBar" slot) brings the
// browser's page to the front with every sound listed, and the search bar takes the typing; on a
// fresh editor whose browser's page was never shown too (the key makes it).
TEST_F(EditorViewTest, CtrlFShowsTheBrowserPageWithEverySoundAndTheSearchBarEditing)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    BaseController& instrument = MakeInstance();
    BrowsingEditor opened;
    OpenBrowsingEditor(instrument, opened);
    ASSERT_NE(opened.editor, nullptr);
    JucedBaseView* editor = opened.editor;
    OnMessageThread([&] {
        auto& builder = *editor->GetBuilder();
        ASSERT_FALSE(builder.GetContext().mComponents.contains("PresetBrowser")) << "the browser's page was made at open";
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f')));
        auto* page = dynamic_cast<Views::PresetBrowser*>(builder.FindComponent("PresetBrowser"));
        auto* browserPage = builder.FindComponent("Page_Browser");
        ASSERT_TRUE(page != nullptr && browserPage != nullptr && page->GetSearchBar() != nullptr);
        EXPECT_TRUE(browserPage->isVisible()) << "on a fresh editor";
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_TRUE(page->GetSearchBar()->hasKeyboardFocus(true)) << "the search bar does not take the typing";

        page->EnterLikedPage();
        ShowFirstPage(*editor);
        ASSERT_FALSE(browserPage->isVisible());

        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f')));
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_TRUE(page->GetSearchBar()->hasKeyboardFocus(true)) << "the search bar does not take the typing";

        // The root view's "FocusSearchBar" slot does the same.
        page->EnterLikedPage();
        ShowFirstPage(*editor);
        ASSERT_FALSE(browserPage->isVisible());
        CallRootSlot(instrument, "FocusSearchBar");
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::AllSounds);
        EXPECT_TRUE(page->GetSearchBar()->hasKeyboardFocus(true)) << "the slot left the search bar without the typing";
    });
}

// The root view offers the description its signals with their argument kinds, and slots that act
// on the editor holding it: "ZoomOut" and "ZoomIn" step the editor's size down and back up (its
// "FocusSearchBar" is the Ctrl+F test's).
TEST_F(EditorViewTest, TheRootViewsSignalsAndSlotsServeTheEditorHoldingIt)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    OnMessageThread([&] {
        JucedViewComp& root = *instrument.Editor().GetRootView();
        const std::vector<std::pair<std::string, DUI::SignalSignature>> signals{
            {"CurrentGuiVariation", DUI::e_void_string}, {"CurrentGuiBuildInvalid", DUI::e_void_void},
            {"CurrentSlotEdited", DUI::e_void_int},      {"SlotLoaded", DUI::e_void_void},
            {"KeyPressedEchap", DUI::e_void_void},       {"SetAudioSettingsEnabled", DUI::e_void_int},
            {"GuiLoaded", DUI::e_void_void},             {"CanOptimizeSize", DUI::e_void_int},
            {"BaseViewLoaded", DUI::e_void_void},        {"UpOrDownArrowKeyPressed", DUI::e_void_int},
            {"LeftOrRightArrowKeyPressed", DUI::e_void_int}};
        for (const auto& [name, signature] : signals)
        {
            ASSERT_TRUE(root.IsSignalRegistered(name)) << name;
            EXPECT_EQ(root.GetSignalSignature(name), signature) << name;
        }
        for (const char* name :
             {"OpenAudioSettings", "OpenAbout", "OptimizeSize", "Automap", "FocusSearchBar", "ZoomIn", "ZoomOut"})
        {
            ASSERT_TRUE(root.IsSlotRegistered(name)) << name;
            EXPECT_EQ(root.GetSlotSignature(name), DUI::e_void_void) << name;
        }
        auto& builder = *editor->GetBuilder();
        const float opening = builder.GetScaleFactor();
        // Zooming in never takes a size the screen cannot hold: back to the opening size where the
        // screen holds it, and no step at all on a smaller screen (the display's default one).
        const juce::Rectangle<int> screen =
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        const bool screenHoldsTheOpening =
            root.getWidth() <= screen.getWidth() && root.getHeight() <= screen.getHeight();
        CallRootSlot(instrument, "ZoomOut");
        const float zoomedOut = builder.GetScaleFactor();
        EXPECT_LT(zoomedOut, opening);
        CallRootSlot(instrument, "ZoomIn");
        EXPECT_EQ(builder.GetScaleFactor(), screenHoldsTheOpening ? opening : zoomedOut)
            << "the opening size is " << root.getWidth() << "x" << root.getHeight() << ", the screen's "
            << screen.getWidth() << "x" << screen.getHeight();
    });
    CloseEditor(view);
    DropHostWindow(window);
}

// Alt+Ctrl+L shows the liked presets on the browser's page (Alt+L alone switches logging on),
// Alt+Ctrl+1 the presets of the tags list's first tag; Alt+Ctrl+S saves the edited user preset
// over its file, as the preset toolbar's save does.
// The parameter list on the desktop, asked for from the open editor in debug mode: Shift+P writes
// it without the MIDI controller helpers, Shift+Ctrl+P with them; without the marker the keys stay
// the focused widget's and nothing is written.
TEST_F(EditorViewTest, InDebugModeShiftPWritesTheParameterListOnTheDesktop)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    std::string desktop;
    ASSERT_TRUE(stlutils::GetSpecialFolder(3, desktop));
    std::filesystem::create_directories(desktop);
    const std::filesystem::path list = std::filesystem::path(desktop) / "param.txt";
    std::filesystem::remove(list);
    const std::filesystem::path marker =
        std::filesystem::path(Norvane::Resources::GetInstance().GetProgramDataFolder()) / "Norvane" / "debugmode.txt";
    ASSERT_FALSE(std::filesystem::exists(marker)) << marker;
    const int shift = juce::ModifierKeys::shiftModifier;
    const juce::KeyPress shiftP('P', shift, 'P');
    const juce::KeyPress shiftCtrlP('P', shift | juce::ModifierKeys::ctrlModifier, 'P');
    const auto read = [&] {
        std::ifstream in(list);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    OnMessageThread([&] {
        EXPECT_FALSE(editor->keyPressed(shiftP)) << "without the marker the key is no debug key";
        EXPECT_FALSE(std::filesystem::exists(list));
    });
    std::filesystem::create_directories(marker.parent_path());
    std::ofstream(marker) << "";
    struct MarkerRemoval
    {
        std::filesystem::path mPath;
        ~MarkerRemoval() { std::filesystem::remove(mPath); }
    } removal{marker};
    const std::string volume = "Param: VOLUME_VCA1          - Id:";
    const std::string helper = "Param: MIDI CC helper 0 [1] - Id:";
    struct DumpCase
    {
        const char* keys;
        juce::KeyPress key;
        bool helpers;
    };
    for (const DumpCase& c : {DumpCase{"Shift+P", shiftP, false}, DumpCase{"Shift+Ctrl+P", shiftCtrlP, true}})
    {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove(list);
        OnMessageThread([&] { EXPECT_TRUE(editor->keyPressed(c.key)); });
        const std::string text = read();
        EXPECT_NE(text.find(volume), std::string::npos) << text.substr(0, 300);
        EXPECT_EQ(text.find(helper) != std::string::npos, c.helpers);
    }
    std::filesystem::remove(list);
    CloseEditor(view);
    DropHostWindow(window);
}

TEST_F(EditorViewTest, AltCtrlShortcutsShowTheLikedAndTaggedPresetsAndSaveTheEditedPreset)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    BaseController& instrument = MakeInstance();
    BrowsingEditor opened;
    OpenBrowsingEditor(instrument, opened);
    ASSERT_NE(opened.editor, nullptr);
    JucedBaseView* editor = opened.editor;
    auto* browser = opened.browser;
    const std::string path = OnMessageThread([&] { return browser->GetResultRows().at(0).mPath; });
    const std::string oak = OnMessageThread([&] { return browser->GetResultRows().at(1).mPath; });
    ASSERT_TRUE(OnMessageThread([&] { return browser->LoadPresetFromPath(0, 0, path, 0, true); }));
    Flush();
    // A user's preset is saved with its author.
    OnMessageThread([&] { return ManagerOf(instrument).mCurrentPreset.mId.mSoundDesigner = "Ann"; });
    const int altCtrl = juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier;
    OnMessageThread([&] {
        auto& builder = *editor->GetBuilder();
        // The browser's page was never shown: the key makes it.
        ASSERT_FALSE(builder.GetContext().mComponents.contains("PresetBrowser")) << "the browser's page was made at open";
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('l', altCtrl, 'l')));
        auto* page = dynamic_cast<Views::PresetBrowser*>(builder.FindComponent("PresetBrowser"));
        auto* browserPage = builder.FindComponent("Page_Browser");
        ASSERT_TRUE(page != nullptr && browserPage != nullptr);
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::Liked);

        ShowFirstPage(*editor);
        ASSERT_FALSE(browserPage->isVisible());
        page->EnterExploreFromHome();
        ShowFirstPage(*editor);
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('l', altCtrl, 'l')));
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::Liked);

        auto* tags = dynamic_cast<Views::TagsListComponent*>(builder.FindComponent("Tags List"));
        ASSERT_TRUE(tags != nullptr && tags->GetTagOfRow(1) != nullptr);
        const std::string tag = tags->GetTagOfRow(1)->mName;
        std::string error;
        ASSERT_TRUE(browser->GetTagsController().AddPresetsToTag({oak}, tag, error)) << error;
        ShowFirstPage(*editor);
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('1', altCtrl, '1')));
        EXPECT_TRUE(browserPage->isVisible());
        EXPECT_EQ(browser->GetTagsController().GetCurrentTag(), tag);
        ASSERT_EQ(browser->GetResultRows().size(), 1u);
        EXPECT_EQ(browser->GetResultRows().front().mPath, oak);
    });

    const auto volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const double edited = OnMessageThread([&] {
        const double level = instrument.getParamNormalized(volume) > 0.5 ? 0.25 : 0.75;
        instrument.setParamNormalized(volume, level);
        return level;
    });
    Flush();
    EXPECT_TRUE(OnMessageThread([&] { return editor->keyPressed(juce::KeyPress('s', altCtrl, 's')); }));
    Flush();
    Norvane::JuceNorvaneLib::PresetData saved;
    ASSERT_TRUE(Norvane::JuceNorvaneLib::PresetData::ReadPresetFile(path, saved, 0));
    ASSERT_TRUE(saved.mParamValues.contains("VOLUME_VCA1"));
    EXPECT_NEAR(saved.mParamValues.at("VOLUME_VCA1"), edited, 1e-6) << "the edited preset was not saved";
}

// What opens a view of the browser's page from elsewhere finds the page on a fresh editor whose
// browser's tab was never shown (its page waits to be made): Alt+Ctrl+1 shows the first tag's
// presets on it, the hardware's liked and explore commands their views.
TEST_F(EditorViewTest, TheBrowsersViewsOpenedFromElsewhereMakeItsPageOnAFreshEditor)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    using View = Views::PresetBrowser::View;
    struct Case
    {
        const char* what;
        std::function<void(BaseController&, JucedBaseView&)> open;
        std::optional<View> view;
    };
    const int altCtrl = juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier;
    const Case cases[] = {
        {"Alt+Ctrl+1",
         [altCtrl](BaseController&, JucedBaseView& editor) {
             EXPECT_TRUE(editor.keyPressed(juce::KeyPress('1', altCtrl, '1')));
         },
         std::nullopt},
        {"the hardware's liked command",
         [](BaseController& instrument, JucedBaseView&) { instrument.OutputMidi().GetOutputHWManager()->SetLikedFilter(true); },
         View::Liked},
        {"the hardware's explore command",
         [](BaseController& instrument, JucedBaseView&) { instrument.OutputMidi().GetOutputHWManager()->SetLikedFilter(false); },
         View::AllSounds},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BaseController& instrument = MakeInstance();
        BrowsingEditor opened;
        OpenBrowsingEditor(instrument, opened);
        ASSERT_NE(opened.editor, nullptr);
        ASSERT_NE(instrument.OutputMidi().GetOutputHWManager(), nullptr);
        OnMessageThread([&] {
            auto& builder = *opened.editor->GetBuilder();
            ASSERT_FALSE(builder.GetContext().mComponents.contains("PresetBrowser"))
                << "the browser's page was made at open";
            c.open(instrument, *opened.editor);
            auto* page = dynamic_cast<Views::PresetBrowser*>(builder.FindComponent("PresetBrowser"));
            auto* browserPage = builder.FindComponent("Page_Browser");
            ASSERT_TRUE(page != nullptr && browserPage != nullptr);
            EXPECT_TRUE(browserPage->isVisible()) << "the browser's page is not in front";
            if (c.view)
            {
                EXPECT_EQ(page->GetView(), *c.view);
            }
            else
            {
                auto* tags = dynamic_cast<Views::TagsListComponent*>(builder.FindComponent("Tags List"));
                ASSERT_TRUE(tags != nullptr && tags->GetTagOfRow(1) != nullptr);
                EXPECT_EQ(opened.browser->GetTagsController().GetCurrentTag(), tags->GetTagOfRow(1)->mName);
            }
        });
    }
}

TEST_F(EditorViewTest, RefusedAttachmentsAndShortcutsNeverLeaveTheHostsCall)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->attached(nullptr, kX11), kResultFalse);
    int dummy = 0;
    EXPECT_EQ(view->attached(&dummy, "NSView"), kResultFalse);
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->onSize(nullptr), kResultTrue);
    // The host's first real question builds the interface.
    ViewRect size;
    EXPECT_EQ(view->getSize(&size), kResultTrue);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    OnMessageThread([&] {
        const int ctrl = juce::ModifierKeys::ctrlModifier;
        // The browser's search, the logs, Escape and zoom are the editor's; other keys are not.
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('f', ctrl, 'f')));
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(editor->keyPressed(juce::KeyPress('q', 0, 'q')));
        auto* root = instrument.Editor().GetRootView();
        EXPECT_TRUE(root->keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    });
    view = nullptr;
}

TEST_F(EditorViewTest, ABrokenDescriptionStillGivesTheHostAView)
{
    const std::string file = GuiFile();
    std::string kept;
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    {
        std::ofstream out(file, std::ios::trunc);
        out << "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">"
               "<no-such-widget title=\"x\"/></components>";
    }
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    // The interface is built when the host first asks the view something of it.
    ViewRect size;
    if (view != nullptr)
        view->getSize(&size);
    {
        std::ofstream out(file, std::ios::trunc);
        out << kept;
    }
    ASSERT_NE(view, nullptr);
    OnMessageThread([&] {
        ASSERT_NE(instrument.Editor().GetBuilder(), nullptr);
        EXPECT_NE(instrument.Editor().GetBuilder()->GetLastError(), "");
    });
    view = nullptr;
}

// A description with giant sizes (a damaged or hostile copy of the bundle's: its root and fifty elements two billion
// pixels wide) opens an editor no larger than the largest screens, in the host's window, whose pixels are drawn: the
// host would otherwise allocate a window image of gigabytes and crash in its first paint.
TEST_F(EditorViewTest, GiantSizesInTheDescriptionOpenAnEditorNoLargerThanTheLargestScreensInTheHostsWindow)
{
    const std::string file = GuiFile();
    std::string kept;
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    const std::size_t components = kept.find("<components");
    ASSERT_NE(components, std::string::npos);
    std::string giant = kept.substr(0, components);
    const std::string rest = kept.substr(components);
    const std::regex width(R"re( w="[^"]*")re");
    constexpr int kGiantElements = 51;
    int made = 0;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), width); it != std::sregex_iterator() && made < kGiantElements;
         ++it, ++made)
    {
        giant += rest.substr(from, static_cast<std::size_t>(it->position()) - from) + R"( w="2000000000")";
        from = static_cast<std::size_t>(it->position() + it->length());
    }
    giant += rest.substr(from);
    ASSERT_EQ(made, kGiantElements);
    {
        std::ofstream out(file, std::ios::trunc);
        out << giant;
    }
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ViewRect size;
    const bool attached = view != nullptr && view->attached(window.mHandle, kX11) == kResultTrue;
    if (view != nullptr)
        view->getSize(&size);
    {
        std::ofstream out(file, std::ios::trunc);
        out << kept;
    }
    ASSERT_TRUE(attached);
    constexpr int kLargestScreen = 8192;
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_LE(size.getWidth(), kLargestScreen);
    EXPECT_LE(size.getHeight(), kLargestScreen);
    OnMessageThread([&] {
        JucedBaseView* open = instrument.HostView().GetOpenView();
        ASSERT_NE(open, nullptr);
        EXPECT_LE(open->getWidth(), kLargestScreen);
        EXPECT_LE(open->getHeight(), kLargestScreen);
        // Its first paint, as the host's window asks it: a corner of the view is drawn.
        const juce::Image corner = open->createComponentSnapshot({0, 0, 64, 64});
        EXPECT_EQ(corner.getWidth(), 64);
        EXPECT_EQ(corner.getHeight(), 64);
    });
    EXPECT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// A description that cannot be read at all: the editor opens at a size that shows its error
// screen, and the screen names the reason (not only the log), in its pixels too.
TEST_F(EditorViewTest, AnUnreadableDescriptionSaysWhyInTheEditor)
{
    const std::string file = GuiFile();
    std::string kept;
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    {
        std::ofstream out(file, std::ios::trunc);
        out << "<rootnode syntax_version=\"2\"><components";
    }
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ViewRect size;
    const bool attached = view != nullptr && view->attached(window.mHandle, kX11) == kResultTrue;
    if (view != nullptr)
        view->getSize(&size);
    {
        std::ofstream out(file, std::ios::trunc);
        out << kept;
    }
    ASSERT_TRUE(attached);
    EXPECT_GE(size.getWidth(), JucedBaseView::kErrorScreenWidth);
    EXPECT_GE(size.getHeight(), JucedBaseView::kErrorScreenHeight);
    OnMessageThread([&] {
        JucedBaseView* open = instrument.HostView().GetOpenView();
        ASSERT_NE(open, nullptr);
        const std::vector<std::string> lines = open->GetErrorScreenText();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("Tarsel3_gui.xml"), std::string::npos) << lines[1];
        EXPECT_EQ(lines[1], instrument.Editor().GetBuilder()->GetLastError());
        // The screen is drawn: white text on the black box in the middle of the view.
        const juce::Image shot = open->createComponentSnapshot(open->getLocalBounds());
        int white = 0;
        for (int y = shot.getHeight() / 4; y < shot.getHeight() * 3 / 4; ++y)
            for (int x = shot.getWidth() / 4 + 2; x < shot.getWidth() * 3 / 4 - 2; ++x)
                white += shot.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        EXPECT_GT(white, 200) << "no text on the error screen";
    });
    EXPECT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// A description that cannot be read leaves no tree and so no message popup: the editor shows its
// error screen and the toolkit's alert. Its "Reinstall" reads the resources address from the
// instrument's product information, where Tarsel3 gives none: the browser opens nothing and the log
// says why. Every opening shows the alert again, and an alert still open goes with the instrument.
TEST_F(EditorViewTest, AnUnreadableDescriptionShowsTheReinstallAlert)
{
    // The bundle's description comes back whatever the test's end (the next opening reads it again).
    struct Damaged
    {
        std::string file = GuiFile();
        std::string kept;
        Damaged()
        {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            kept = text.str();
            std::ofstream(file, std::ios::trunc) << "<rootnode syntax_version=\"2\"><components";
        }
        ~Damaged() { std::ofstream(file, std::ios::trunc) << kept; }
    } damaged;
    // Another instance of the host's keeps the toolkit's loop running after this one goes.
    MakeInstance();
    HostWindow window = MakeHostWindow();
    const auto alerts = [] {
        int count = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            count += dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)) != nullptr ? 1 : 0;
        return count;
    };
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture capture({{"gui", CLog::Notice}}, &log);
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    IPtr<BaseController> instrument = owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&mHost), kResultOk);
    IPtr<IPlugView> view = owned(instrument->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    // No browser on this machine: the launcher records what it would open.
    std::vector<std::string> opened;
    OnMessageThread([&] {
        JucedViewComp* root = instrument->Editor().GetRootView();
        ASSERT_NE(root, nullptr);
        root->SetUrlLauncher([&](const std::string& url) { opened.push_back(url); });
        EXPECT_FALSE(instrument->HostView().GetOpenView()->mGuiUsable) << "the error screen";
        juce::AlertWindow* alert = root->GetLoadingErrorAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alerts(), 1);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_TRUE(alert->isCurrentlyModal());
        EXPECT_EQ(alert->getName(), "Error while loading the plugin interface");
        EXPECT_EQ(alert->getDescription(), "Error while loading the plugin interface. Something went wrong, we "
                                           "strongly recommend you to reinstall the product.");
        EXPECT_EQ(alert->getNumButtons(), 2);
        alert->triggerButtonClick("Reinstall");
    });
    EXPECT_TRUE(log.WaitForLine("Reinstall: the product gives no resources address", std::chrono::seconds(60)));
    OnMessageThread([&] { EXPECT_TRUE(opened.empty()); });

    EXPECT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    view = owned(instrument->createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    OnMessageThread([&] {
        ASSERT_NE(instrument->Editor().GetRootView()->GetLoadingErrorAlert(), nullptr) << "shown again";
        EXPECT_EQ(alerts(), 1);
    });
    EXPECT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    ASSERT_EQ(instrument->terminate(), kResultOk);
    instrument = nullptr;
    OnMessageThread([&] { EXPECT_EQ(alerts(), 0) << "the alert went with the instrument"; });
    DropHostWindow(window);
}

TEST_F(EditorViewTest, AnInstrumentTerminatedUnderAnOpenEditorLeavesTheViewHarmless)
{
    // Another instance of the host's keeps the toolkit's loop running after this one goes.
    MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view;
    {
        // Made here, not by the fixture: this instance terminates under the test's eyes.
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        IPtr<BaseController> instrument = owned(new BaseController(sBundle->ModulePath()));
        ASSERT_EQ(instrument->initialize(&mHost), kResultOk);
        view = owned(instrument->createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        ASSERT_EQ(instrument->terminate(), kResultOk);
        OnMessageThread([&] { EXPECT_EQ(instrument->Editor().GetRootView(), nullptr); });
    }
    // The interface went with the instrument's terminate: the view answers without one, and the
    // instrument goes with the host's last reference, the view's.
    ViewRect size;
    EXPECT_EQ(view->getSize(&size), kResultFalse);
    EXPECT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

TEST_F(EditorViewTest, InAnNksHostTheSizePollingWaitsASecondAtFirstAndAfterEveryLayout)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    NksHost nks;
    // Read on the message thread in the same call as what starts the timers: between two calls a
    // busy machine may let the second's delay run out.
    const auto timers = [&] {
        const SizeUpdaterTimer* timer = instrument.Editor().GetRootView()->GetSizeTimer();
        return timer == nullptr ? std::make_pair(false, false)
                                : std::make_pair(timer->isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer),
                                                 timer->IsPolling());
    };
    const std::pair<bool, bool> delayed{true, false};
    const std::pair<bool, bool> polling{false, true};
    for (const bool inNksHost : {true, false})
    {
        SCOPED_TRACE(inNksHost);
        OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(inNksHost ? &nks : nullptr); });
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        const auto [attachedResult, atFirst] = OnMessageThread([&] {
            const tresult result = view->attached(window.mHandle, kX11);
            return std::make_pair(result, timers());
        });
        ASSERT_EQ(attachedResult, kResultTrue);
        EXPECT_EQ(atFirst, inNksHost ? delayed : polling);
        const std::pair<bool, bool> afterLayout = OnMessageThread([&] {
            // The delay ends: the view's polls reach the root; then a layout.
            auto* timer = const_cast<SizeUpdaterTimer*>(instrument.Editor().GetRootView()->GetSizeTimer());
            timer->timerCallback(SizeUpdaterTimer::kDelayedStartTimer);
            instrument.Editor().GetRootView()->LayoutChildren();
            return timers();
        });
        EXPECT_EQ(afterLayout, inNksHost ? delayed : polling);
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    DropHostWindow(window);
}

// Every attach starts the size timer afresh, for the host the editor is in at that moment: in an
// NKS host a root placed in its view again (a rebuilt interface) waits its second again.
TEST_F(EditorViewTest, EachAttachStartsItsSizeTimerAfreshForTheHostItIsInThen)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    NksHost nks;
    for (const bool inNksHost : {true, false})
    {
        SCOPED_TRACE(inNksHost);
        OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(inNksHost ? nullptr : &nks); });
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        const auto [result, delayed] = OnMessageThread([&] {
            instrument.NksChannel().Notifier().SetHostInterface(inNksHost ? &nks : nullptr);
            const tresult attachedResult = view->attached(window.mHandle, kX11);
            JucedViewComp& root = *instrument.Editor().GetRootView();
            // The delay ends; then the root is placed in the view again, as a rebuilt interface is.
            if (root.GetSizeTimer() != nullptr)
                const_cast<SizeUpdaterTimer*>(root.GetSizeTimer())->timerCallback(SizeUpdaterTimer::kDelayedStartTimer);
            root.AttachToView(instrument.HostView().GetOpenView());
            const SizeUpdaterTimer* timer = root.GetSizeTimer();
            return std::make_pair(attachedResult, timer != nullptr && !timer->IsPolling()
                                                      && timer->isTimerRunning(SizeUpdaterTimer::kDelayedStartTimer));
        });
        ASSERT_EQ(result, kResultTrue);
        EXPECT_EQ(delayed, inNksHost);
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    DropHostWindow(window);
}

// The description's "Automap" gives the macros the destinations of the instrument's mapping
// configuration again: a macro the user emptied drives its default destinations once more.
TEST_F(EditorViewTest, AutomapGivesTheMacrosTheirDefaultDestinationsAgain)
{
    using Norvane::WrapperLib::MappingEntry;
    using Norvane::WrapperLib::ParamMappingMgr;
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    const ParamId brightness = *Norvane::WrapperLib::GetParamIdFromName(2, "Macro1");
    const ParamId cutoff = *Norvane::WrapperLib::GetParamIdFromName(2, "FREQ_FILTRE1");
    const auto macrosDrivingTheCutoff = [&] {
        ParamMappingMgr::MappingList mappings;
        instrument.Macros().Manager().GetMappingsToDestination(static_cast<std::int32_t>(cutoff), mappings);
        std::vector<ParamId> sources;
        for (const MappingEntry& entry : mappings)
            if (entry.IsMacroMapping())
                sources.push_back(static_cast<ParamId>(entry.mSourceId));
        return sources;
    };
    const auto [before, emptied, after] = OnMessageThread([&] {
        const std::vector<ParamId> atFirst = macrosDrivingTheCutoff();
        for (std::int32_t slot = 0; slot < 4; ++slot)
            instrument.Macros().Manager().SetMappedParameterModel(brightness, kNoParamId, slot);
        const std::vector<ParamId> none = macrosDrivingTheCutoff();
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo automap;
        EXPECT_TRUE(instrument.Editor().GetRootView()->GetSlot("Automap", automap));
        if (const auto* call = boost::any_cast<std::function<void()>>(&automap.mValue))
            (*call)();
        return std::make_tuple(atFirst, none, macrosDrivingTheCutoff());
    });
    EXPECT_EQ(before, std::vector<ParamId>{brightness});
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(after, std::vector<ParamId>{brightness});
    CloseEditor(view);
    DropHostWindow(window);
}

// An NKS host that sets its view mode (big, compact) shows the editor in a frame of that mode: the
// next poll paints the whole editor anew, once. Outside NKS hosts the poll leaves the request.
TEST_F(EditorViewTest, AViewModeAnNksHostSetsRepaintsTheWholeEditorAtTheNextPoll)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    NksHost nks;
    for (const bool inNksHost : {true, false})
    {
        SCOPED_TRACE(inNksHost);
        OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(inNksHost ? &nks : nullptr); });
        IPtr<IPlugView> view = OpenEditorIn(instrument, window);
        ASSERT_NE(view, nullptr);
        // Whole paints of the interface over one poll, with or without the host's view mode before it.
        const auto wholePaintsOfAPoll = [&](bool viewModeSet) {
            return OnMessageThread([&] {
                JucedViewComp& root = *instrument.Editor().GetRootView();
                JucedBaseView& editor = *instrument.HostView().GetOpenView();
                root.UpdateSizeFromDisplay();
                editor.createComponentSnapshot(editor.getLocalBounds());
                const std::uint64_t before = root.GetFrameCache()->GetFullRenderCount();
                if (viewModeSet)
                {
                    std::int32_t compact = 2;
                    EXPECT_TRUE(instrument.NksChannel().Notifier().HandleVendorSpecific(0x6E69000D, 4, &compact));
                }
                root.UpdateSizeFromDisplay();
                editor.createComponentSnapshot(editor.getLocalBounds());
                return std::make_pair(root.GetFrameCache()->GetFullRenderCount() - before,
                                      instrument.NksChannel().Notifier().IsViewModeChanged());
            });
        };
        ASSERT_TRUE(OnMessageThread([&] { return instrument.Editor().GetRootView()->GetFrameCache() != nullptr; }));
        EXPECT_EQ(wholePaintsOfAPoll(false), std::make_pair(std::uint64_t{0}, false));
        EXPECT_EQ(wholePaintsOfAPoll(true), std::make_pair(std::uint64_t{inNksHost ? 1u : 0u}, !inNksHost));
        OnMessageThread([&] { instrument.NksChannel().Notifier().TakeViewModeChanged(); });
        CloseEditor(view);
    }
    DropHostWindow(window);
}

// Logic places the editor's window itself: the editor may take the display's whole height, where
// it is. Other hosts leave it in place: it has what lies below its top, also after the host moved
// its window (ours inside it moves along without being told). In an NKS host, whose bar takes 13
// pixels, the heights have no floor.
TEST_F(EditorViewTest, InLogicTheEditorMayTakeTheDisplaysWholeHeightElsewhereWhatLiesBelowItsTop)
{
    using Norvane::WrapperLib::SetDetectedHostApplication;
    NksHost nks;
    HostWindow window;
    std::vector<int> available;
    juce::Rectangle<int> area;
    for (const std::int32_t host : {Norvane::WrapperLib::kHostLogic, Norvane::WrapperLib::kHostUnknown})
    {
        // The controller keeps the host it finds when initialised.
        SetDetectedHostApplication(host);
        BaseController& instrument = MakeInstance();
        SetDetectedHostApplication(Norvane::WrapperLib::kHostUnknown);
        if (window.mWindow == nullptr)
            window = MakeHostWindow();
        OnMessageThread([&] {
            instrument.NksChannel().Notifier().SetHostInterface(&nks);
            window.mWindow->setTopLeftPosition(0, 300);
        });
        IPtr<IPlugView> view = OpenEditorIn(instrument, window);
        ASSERT_NE(view, nullptr);
        const auto availableNow = [&] {
            return OnMessageThread([&] {
                area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
                return instrument.Editor().GetRootView()->GetAvailableScreenHeight();
            });
        };
        available.push_back(availableNow());
        if (host != Norvane::WrapperLib::kHostLogic)
        {
            OnMessageThread([&] { window.mWindow->setTopLeftPosition(0, 400); });
            available.push_back(availableNow());
        }
        CloseEditor(view);
        OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(nullptr); });
    }
    EXPECT_EQ(available, (std::vector<int>{area.getHeight() - 13, area.getBottom() - 300 - 13,
                                           area.getBottom() - 400 - 13}));
    DropHostWindow(window);
}

// The poll tells the description whether the editor could be made taller, only when that changes:
// a root shorter than asked can grow; once "OptimizeSize" has given it the height asked, it cannot.
TEST_F(EditorViewTest, CanOptimizeSizeIsSentWhenTheRootCouldGrowAndWhenItNoLongerCan)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    const std::vector<int> sent = OnMessageThread([&] {
        std::vector<int> received;
        JucedViewComp& root = *instrument.Editor().GetRootView();
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(root.GetSignal("CanOptimizeSize", info));
        auto* const* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(&info.mValue);
        EXPECT_NE(signal, nullptr);
        if (signal == nullptr)
            return received;
        const boost::signals2::scoped_connection connection =
            (*signal)->connect([&](int canOptimize) { received.push_back(canOptimize); });
        root.SetSize(root.getWidth(), 700);
        root.UpdateSizeFromDisplay();
        received.clear();
        root.setBounds(root.getX(), root.getY(), root.getWidth(), 300);
        root.UpdateSizeFromDisplay();
        root.UpdateSizeFromDisplay();
        EXPECT_EQ(root.getHeight(), 300) << "only a pending height is applied";
        root.SetPendingHeight();
        root.UpdateSizeFromDisplay();
        EXPECT_EQ(root.getHeight(), 700);
        root.UpdateSizeFromDisplay();
        return received;
    });
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// The hint of the control the pointer rests on stays on the message line while the editor has
// the keyboard; once the user goes to another window the next question takes it off.
TEST_F(EditorViewTest, AnEditorLeftForAnotherWindowTakesTheHoveredControlsHintOffTheLine)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    // Waits for the questions that follow what was done before (only a hung message thread is
    // slower): two polls where the view polls, else the one question due after what it heard.
    const auto nextPolls = [&] {
        const int before = editor->GetPollCount();
        const auto asked = [&] {
            return OnMessageThread([&] {
                return editor->IsPolling() ? editor->GetPollCount() >= before + 2 : !editor->IsAskingSoon();
            });
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!asked() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return asked();
    };
    const auto hintShown = [&] {
        return OnMessageThread([&] {
            auto* tooltips = Norvane::JuceNorvaneLib::Assembly::ParamTooltipsOf(editor->GetBuilder()->GetContext());
            return tooltips != nullptr && tooltips->GetCurrent() != nullptr;
        });
    };
    // Shown, the editor takes the keyboard.
    ASSERT_TRUE(nextPolls());
    ASSERT_TRUE(OnMessageThread([&] { return editor->IsKeyWindow(); }));
    OnMessageThread([&] {
        Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* knob =
            editor->GetBuilder()->FindComponent("Ctl_FREQ_FILTRE1");
        ASSERT_NE(knob, nullptr);
        const juce::Time now = juce::Time::getCurrentTime();
        knob->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {},
                                          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob, now, {2.0f, 2.0f}, now, 1,
                                          false));
    });
    ASSERT_TRUE(hintShown());
    ASSERT_TRUE(nextPolls());
    EXPECT_TRUE(hintShown()) << "the hint went while the editor had the keyboard";

    // The user clicks into another window, which takes the keyboard.
    std::unique_ptr<juce::Component> other = OnMessageThread([] {
        auto mixer = std::make_unique<juce::Component>("host's mixer");
        mixer->setBounds(0, 0, 300, 200);
        mixer->setWantsKeyboardFocus(true);
        mixer->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mixer->setVisible(true);
        mixer->grabKeyboardFocus();
        return mixer;
    });
    ASSERT_TRUE(nextPolls());
    EXPECT_FALSE(OnMessageThread([&] { return editor->IsKeyWindow(); }));
    EXPECT_FALSE(hintShown());
    OnMessageThread([&] { other.reset(); });
    CloseEditor(view);
    DropHostWindow(window);
}

// The host's "About" asks the open editor to show its about panel; a host that only checks whether
// there is one, or asks while no editor is open, is told yes and nothing is shown.
TEST_F(EditorViewTest, TheHostsAboutRequestShowsTheAboutPanelOfTheOpenEditor)
{
    BaseController& instrument = MakeInstance();
    Vst::IEditController2& editController = instrument;
    EXPECT_EQ(editController.openAboutBox(false), kResultOk) << "no editor yet";
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    const auto panelShown = [&] {
        return OnMessageThread([&] {
            const juce::Component* panel = instrument.Editor().GetBuilder()->FindComponent("AboutPanel");
            return panel != nullptr && panel->isVisible();
        });
    };
    ASSERT_TRUE(OnMessageThread([&] { return instrument.Editor().GetBuilder()->FindComponent("AboutPanel") != nullptr; }));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(editController.openAboutBox(true), kResultOk);
    EXPECT_FALSE(panelShown()) << "only a check";
    EXPECT_EQ(editController.openAboutBox(false), kResultOk);
    EXPECT_TRUE(panelShown());
    CloseEditor(view);
    DropHostWindow(window);
}

// The time each opening takes to place the interface is recorded, and logged as a timing line
// with the same whole milliseconds; once in the process, how long the first editor took from the
// plug-in's load.
TEST_F(EditorViewTest, EveryOpeningsTimeIsRecordedAndTheFirstEditorsTimeSinceTheLoadOnce)
{
    BaseController& instrument = MakeInstance();
    const bool firstInProcess = OnMessageThread([] { return !MainEditor::IsFirstEditorDone(); });
    const auto sinceLoad = std::chrono::duration<float>(std::chrono::steady_clock::now() -
                                                        Norvane::WrapperLib::StartupTiming::GetLoadReference());
    HostWindow window = MakeHostWindow();
    Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl& recorder =
        instrument.Console().Host().GetPerformanceRecorder();
    const auto firstEditor = [&] { return OnMessageThread([&] { return recorder.FindValue("First CreateView finished"); }); };
    TestSupport::LogRecorder log;
    IPtr<IPlugView> view;
    {
        TestSupport::ScopedLogCapture capture({{"timing", CLog::Notice}}, &log);
        view = OpenEditorIn(instrument, window);
    }
    ASSERT_NE(view, nullptr);
    const auto opening = OnMessageThread([&] { return recorder.FindValue("BaseController::createView"); });
    EXPECT_TRUE(opening.has_value());
    if (opening.has_value())
    {
        EXPECT_GT(opening->mValue, 0.0f);
        const std::string line = "BaseController::createView : " +
                                 std::to_string(static_cast<long long>(opening->mValue)) + " ms";
        EXPECT_EQ(opening->mValue, std::trunc(opening->mValue)) << "whole milliseconds";
        EXPECT_TRUE(log.WaitForLine(line, std::chrono::seconds(0))) << line;
    }
    if (firstInProcess)
    {
        EXPECT_TRUE(firstEditor().has_value());
        if (firstEditor().has_value())
        {
            EXPECT_GT(firstEditor()->mValue, sinceLoad.count());
        }
    }
    else
        EXPECT_FALSE(firstEditor().has_value()) << "an earlier editor of this process was first";
    EXPECT_TRUE(OnMessageThread([] { return MainEditor::IsFirstEditorDone(); }));
    CloseEditor(view);
    OnMessageThread([&] { recorder.ClearDataPoints(); });
    view = OpenEditorIn(instrument, window);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(OnMessageThread([&] { return recorder.FindValue("BaseController::createView").has_value(); }));
    EXPECT_FALSE(firstEditor().has_value()) << "recorded again";
    CloseEditor(view);
    DropHostWindow(window);
}

// Anti-aliased shapes over a gradient, opaque: every pixel differs from its neighbours somewhere.
class PaintedPanel final : public juce::Component
{
public:
    PaintedPanel()
    {
        setOpaque(true);
        setSize(67, 45);
    }
    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF102030), 0.0f, 0.0f, juce::Colour(0xFFE0C0A0),
                                               67.0f, 45.0f, false));
        g.fillAll();
        g.setColour(juce::Colour(0xFF40A0F0));
        g.fillEllipse(7.3f, 5.1f, 41.7f, 29.9f);
        g.setColour(juce::Colour(0xC0F03010));
        g.drawLine(2.0f, 40.5f, 64.5f, 3.0f, 2.6f);
    }
};

// The kept frame drawn into the software renderer's image (the window's, of the window system's
// kind, or a snapshot's) is the pixels the renderer's own draw gives, at any place of the target and
// through a clip of several rectangles, leaving what lies outside the clip as it was; the copy is
// counted. Drawn scaled it is the renderer's draw again.
TEST_F(EditorViewTest, TheKeptFrameCopiedIntoTheRenderersImageIsThePixelsOfItsDraw)
{
    MakeInstance();
    struct Case
    {
        const char* mName;
        juce::Image::PixelFormat mFormat;
        juce::Point<int> mOrigin;
        std::vector<juce::Rectangle<int>> mClip;
    };
    const std::vector<Case> cases{
        {"whole, window's kind", juce::Image::ARGB, {0, 0}, {{0, 0, 90, 60}}},
        {"placed, two rectangles, window's kind", juce::Image::ARGB, {9, 4}, {{0, 0, 30, 60}, {40, 10, 45, 20}}},
        {"placed past the edge, snapshot's kind", juce::Image::RGB, {31, 22}, {{0, 0, 90, 60}}},
        {"two rectangles, snapshot's kind", juce::Image::RGB, {1, 2}, {{3, 3, 17, 50}, {25, 0, 60, 9}}},
    };
    OnMessageThread([&] {
        // The frame's own pixels, as the renderer draws them.
        PaintedPanel plain;
        juce::Image frame(juce::Image::RGB, plain.getWidth(), plain.getHeight(), true);
        {
            juce::Graphics g(frame);
            plain.paintEntireComponent(g, true);
        }
        const auto target = [](const Case& c) {
            juce::Image image(c.mFormat, 90, 60, false);
            image.clear(image.getBounds(), juce::Colour(0xFF5A5A5A));
            return image;
        };
        const auto clip = [](const Case& c) {
            juce::RectangleList<int> list;
            for (const juce::Rectangle<int>& area : c.mClip)
                list.add(area);
            return list;
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.mName);
            juce::Image drawn = target(c);
            {
                juce::LowLevelGraphicsSoftwareRenderer renderer(drawn, c.mOrigin, clip(c));
                juce::Graphics g(renderer);
                g.drawImageAt(frame, 0, 0);
            }
            PaintedPanel kept;
            auto* cache = new Norvane::WrapperLib::RetainedFrameCache(kept);
            kept.setCachedComponentImage(cache);
            juce::Image copied = target(c);
            {
                juce::LowLevelGraphicsSoftwareRenderer renderer(copied, c.mOrigin, clip(c));
                juce::Graphics g(renderer);
                // As the root's parent paints it.
                cache->paint(g);
            }
            EXPECT_EQ(cache->GetCopyCount(), 1u);
            int differing = 0;
            for (int y = 0; y < drawn.getHeight(); ++y)
                for (int x = 0; x < drawn.getWidth(); ++x)
                    differing += drawn.getPixelAt(x, y) != copied.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
        // Scaled (a display of another density) the renderer draws it.
        PaintedPanel kept;
        auto* cache = new Norvane::WrapperLib::RetainedFrameCache(kept);
        kept.setCachedComponentImage(cache);
        juce::Image scaled(juce::Image::ARGB, 140, 100, true);
        {
            juce::Graphics g(scaled);
            g.addTransform(juce::AffineTransform::scale(2.0f));
            cache->paint(g);
        }
        EXPECT_EQ(cache->GetDrawCount(), 1u);
        EXPECT_EQ(cache->GetCopyCount(), 0u);
    });
}

} // namespace
