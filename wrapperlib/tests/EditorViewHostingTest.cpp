// What a host meets around the editor view of a running instrument: a host that offers a size of
// its own before it takes the view's, a closed editor that must cost nothing, and the drawing
// through OpenGL where the display offers it (software drawing where it does not). Needs a display
// (xvfb-run) with OpenGL (Mesa's software renderer does).

#include "DisplayAnswerSupport.h"
#include "HostWindowSupport.h"
#include "RunningInstrumentSupport.h"

#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/ViewOpenGLRenderLayer.h"
#include "Preset/InstrumentTable.h"
#include "EditorHost/HostWindowViewable.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "EditorHost/OpenGLProbe.h"
#include "EditorHost/RetainedFrameCache.h"
#include "Module/RunningTimersText.h"
#include "Toolkit/ToolkitWakeups.h"
#include "Widgets/IPollingStatusBar.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/Sequencers/Histogram.h"
#include "Widgets/MessageManagerControlled.h"

#include "CLog.h"
#include "CSingleton.h"
#include "ResidentMemory.h"
#include "TempFolder.h"
#include "TimerCensusSupport.h"
#include "WindowManagerAtoms.h"
#include "HostLink/WrapperHostNames.h"
// Names the X11 header takes as macros and the toolkit as its own.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Bool

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Steinberg;
using Norvane::JuceNorvaneLib::DeclarativeUI::ViewOpenGLRenderLayer;
using TestSupport::DropHostWindow;
using TestSupport::ScopedEnv;
using TestSupport::HostWindow;
using TestSupport::MakeHostWindow;

constexpr const char* kX11 = "X11EmbedWindowID";

// A host's plug frame: it records what the view asks for and answers as the host was told to.
class RecordingFrame final : public IPlugFrame
{
public:
    // Whether the host gives the view the size it asks for (calling onSize with it) or keeps its own.
    bool mGrants = true;

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        mAsked.push_back(*newSize);
        if (!mGrants)
            return kResultFalse;
        return view->onSize(newSize);
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
        QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<ViewRect> mAsked;
};

class EditorViewHostingTest : public RunningInstrumentTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        UiTest::MakeWindowManagerAtoms();
    }

    static std::pair<int, int> SizeOf(IPlugView& view)
    {
        ViewRect size;
        EXPECT_EQ(view.getSize(&size), kResultTrue);
        return {size.getWidth(), size.getHeight()};
    }
    static std::pair<int, int> RootSize(BaseController& instrument)
    {
        return OnMessageThread([&] {
            JucedViewComp* root = instrument.Editor().GetRootView();
            return std::make_pair(root->getWidth(), root->getHeight());
        });
    }
    // Waits on the message thread's queue until done holds, for up to a minute.
    static bool WaitFor(const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 6000; ++turn)
        {
            if (OnMessageThread(done))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits on the calling thread, the message thread included, until done holds, for up to half
    // a minute: for what another thread does while the message thread must stay busy.
    static bool AwaitHere(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// A host that offers its window's width (419) before it took the view's size: the interface keeps
// its own size and asks the host for it again; once the host has taken it, it stays.
// Puts the pointer in the screen's far corner, outside the test's host window: that window is of the
// toolkit the editor runs on, so the pointer over it as the editor's window goes would start the
// toolkit's pointer poll, which a host's window of its own toolkit never does.
void PutThePointerInTheScreensCorner()
{
    const juce::Displays::Display* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (screen != nullptr)
        juce::Desktop::setMousePosition(screen->totalArea.getBottomRight() - juce::Point<int>(1, 1));
}

// Where the host's window goes so that the screen's far corner, where the pointer rests, lies outside
// it on a screen of any size: at the screen's top-left where the screen is larger than the window; on
// a smaller one (the display's default screen), reaching past the screen's top-left. Message thread.
TestSupport::HostWindowOptions AwayFromTheScreensCorner()
{
    const juce::Displays::Display* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (screen == nullptr)
        return {};
    const juce::Point<int> corner = screen->totalArea.getBottomRight() - juce::Point<int>(1, 1);
    if (!juce::Rectangle<int>(TestSupport::kHostWindowWidth, TestSupport::kHostWindowHeight).contains(corner))
        return {};
    return {.topLeft = {std::min(0, corner.x - TestSupport::kHostWindowWidth),
                        std::min(0, corner.y - TestSupport::kHostWindowHeight)}};
}

TEST_F(EditorViewHostingTest, AWrongFirstSizeFromTheHostNeitherCutsTheInterfaceNorSticks)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    for (const bool grants : {true, false})
    {
        SCOPED_TRACE(grants ? "the host grants the view's size" : "the host keeps its own size");
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        const std::pair<int, int> own = SizeOf(*view);
        ASSERT_GT(own.first, 419);
        RecordingFrame frame;
        frame.mGrants = grants;
        ASSERT_EQ(view->setFrame(&frame), kResultTrue);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        ViewRect offered(0, 0, 419, own.second);
        ASSERT_EQ(view->onSize(&offered), kResultTrue);

        EXPECT_EQ(SizeOf(*view), own);
        EXPECT_EQ(RootSize(instrument), own);
        ASSERT_FALSE(frame.mAsked.empty()) << "the host was not asked for the view's size again";
        for (const ViewRect& asked : frame.mAsked)
            EXPECT_EQ(std::make_pair(asked.getWidth(), asked.getHeight()), own);
        // A host that keeps its size is not asked for ever.
        for (int offer = 0; offer < 10; ++offer)
            view->onSize(&offered);
        EXPECT_LE(frame.mAsked.size(), 4u);
        EXPECT_EQ(RootSize(instrument), own);
        OnMessageThread([&] {
            EXPECT_EQ(instrument.HostView().GetOpenView()->getWidth(), own.first) << "the view's window was cut";
        });
        ASSERT_EQ(view->removed(), kResultTrue);
        view->setFrame(nullptr);
        view = nullptr;
    }
    DropHostWindow(window);
}

// The maker's standalone application sizes its window by the plug-in: the view asks its frame for
// the interface's size as soon as it is attached. A host asks the view (getSize) and is asked
// nothing more at the attach.
TEST_F(EditorViewHostingTest, InTheStandaloneApplicationTheAttachAsksTheWindowForTheInterfacesSize)
{
    class StandaloneApplication final : public Vst::HostApplication
    {
    public:
        tresult PLUGIN_API getName(Vst::String128 name) override
        {
            const std::string text = kStandaloneName;
            std::fill(name, name + 128, 0);
            std::copy(text.begin(), text.end(), name);
            return kResultOk;
        }
    };
    BaseController& hosted = MakeInstance();
    StandaloneApplication application;
    auto standalone = owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(standalone->initialize(&application), kResultOk);
    HostWindow window = MakeHostWindow();
    for (BaseController* instrument : {standalone.get(), &hosted})
    {
        const bool inStandalone = instrument == standalone.get();
        SCOPED_TRACE(inStandalone ? "the standalone application" : "a host");
        IPtr<IPlugView> view = owned(instrument->createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        const std::pair<int, int> own = SizeOf(*view);
        RecordingFrame frame;
        ASSERT_EQ(view->setFrame(&frame), kResultTrue);
        const std::size_t before = frame.mAsked.size();
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        const std::vector<ViewRect> asked(frame.mAsked.begin() + static_cast<std::ptrdiff_t>(before),
                                          frame.mAsked.end());
        if (inStandalone)
        {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(std::make_tuple(asked[0].left, asked[0].top, asked[0].getWidth(), asked[0].getHeight()),
                      std::make_tuple(0, 0, own.first, own.second));
        }
        else
            EXPECT_TRUE(asked.empty());
        EXPECT_EQ(SizeOf(*view), own);
        ASSERT_EQ(view->removed(), kResultTrue);
        view->setFrame(nullptr);
        view = nullptr;
    }
    DropHostWindow(window);
    OnMessageThread([&] { return standalone->terminate(); });
}

// The host lets go of the view after each close and makes a window of its own for each opening:
// the window of the first opening moves into the host's new one (a reopening makes none); a view let go of while still attached, its window gone with the host's,
// makes a new one at the next opening; the instance's end destroys the window it kept.
TEST_F(EditorViewHostingTest, AReopenedViewShowsInItsKeptWindowAndTheInstancesEndDestroysIt)
{
    using Norvane::WrapperLib::WindowExists;
    BaseController& instrument = MakeInstance();
    const auto nativeWindow = [](IPlugView& view) {
        return OnMessageThread([&] {
            juce::ComponentPeer* peer = dynamic_cast<JucedBaseView&>(view).getPeer();
            return peer != nullptr ? peer->getNativeHandle() : nullptr;
        });
    };
    const auto shows = [](IPlugView& view) {
        return OnMessageThread([&] { return dynamic_cast<JucedBaseView&>(view).isShowing(); });
    };
    HostWindow first = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(first.mHandle, kX11), kResultTrue);
    void* const kept = nativeWindow(*view);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    // The host destroys its window after the view was removed, and every window still inside it.
    DropHostWindow(first);
    Flush();
    EXPECT_TRUE(OnMessageThread([&] { return WindowExists(kept); })) << "the closed editor's window went";

    HostWindow second = MakeHostWindow();
    view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(second.mHandle, kX11), kResultTrue);
    EXPECT_EQ(nativeWindow(*view), kept) << "the reopening made a new window";
    EXPECT_TRUE(shows(*view));
    // Let go of while attached: the host's window goes with the editor's inside it.
    view = nullptr;
    DropHostWindow(second);
    Flush();

    HostWindow third = MakeHostWindow();
    view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(third.mHandle, kX11), kResultTrue);
    void* const remade = nativeWindow(*view);
    EXPECT_TRUE(OnMessageThread([&] { return WindowExists(remade); })) << "no window after one was lost";
    EXPECT_TRUE(shows(*view));
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(third);
    OnMessageThread([&] { return instrument.terminate(); });
    Flush();
    EXPECT_FALSE(OnMessageThread([&] { return WindowExists(remade); })) << "the instance's end left its window";
}

// The editor closed while the pointer rested on a control (no exit event comes then): its polls,
// its size polling and the value line's read-out stop until it opens again.
TEST_F(EditorViewHostingTest, AClosedEditorLeavesNoTimerRunning)
{
    BaseController& instrument = MakeInstance();
    // The pointer rests outside the host's window: over a control as the editor opens again, it would
    // start the value line's read-out itself, whenever its arrival is handled.
    OnMessageThread(PutThePointerInTheScreensCorner);
    HostWindow window = MakeHostWindow(OnMessageThread(AwayFromTheScreensCorner));
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    using Norvane::JuceNorvaneLib::Widgets::MessageManager;
    using Norvane::JuceNorvaneLib::Widgets::MessageManagerControlled;
    const auto line = [&]() -> MessageManagerControlled* {
        MessageManager* shown =
            Norvane::JuceNorvaneLib::Assembly::MessageLineOf(instrument.Editor().GetBuilder()->GetContext());
        if (shown != nullptr && shown->GetDelegate() != nullptr)
            shown = shown->GetDelegate();
        return dynamic_cast<MessageManagerControlled*>(shown);
    };
    const auto running = [&] {
        return OnMessageThread([&] {
            MessageManagerControlled* shown = line();
            // The view asks whether it shows by polling or, hearing the host's window, once after each
            // change it heard.
            return std::vector<bool>{editor->IsPolling() || editor->IsHearingHostWindow(),
                                     instrument.Editor().GetRootView()->IsSizePolling(),
                                     shown != nullptr && shown->IsRequesting()};
        });
    };
    // The pointer rests on the cutoff: the line asks the engine for its text.
    OnMessageThread([&] {
        ASSERT_NE(line(), nullptr) << "the description has no value line";
        auto* cutoff = dynamic_cast<Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled*>(
            instrument.Editor().GetBuilder()->FindComponent("Ctl_FREQ_FILTRE1"));
        ASSERT_NE(cutoff, nullptr);
        line()->SetDisplayedParam(cutoff);
    });
    EXPECT_EQ(running(), (std::vector<bool>{true, true, true}));

    ASSERT_EQ(view->removed(), kResultTrue);
    // The host still holds the view.
    EXPECT_EQ(running(), (std::vector<bool>{false, false, false}));

    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    EXPECT_EQ(running(), (std::vector<bool>{true, true, false}));
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// Alt+L switches logging on for the session: into the instrument's log file on the desktop, with the
// categories the desktop's configuration names, and the message line says so.
TEST_F(EditorViewHostingTest, AltLSwitchesLoggingOnWithTheDesktopsConfigurationAndSaysSo)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    auto* editor = dynamic_cast<JucedBaseView*>(view.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    TestSupport::TempFolder home;
    const std::filesystem::path desktop = home.MakeFolder("Desktop");
    std::ofstream(desktop / "sdk.log.conf") << "presets debug\n";
    CLog& log = CSingleton<CLog>::GetInstance();
    // What the logger was set to, given back at the end to the tests that run after this one.
    CLog::Settings before;
    {
        std::lock_guard lock(log.GetMutex());
        const CLog::Settings& now = log.GetSettings();
        before.mCategories = now.mCategories;
        before.OutputFile = now.OutputFile;
        before.LogRotate = now.LogRotate;
        before.ExtendedFilename = now.ExtendedFilename;
        before.LogInRelease = now.LogInRelease;
        before.LogOutputColors = now.LogOutputColors;
        before.CsvFormat = now.CsvFormat;
    }
    const auto logFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(desktop))
            if (entry.path().filename().string().starts_with(
                    Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId, true) +
                    "_Log.txt"))
                names.push_back(entry.path().filename().string());
        return names;
    };

    OnMessageThread([&] {
        const ScopedEnv homeVariable("HOME", home.Path().c_str());
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('l', juce::ModifierKeys::altModifier, 'l')));
    });
    {
        std::lock_guard lock(log.GetMutex());
        const auto presets = log.GetSettings().mCategories.find("presets");
        ASSERT_NE(presets, log.GetSettings().mCategories.end()) << "the desktop's configuration was not read";
        EXPECT_EQ(presets->second, CLog::Debug);
        EXPECT_TRUE(log.GetSettings().mFile.is_open());
    }
    EXPECT_EQ(logFiles().size(), 1u);
    OnMessageThread([&] {
        Norvane::JuceNorvaneLib::Widgets::MessageManager* line =
            Norvane::JuceNorvaneLib::Assembly::MessageLineOf(instrument.Editor().GetBuilder()->GetContext());
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->GetLabel(), nullptr);
        EXPECT_EQ(line->GetLabel()->GetText(), "Logs activated on this session.");
        EXPECT_TRUE(line->IsTimedMessageRunning());
    });
    {
        // The test's own output goes back to the console.
        std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(std::move(before));
    }
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// Where the display offers OpenGL the editor draws through it unless software is forced: frames
// are drawn, and more when the interface changes; the anti-aliasing and frame-limit settings reach
// that renderer. With software forced the editor draws in software.
TEST_F(EditorViewHostingTest, TheEditorDrawsThroughOpenGLWhereOfferedAndInSoftwareOtherwise)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    {
        const ScopedEnv opengl("NORVANE_RENDERER", "opengl");
        if (!Norvane::WrapperLib::IsOpenGLOffered())
            GTEST_SKIP() << "the display offers no OpenGL";
        const std::uint32_t items = OnMessageThread([&] {
            return instrument.Params().FindParamInterface(*instrument.Params().FindParamId(0, "FrameLimiter"))->GetValueCount();
        });
        ASSERT_GT(items, 40u);
        // Chosen before the editor ever opened (a saved state restores it so): the renderer takes it.
        WriteNamed(instrument, "FrameLimiter", 40.0f / static_cast<float>(items - 1), BaseController::kOriginHost);
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        const auto layer = [&]() -> ViewOpenGLRenderLayer* {
            return dynamic_cast<ViewOpenGLRenderLayer*>(instrument.Editor().GetRootView()->GetRenderLayer());
        };
        ASSERT_TRUE(OnMessageThread([&] { return layer() != nullptr && instrument.Editor().GetRootView()->IsRenderLayerAttached(); }));
        EXPECT_EQ(OnMessageThread([&] { return layer()->GetLayer().GetFramePacer().GetFrameRate(); }), 40);
        EXPECT_TRUE(WaitFor([&] { return layer()->GetLayer().GetFramesRendered() > 0; })) << "no frame was drawn";
        const std::uint64_t drawn = OnMessageThread([&] { return layer()->GetLayer().GetFramesRendered(); });
        OnMessageThread([&] { instrument.Editor().GetRootView()->repaint(); });
        EXPECT_TRUE(WaitFor([&] { return layer()->GetLayer().GetFramesRendered() > drawn; }))
            << "a repaint drew no frame";
        EXPECT_TRUE(OnMessageThread([&] { return instrument.Editor().GetRootView()->IsFrameRendered(); }));

        WriteNamed(instrument, "Anti-aliasing", 1.0f, BaseController::kOriginInternal);
        EXPECT_TRUE(OnMessageThread([&] { return layer()->GetLayer().IsMultisampling(); }));
        WriteNamed(instrument, "FrameLimiter", 30.0f / static_cast<float>(items - 1), BaseController::kOriginInternal);
        EXPECT_EQ(OnMessageThread([&] { return layer()->GetLayer().GetFramePacer().GetFrameRate(); }), 30);

        ASSERT_EQ(view->removed(), kResultTrue);
        EXPECT_FALSE(OnMessageThread([&] { return layer()->GetLayer().HasContext(); }));
        view = nullptr;
    }
    {
        const ScopedEnv software("NORVANE_RENDERER", "software");
        EXPECT_FALSE(Norvane::WrapperLib::IsOpenGLOffered());
        BaseController& instrument = MakeInstance();
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        OnMessageThread([&] {
            EXPECT_EQ(instrument.Editor().GetRootView()->GetRenderLayer(), nullptr);
            EXPECT_FALSE(instrument.Editor().GetRootView()->IsRenderLayerAttached());
        });
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    DropHostWindow(window);
}

// Which renderer the editor takes from the choice in NORVANE_RENDERER and what the display offers.
TEST(OpenGLRendererChoice, ASoftwareRasteriserCountsAsNoOpenGLUnlessOpenGLIsChosen)
{
    using Norvane::WrapperLib::ChoosesOpenGL;
    using Norvane::WrapperLib::OpenGLDisplay;
    const OpenGLDisplay none{};
    const OpenGLDisplay hardware{true, false, "a graphics processor"};
    const OpenGLDisplay llvmpipe{true, true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    struct Case
    {
        const char* choice;
        const OpenGLDisplay& display;
        bool opengl;
    };
    const Case cases[] = {
        {nullptr, hardware, true},   {nullptr, llvmpipe, false},    {nullptr, none, false},
        {"", hardware, true},        {"anything", llvmpipe, false}, {"software", hardware, false},
        {"software", llvmpipe, false}, {"opengl", llvmpipe, true},  {"opengl", hardware, true},
        {"opengl", none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosesOpenGL(c.choice, c.display), c.opengl)
            << (c.choice != nullptr ? c.choice : "(unset)") << " on " << c.display.mRenderer;
}

// Mesa's software rasteriser under Xvfb is recognised without a context: the editor then draws in
// software unless OpenGL is chosen.
TEST_F(EditorViewHostingTest, OnASoftwareRasteriserTheEditorDrawsInSoftwareUnlessOpenGLIsChosen)
{
    const Norvane::WrapperLib::OpenGLDisplay& display = Norvane::WrapperLib::GetOpenGLDisplay();
    if (!display.mConfigOffered)
        GTEST_SKIP() << "the display offers no OpenGL";
    if (!display.mSoftwareRasteriser)
        GTEST_SKIP() << "the display's OpenGL (" << display.mRenderer << ") is not a software rasteriser";
    EXPECT_FALSE(display.mRenderer.empty());
    std::optional<HostWindow> window;
    for (const char* choice : {static_cast<const char*>(nullptr), "opengl"})
    {
        SCOPED_TRACE(choice != nullptr ? choice : "(unset)");
        const ScopedEnv chosen("NORVANE_RENDERER", choice);
        BaseController& instrument = MakeInstance();
        if (!window)
            window = MakeHostWindow();
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window->mHandle, kX11), kResultTrue);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Editor().GetRootView()->GetRenderLayer() != nullptr; }),
                  choice != nullptr);
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    }
    DropHostWindow(*window);
}

// A host that hides its editor window instead of closing the view leaves the view attached and
// says nothing: the hidden editor lets go of its OpenGL context (a repaint then composites nothing
// into a window nobody sees) and takes one again when the host shows the window.
TEST_F(EditorViewHostingTest, AnEditorWhoseHostHidesItsWindowDrawsNothingUntilShownAgain)
{
    const ScopedEnv opengl("NORVANE_RENDERER", "opengl");
    if (!Norvane::WrapperLib::IsOpenGLOffered())
        GTEST_SKIP() << "the display offers no OpenGL";
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    auto* juced = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(view.get());
    ASSERT_NE(juced, nullptr);
    const auto layer = [&]() -> ViewOpenGLRenderLayer* {
        return dynamic_cast<ViewOpenGLRenderLayer*>(instrument.Editor().GetRootView()->GetRenderLayer());
    };
    ASSERT_TRUE(WaitFor([&] { return layer() != nullptr && layer()->GetLayer().GetFramesRendered() > 0; }));

    OnMessageThread([&] { window.mWindow->setVisible(false); });
    EXPECT_TRUE(WaitFor([&] { return !juced->IsEditorVisible(); })) << "the hidden window went unnoticed";
    EXPECT_FALSE(OnMessageThread([&] { return layer()->GetLayer().HasContext(); }));
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Editor().GetRootView()->IsRenderLayerAttached(); }));

    OnMessageThread([&] { window.mWindow->setVisible(true); });
    EXPECT_TRUE(WaitFor([&] { return juced->IsEditorVisible() && layer()->GetLayer().HasContext(); }))
        << "the shown window got no context back";
    const std::uint64_t drawn = OnMessageThread([&] { return layer()->GetLayer().GetFramesRendered(); });
    OnMessageThread([&] { instrument.Editor().GetRootView()->repaint(); });
    EXPECT_TRUE(WaitFor([&] { return layer()->GetLayer().GetFramesRendered() > drawn; })) << "no frame after showing";

    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// A reopened editor shows the frame it had when it closed without painting its interface again;
// what changed while it was closed (a host's automation) is painted, and only that.
TEST_F(EditorViewHostingTest, AReopenedEditorShowsItsKeptFrameAndPaintsOnlyWhatChanged)
{
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    const auto counts = [&] {
        return OnMessageThread([&] {
            const Norvane::WrapperLib::RetainedFrameCache* cache = instrument.Editor().GetRootView()->GetFrameCache();
            return cache == nullptr ? std::make_pair(std::uint64_t{0}, std::uint64_t{0})
                                    : std::make_pair(cache->GetFullRenderCount(), cache->GetDrawCount());
        });
    };
    const auto open = [&] {
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        EXPECT_NE(view, nullptr);
        if (view != nullptr)
        {
            EXPECT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        }
        return view;
    };
    const auto close = [](IPtr<IPlugView>& view) {
        EXPECT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    };
    IPtr<IPlugView> view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(OnMessageThread([&] { return instrument.Editor().GetRootView()->GetFrameCache() != nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return instrument.Editor().GetRootView()->GetFrameCache()->GetDrawCount() > 0; }))
        << "the editor was never drawn";
    close(view);

    // Widgets that animate may repaint their own areas meanwhile; what must not happen is a paint of
    // the whole interface.
    const auto [renders, draws] = counts();
    EXPECT_GT(renders, 0u);
    view = open();
    EXPECT_TRUE(WaitFor([&] { return instrument.Editor().GetRootView()->GetFrameCache()->GetDrawCount() > draws; }))
        << "the reopened editor was not drawn";
    EXPECT_EQ(counts().first, renders) << "the reopened editor painted its whole interface again";
    close(view);

    const ParamId cutoff = OnMessageThread([&] { return instrument.Params().FindParamId(0, "FREQ_FILTRE1").value_or(kNoParamId); });
    ASSERT_NE(cutoff, kNoParamId);
    instrument.setParamNormalized(cutoff, instrument.getParamNormalized(cutoff) > 0.5 ? 0.1 : 0.9);
    const auto [rendersBefore, drawsBefore] = OnMessageThread([&] {
        const Norvane::WrapperLib::RetainedFrameCache* cache = instrument.Editor().GetRootView()->GetFrameCache();
        return std::make_pair(cache->GetRenderCount(), cache->GetDrawCount());
    });
    view = open();
    EXPECT_TRUE(WaitFor([&] {
        const Norvane::WrapperLib::RetainedFrameCache* cache = instrument.Editor().GetRootView()->GetFrameCache();
        return cache->GetDrawCount() > drawsBefore && cache->GetRenderCount() > rendersBefore;
    })) << "what changed while the editor was closed was not painted";
    close(view);
    DropHostWindow(window);
}

// Closed editors keep one frame between them, the last closed one's (each is as large as the
// window): the editor closed earlier lets its frame go and paints its whole interface when it
// reopens, the one closed last shows its kept frame; an open editor keeps its frame whatever closes.
TEST_F(EditorViewHostingTest, OfTheClosedEditorsOnlyTheOneClosedLastKeepsItsFrame)
{
    BaseController& first = MakeInstance();
    BaseController& second = MakeInstance();
    HostWindow firstWindow = MakeHostWindow();
    HostWindow secondWindow = MakeHostWindow();
    const auto cacheOf = [](BaseController& instrument) { return instrument.Editor().GetRootView()->GetFrameCache(); };
    // Whether its frame is kept, and how often it painted its whole interface.
    const auto frameOf = [&](BaseController& instrument) {
        return OnMessageThread([&] {
            const Norvane::WrapperLib::RetainedFrameCache* cache = cacheOf(instrument);
            return std::make_pair(cache->HoldsFrame(), cache->GetFullRenderCount());
        });
    };
    const auto openDrawn = [&](BaseController& instrument, HostWindow& window) {
        const std::uint64_t draws =
            OnMessageThread([&] { return instrument.Editor().GetRootView() != nullptr && cacheOf(instrument) != nullptr
                                             ? cacheOf(instrument)->GetDrawCount()
                                             : 0; });
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        EXPECT_NE(view, nullptr);
        if (view == nullptr)
            return view;
        EXPECT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        EXPECT_TRUE(WaitFor([&] { return cacheOf(instrument)->GetDrawCount() > draws; })) << "the editor was not drawn";
        return view;
    };
    const auto close = [](IPtr<IPlugView>& view) {
        EXPECT_EQ(view->removed(), kResultTrue);
        view = nullptr;
    };

    IPtr<IPlugView> firstView = openDrawn(first, firstWindow);
    IPtr<IPlugView> secondView = openDrawn(second, secondWindow);
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    close(secondView);
    EXPECT_TRUE(frameOf(first).first) << "an open editor lost its frame when another closed";
    EXPECT_TRUE(frameOf(second).first);
    close(firstView);
    const auto [firstKept, firstWholePaints] = frameOf(first);
    const auto [secondKept, secondWholePaints] = frameOf(second);
    EXPECT_TRUE(firstKept) << "the editor closed last lost its frame";
    EXPECT_FALSE(secondKept) << "an editor closed earlier kept its frame";

    secondView = openDrawn(second, secondWindow);
    ASSERT_NE(secondView, nullptr);
    EXPECT_EQ(frameOf(second).second, secondWholePaints + 1) << "the editor without a frame did not paint whole";
    close(secondView);
    EXPECT_FALSE(frameOf(first).first) << "the first editor kept its frame after the second closed after it";
    firstView = openDrawn(first, firstWindow);
    ASSERT_NE(firstView, nullptr);
    EXPECT_EQ(frameOf(first).second, firstWholePaints + 1);
    close(firstView);
    secondView = openDrawn(second, secondWindow);
    ASSERT_NE(secondView, nullptr);
    EXPECT_EQ(frameOf(second).second, secondWholePaints + 2) << "its frame, kept since, went with the first's close";
    close(secondView);
    DropHostWindow(firstWindow);
    DropHostWindow(secondWindow);
}

// Drawn in software, the editor's window refreshes while its interface asks for frames and stops
// once nothing was asked for a while: a repaint is painted (the kept frame is drawn again), and
// the window stops again afterwards.
TEST_F(EditorViewHostingTest, TheEditorsWindowRefreshesOnlyWhileItsInterfaceAsksForFrames)
{
    const ScopedEnv software("NORVANE_RENDERER", "software");
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    auto* juced = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(view.get());
    ASSERT_NE(juced, nullptr);
    const auto draws = [&] { return instrument.Editor().GetRootView()->GetFrameCache()->GetDrawCount(); };
    EXPECT_TRUE(WaitFor([&] { return draws() > 0 && !juced->GetRefreshGate().IsRefreshing(); }))
        << "the idle editor's window kept refreshing";
    const auto [drawn, restarts] = OnMessageThread([&] {
        const auto before = std::make_pair(draws(), juced->GetRefreshGate().GetRestarts());
        instrument.Editor().GetRootView()->repaint();
        EXPECT_TRUE(juced->GetRefreshGate().IsRefreshing()) << "a repaint did not start the window's refresh";
        return before;
    });
    EXPECT_TRUE(WaitFor([&] { return draws() > drawn; })) << "the repaint was not painted";
    EXPECT_TRUE(WaitFor([&] { return !juced->GetRefreshGate().IsRefreshing(); }));
    EXPECT_EQ(OnMessageThread([&] { return juced->GetRefreshGate().GetRestarts(); }), restarts + 1);
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// Drawn in software, an area asked for while the display has not yet taken the window's last image
// (a busy server answers late) waits for it; once the display has taken it, the area is painted
// without any further event, however many refreshes the wait took, and the window then stops
// refreshing. Here the display's answer is held back for twice the refreshes after which an idle
// window stops.
TEST_F(EditorViewHostingTest, AnAreaAskedWhileTheDisplayHoldsTheLastImageIsPaintedOnceItIsTaken)
{
    const ScopedEnv software("NORVANE_RENDERER", "software");
    BaseController& instrument = MakeInstance();
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    auto* juced = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(view.get());
    ASSERT_NE(juced, nullptr);
    const auto draws = [&] { return instrument.Editor().GetRootView()->GetFrameCache()->GetDrawCount(); };
    ASSERT_TRUE(WaitFor([&] { return draws() > 0 && !juced->GetRefreshGate().IsRefreshing(); }));

    // Counts the window's refreshes.
    struct RefreshCounter final : juce::ComponentPeer::VBlankListener
    {
        void onVBlank() override { ++mRefreshes; }
        int mRefreshes = 0;
    } counter;
    // The toolkit waits for the display's answer to each image handed over in shared memory.
    if (!OnMessageThread([&] { return TestSupport::HoldBackDisplayAnswer(*juced->getPeer()); }))
    {
        ASSERT_EQ(view->removed(), kResultTrue);
        view = nullptr;
        DropHostWindow(window);
        GTEST_SKIP() << "the display takes the window's images without shared memory";
    }
    const auto drawn = OnMessageThread([&] {
        juced->getPeer()->addVBlankListener(&counter);
        const auto before = draws();
        instrument.Editor().GetRootView()->repaint();
        return before;
    });
    constexpr int kHeldRefreshes =
        2 * Norvane::JuceNorvaneLib::DeclarativeUI::WindowRefreshGate::kIdleRefreshesBeforeStop;
    EXPECT_TRUE(WaitFor(
        [&] { return counter.mRefreshes >= kHeldRefreshes || !juced->GetRefreshGate().IsRefreshing(); }));
    EXPECT_EQ(OnMessageThread(draws), drawn) << "the window painted before the display took its last image";

    // The display's answer arrives, as the toolkit takes it from the connection.
    OnMessageThread([&] { TestSupport::GiveDisplayAnswer(*juced->getPeer()); });
    EXPECT_TRUE(WaitFor([&] { return draws() > drawn; }))
        << "the area asked was not painted after " << OnMessageThread([&] { return counter.mRefreshes; })
        << " refreshes";
    EXPECT_TRUE(WaitFor([&] { return !juced->GetRefreshGate().IsRefreshing(); })) << "the idle window kept refreshing";

    // An answer that never comes keeps the window refreshing only for a while.
    using Gate = Norvane::JuceNorvaneLib::DeclarativeUI::WindowRefreshGate;
    ASSERT_TRUE(OnMessageThread([&] { return TestSupport::HoldBackDisplayAnswer(*juced->getPeer()); }));
    const int refreshesBefore = OnMessageThread([&] {
        instrument.Editor().GetRootView()->repaint();
        return counter.mRefreshes;
    });
    EXPECT_TRUE(WaitFor([&] { return !juced->GetRefreshGate().IsRefreshing(); }))
        << "a lost answer kept the window refreshing";
    const int heldFor = OnMessageThread([&] { return counter.mRefreshes; }) - refreshesBefore;
    EXPECT_GE(heldFor, Gate::kOwedRefreshesBeforeStop) << "the window gave up on the owed paint early";
    OnMessageThread([&] { TestSupport::GiveDisplayAnswer(*juced->getPeer()); });
    OnMessageThread([&] { juced->getPeer()->removeVBlankListener(&counter); });
    ASSERT_EQ(view->removed(), kResultTrue);
    view = nullptr;
    DropHostWindow(window);
}

// With OpenGL chosen every opening attaches a context to the new view and every closing releases
// it: what a context costs is given back at closing, so a host that opens and closes the editor
// again and again does not grow without bound, whether it leaves each editor up until drawn or
// closes it at once, before its first frame (the context made and set up on the render thread,
// nothing drawn with it). The first openings fill what stays (the kept frame, the toolkit's and the
// driver's caches, the arenas of the render threads), so the measure runs from the tenth opening
// to the thirtieth. Two measures: the bytes malloc holds for live blocks, which a leak of a few
// kilobytes an opening passes (a listener, a cache entry, a shader program kept per context; the
// toolkit, Xlib and the driver keep under 1 KB an opening between them), and the resident memory,
// which catches what is mapped outside malloc (a context's window-sized buffers, tens of megabytes
// on Mesa's software renderer) but steps by megabytes whenever a thread's arena keeps pages it
// freed.
TEST_F(EditorViewHostingTest, ReopeningsThroughOpenGLHoldResidentMemoryFlat)
{
    const ScopedEnv opengl("NORVANE_RENDERER", "opengl");
    BaseController& instrument = MakeInstance();
    if (!Norvane::WrapperLib::IsOpenGLOffered())
        GTEST_SKIP() << "the display offers no OpenGL";
    HostWindow window = MakeHostWindow();
    const auto layer = [&]() -> ViewOpenGLRenderLayer* {
        return dynamic_cast<ViewOpenGLRenderLayer*>(instrument.Editor().GetRootView()->GetRenderLayer());
    };
    const auto openUntilDrawn = [&] {
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        ASSERT_TRUE(OnMessageThread([&] { return instrument.Editor().GetRootView()->IsRenderLayerAttached(); }));
        EXPECT_TRUE(WaitFor([&] { return instrument.Editor().GetRootView()->IsFrameRendered(); })) << "no frame was drawn";
        ASSERT_EQ(view->removed(), kResultTrue);
    };
    // All on the message thread, which a frame needs: the render thread can make and set up its
    // context meanwhile, never draw.
    const auto closeBeforeFirstFrame = [&] {
        const auto [contextMade, drawn] = OnMessageThread([&] {
            IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
            if (view == nullptr || view->attached(window.mHandle, kX11) != kResultTrue || layer() == nullptr)
                return std::make_pair(false, false);
            const std::uint64_t framesBefore = layer()->GetLayer().GetFramesRendered();
            const bool made = AwaitHere([&] { return layer()->GetLayer().IsContextLive(); });
            const bool rendered = layer()->GetLayer().GetFramesRendered() > framesBefore;
            view->removed();
            return std::make_pair(made, rendered);
        });
        EXPECT_TRUE(contextMade) << "the render thread never made its context";
        EXPECT_FALSE(drawn) << "a frame was drawn before the editor closed";
    };
    struct Closing
    {
        const char* mName;
        std::function<void()> mOpenAndClose;
    };
    const Closing closings[] = {
        {"closed once drawn", openUntilDrawn},
        {"closed before its first frame", closeBeforeFirstFrame},
    };
    constexpr int kWarmUpOpenings = 10;
    constexpr int kOpenings = 30;
    constexpr std::size_t kHeapMarginBytes = 16 * 1024 * (kOpenings - kWarmUpOpenings);
    constexpr long kResidentMarginMegabytes = 40;
    for (const Closing& closing : closings)
    {
        SCOPED_TRACE(closing.mName);
        long residentAfterWarmUp = 0;
        std::size_t heapAfterWarmUp = 0;
        for (int opening = 1; opening <= kOpenings; ++opening)
        {
            SCOPED_TRACE("opening " + std::to_string(opening));
            closing.mOpenAndClose();
            if (HasFatalFailure())
                return;
            Flush();
            if (opening == kWarmUpOpenings)
            {
                residentAfterWarmUp = TestSupport::ResidentMegabytes();
                heapAfterWarmUp = TestSupport::HeapBytesInUse();
            }
        }
        const long residentAfterLast = TestSupport::ResidentMegabytes();
        const std::size_t heapAfterLast = TestSupport::HeapBytesInUse();
        const double heapGrowthKilobytes =
            (static_cast<double>(heapAfterLast) - static_cast<double>(heapAfterWarmUp)) / 1024.0;
        RecordProperty(std::string("heap_growth_kb ") + closing.mName, std::to_string(heapGrowthKilobytes));
        RecordProperty(std::string("resident_growth_mb ") + closing.mName, std::to_string(residentAfterLast - residentAfterWarmUp));
        EXPECT_LE(heapAfterLast, heapAfterWarmUp + kHeapMarginBytes)
            << "the heap in use grew by " << heapGrowthKilobytes << " KB over " << kOpenings - kWarmUpOpenings
            << " openings";
        if (TestSupport::kResidentMemoryShowsLeaks)
        {
            EXPECT_LE(residentAfterLast, residentAfterWarmUp + kResidentMarginMegabytes)
                << "resident memory grew from " << residentAfterWarmUp << " MB to " << residentAfterLast << " MB";
        }
    }
    DropHostWindow(window);
}

} // namespace

namespace {

using TestSupport::TimerCensus;
using namespace std::chrono_literals;

// The toolkit's running timers as the bundle's test entry answers them.
TimerCensus TakeCensus()
{
    return TimerCensus::FromText(Norvane::WrapperLib::RunningTimersText());
}

// What wakes the process while nothing moves, read from the toolkit's own queue of running timers
// and played forward over two seconds of an injected clock: the timers an instance adds while its
// editor never opened, while it is open and idle, and once it closed and the host let go of it.
// The toolkit's timer thread wakes twice for each callback and ten times a second of its own, so
// the budgets (callbacks over two seconds) keep it under 20 wake-ups a second never opened and
// under 30 open.
TEST_F(EditorViewHostingTest, AClosedEditorLeavesNothingTickingAndAnIdleOneWakesSeldom)
{
    constexpr long kNeverOpenedBudget = 9;
    constexpr long kOpenBudget = 19;
    const auto over2s = [](const TimerCensus& census) { return census.CallbacksOver(2000ms); };
    const auto take = [] { return OnMessageThread([] { return TakeCensus(); }); };
    // Whatever earlier tests of the process left running is not this instance's. No instance runs
    // a message thread yet: the census is taken here (WaitFor asks on the message thread).
    const TimerCensus before = TakeCensus();
    BaseController& instrument = MakeInstance();
    TimerCensus neverOpened;
    // The engine feed drains what the instance's start sent, then sleeps.
    EXPECT_TRUE(WaitFor([&] {
        neverOpened = TakeCensus().Besides(before);
        return over2s(neverOpened) <= kNeverOpenedBudget;
    })) << "an instance whose editor never opened runs:" << neverOpened.Describe();

    // The pointer rests outside the host's window. This host window is the toolkit's own: the
    // pointer entering it as the editor's window goes would start the toolkit's pointer poll again,
    // which a host's window of its own toolkit never does.
    OnMessageThread(PutThePointerInTheScreensCorner);
    HostWindow window = MakeHostWindow(OnMessageThread(AwayFromTheScreensCorner));
    // The host's window refreshes on its own timer.
    const TimerCensus withHostWindow = take();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    TimerCensus open;
    // The first frames are drawn, the displays find nothing new and wait for sound.
    EXPECT_TRUE(WaitFor([&] {
        open = TakeCensus().Besides(withHostWindow);
        return over2s(open) <= kOpenBudget;
    })) << "the open editor with nothing moving runs:" << open.Describe();
    ASSERT_EQ(view->removed(), kResultTrue);
    Flush();
    // The host still holds the view.
    const TimerCensus closed = take().Besides(withHostWindow);
    EXPECT_TRUE(closed.Entries().empty()) << "the closed editor left running:" << closed.Describe();
    view = nullptr;
    Flush();
    const TimerCensus released = take().Besides(withHostWindow);
    EXPECT_TRUE(released.Entries().empty()) << "the released view left running:" << released.Describe();
    DropHostWindow(window);
}

// A host that hides its editor window keeps the view attached and says nothing (Ardour closes its
// plug-in windows so): the hidden editor stops asking whether it shows, so that nothing of it ticks
// while it stays hidden, and still hears the window shown again, each time.
TEST_F(EditorViewHostingTest, AnEditorWhoseHostHidesItsWindowTicksNotAndHearsItShownAgain)
{
    const auto take = [] { return OnMessageThread([] { return TakeCensus(); }); };
    BaseController& instrument = MakeInstance();
    // The pointer rests outside the host's window, which is the toolkit's own here (see above).
    OnMessageThread(PutThePointerInTheScreensCorner);
    HostWindow window = MakeHostWindow();
    const TimerCensus withHostWindow = take();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    auto* juced = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(view.get());
    ASSERT_NE(juced, nullptr);
    // Shown, the view asks (polling, or hearing the host's window).
    const auto asks = [&] { return juced->IsPolling() || juced->IsHearingHostWindow(); };
    ASSERT_TRUE(WaitFor([&] { return juced->IsEditorVisible() && asks(); }));
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("hidden and shown again, round " + std::to_string(round));
        OnMessageThread([&] { window.mWindow->setVisible(false); });
        EXPECT_TRUE(WaitFor([&] { return !juced->IsEditorVisible(); })) << "the hidden window went unnoticed";
        TimerCensus hidden;
        // What the open editor had started (a display's last frames, the engine's feed) ends; a poll
        // would run on.
        EXPECT_TRUE(WaitFor([&] {
            hidden = TakeCensus().Besides(withHostWindow);
            return hidden.Entries().empty();
        })) << "the hidden editor runs:" << hidden.Describe();
        EXPECT_TRUE(OnMessageThread(
            [&] { return juced->IsWaitingForHostWindow() && !juced->IsPolling() && !juced->IsAskingSoon(); }));

        OnMessageThread([&] { window.mWindow->setVisible(true); });
        EXPECT_TRUE(WaitFor([&] { return juced->IsEditorVisible() && asks(); }))
            << "the window shown again went unnoticed";
        EXPECT_FALSE(OnMessageThread([&] { return juced->IsWaitingForHostWindow(); }));
    }
    // Hidden, then closed: the close ends the wait too.
    OnMessageThread([&] { window.mWindow->setVisible(false); });
    EXPECT_TRUE(WaitFor([&] { return juced->IsWaitingForHostWindow(); }));
    ASSERT_EQ(view->removed(), kResultTrue);
    EXPECT_FALSE(OnMessageThread([&] { return juced->IsWaitingForHostWindow() || asks() || juced->IsAskingSoon(); }));
    view = nullptr;
    DropHostWindow(window);
}

// An open editor that hears its host's window asks nothing while nothing changes: once after the
// attach, once after the host moved its window, once after the pointer came into it (the toolkit
// started its pointer poll then, which the question stops), resting after each. Where it cannot
// reach the X server on a connection of its own it polls twice a second, as before.
TEST_F(EditorViewHostingTest, AnOpenEditorHearingItsHostsWindowAsksOnlyAfterAChangeAndPollsWhereItCannotHear)
{
    BaseController& instrument = MakeInstance();
    // The pointer rests outside the host's window, which is the toolkit's own (see above), and goes
    // back there before the close.
    const auto pointerAway = PutThePointerInTheScreensCorner;
    OnMessageThread(pointerAway);
    HostWindow window = MakeHostWindow();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    auto* juced = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(view.get());
    ASSERT_NE(juced, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    ASSERT_TRUE(OnMessageThread([&] { return juced->IsHearingHostWindow(); })) << "the host's window is not heard";
    const auto restsAfter = [&](int asked) {
        return juced->GetPollCount() > asked && !juced->IsPolling() && !juced->IsAskingSoon() &&
               !Norvane::Toolkit::IsPointerPollRunning();
    };
    EXPECT_TRUE(WaitFor([&] { return restsAfter(0); })) << "no question after the attach, or no rest after it";
    EXPECT_TRUE(OnMessageThread([&] { return juced->IsEditorVisible() && juced->IsKeyWindow(); }));

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the host's window moved", [&] { window.mWindow->setTopLeftPosition(40, 30); }},
        {"the pointer came into the editor",
         [&] { juce::Desktop::setMousePosition(juced->getScreenBounds().getCentre()); }},
    };
    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE(what);
        const int asked = OnMessageThread([&] {
            const int count = juced->GetPollCount();
            change();
            return count;
        });
        EXPECT_TRUE(WaitFor([&] { return restsAfter(asked); })) << "not asked once, or no rest after it";
    }
    OnMessageThread(pointerAway);
    EXPECT_TRUE(WaitFor([&] { return restsAfter(-1); })) << "the pointer gone: no rest";
    ASSERT_EQ(view->removed(), kResultTrue);
    EXPECT_FALSE(OnMessageThread([&] { return juced->IsHearingHostWindow() || juced->IsAskingSoon(); }));

    // Without a connection of its own (the display's name unknown when the view attaches) it polls.
    {
        const TestSupport::ScopedEnv unreachable("DISPLAY", ":unreachable");
        ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    }
    EXPECT_TRUE(OnMessageThread([&] { return juced->IsPolling() && !juced->IsHearingHostWindow(); }));
    const int polled = OnMessageThread([&] { return juced->GetPollCount(); });
    EXPECT_TRUE(WaitFor([&] { return juced->GetPollCount() >= polled + 2 && juced->IsPolling(); }));
    ASSERT_EQ(view->removed(), kResultTrue);
    EXPECT_FALSE(OnMessageThread([&] { return juced->IsPolling(); }));
    view = nullptr;
    DropHostWindow(window);
}

// Every page shown once (each made then), then as the editor closes the browser's progress bar
// polling an import on its page, or the filter bank's histogram animating on its page: the closed
// editor, whose interface stays, leaves no timer of the plug-in's running.
TEST_F(EditorViewHostingTest, AnEditorClosedAfterEveryPageShowedLeavesNothingTicking)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    namespace Widgets = Norvane::JuceNorvaneLib::Widgets;
    const auto take = [] { return OnMessageThread([] { return TakeCensus(); }); };
    BaseController& instrument = MakeInstance();
    // The pointer rests outside the host's window, which is the toolkit's own here (see above):
    // wherever the display put it, the closed editor's window going from under it would start the
    // host toolkit's pointer poll.
    OnMessageThread(PutThePointerInTheScreensCorner);
    HostWindow window = MakeHostWindow(OnMessageThread(AwayFromTheScreensCorner));
    const TimerCensus withHostWindow = take();
    IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
    const auto showPage = [&](const std::string& tab) {
        DUI::SignalInfo slot;
        ASSERT_TRUE(instrument.Editor().GetBuilder()->GetContext().GetSlots("Pages")->GetSlot("SetActivePage_" + tab, slot))
            << tab;
        boost::any_cast<std::function<void()>>(slot.mValue)();
    };
    OnMessageThread([&] {
        for (const char* tab : {"Tab_Oscillators", "Tab_Modulation", "Tab_Mixer_and_Effects", "Tab_Sequencer",
                                "Tab_Envelopes", "Tab_Browser", "Tab_MIDI", "Tab_Patch"})
            showPage(tab);
        EXPECT_TRUE(DUI::PagesBuiltWhenShown::WaitingPagesOf(&instrument.Editor().GetBuilder()->GetContext()).empty())
            << "a page was never shown";
    });
    double importProgress = 0.25;
    const auto bar = [&] {
        return dynamic_cast<Widgets::IPollingStatusBar*>(instrument.Editor().GetBuilder()->FindComponent("Browser Progress"));
    };
    struct Case
    {
        const char* what;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"the browser's progress bar polling an import",
         [&] {
             showPage("Tab_Browser");
             ASSERT_NE(bar(), nullptr);
             bar()->setVisible(true);
             bar()->SetProgress(&importProgress, true, "Importing");
             ASSERT_TRUE(bar()->isTimerRunning(Widgets::IPollingStatusBar::kPollTimer));
         }},
        {"the filter bank's histogram animating",
         [&] {
             showPage("Tab_Mixer_and_Effects");
             auto* histogram =
                 dynamic_cast<Widgets::Histogram*>(instrument.Editor().GetBuilder()->FindComponent("FilterBank_Gains"));
             ASSERT_NE(histogram, nullptr);
             ASSERT_TRUE(histogram->isShowing());
             histogram->Animate();
             ASSERT_TRUE(histogram->isTimerRunning());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (view == nullptr)
        {
            view = owned(instrument.createView(Vst::ViewType::kEditor));
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->attached(window.mHandle, kX11), kResultTrue);
        }
        OnMessageThread([&] { c.start(); });
        ASSERT_EQ(view->removed(), kResultTrue);
        Flush();
        // The host still holds the view.
        const TimerCensus closed = take().Besides(withHostWindow);
        EXPECT_TRUE(closed.Entries().empty()) << "the closed editor left running:" << closed.Describe();
        OnMessageThread([&] { bar()->Stop(); });
        view = nullptr;
    }
    DropHostWindow(window);
}

} // namespace
