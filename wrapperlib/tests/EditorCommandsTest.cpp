// The editor's own commands on a running instrument with its editor open in a host window: the
// editor size ("GUI Size") resizes the interface and asks the host for the new size, and the
// renderer's anti-aliasing and frame limit reach the root view's OpenGL layer. Needs a display
// (xvfb-run).

#include "RunningInstrumentSupport.h"

#include "EditorViews/HostEditorView.h"
#include "EditorViews/MainEditor.h"
#include "Messages/MessageHandling.h"
#include "DeclarativeUI/ViewOpenGLRenderLayer.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "Widgets/NTopLevelComponent.h"

#include "WindowManagerAtoms.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/IStandaloneHostLink.h"
// Names the X11 header takes as macros and the toolkit as its own.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Bool

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Steinberg;
using Norvane::JuceNorvaneLib::DeclarativeUI::ViewOpenGLRenderLayer;

constexpr const char* kX11 = "X11EmbedWindowID";
// The editor's sizes as the "GUI Size" items list them: the item's normalised value, the size,
// and the scale the widgets and fonts are drawn at. 75 % and 100 % keep the values 0 and 1 that
// states saved while they were the only two sizes hold.
struct EditorSize
{
    const char* name;
    float value;
    int width;
    int height;
    float scale;
};
constexpr EditorSize kSizes[] = {{"75%", 0.0f, 1185, 768, 0.75f},
                                 {"125%", 1.0f / 3.0f, 1975, 1280, 1.25f},
                                 {"150%", 2.0f / 3.0f, 2370, 1536, 1.5f},
                                 {"100%", 1.0f, 1580, 1024, 1.0f}};
constexpr const EditorSize& kSmall = kSizes[0];
constexpr const EditorSize& kFull = kSizes[3];
constexpr int kSmallWidth = kSmall.width;
constexpr int kSmallHeight = kSmall.height;
constexpr int kFullWidth = kFull.width;
constexpr int kFullHeight = kFull.height;

// A host's plug frame without a run loop of its own: it grants every size the editor asks for.
class ResizingHost final : public IPlugFrame
{
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        {
            std::lock_guard lock(mMutex);
            mResizes.push_back(*newSize);
        }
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

    std::vector<ViewRect> Resizes()
    {
        std::lock_guard lock(mMutex);
        return mResizes;
    }

private:
    std::mutex mMutex;
    std::vector<ViewRect> mResizes;
};

class EditorCommandsTest : public RunningInstrumentTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        UiTest::MakeWindowManagerAtoms();
    }
    void TearDown() override
    {
        if (mWindow != nullptr)
            OnMessageThread([this] { mWindow.reset(); });
    }

    // The host's window is made once an instrument runs the toolkit's message thread.
    IPtr<IPlugView> OpenEditor(BaseController& instrument)
    {
        if (mWindow == nullptr)
            mWindow = OnMessageThread([] {
                auto window = std::make_unique<juce::Component>("host window");
                window->setBounds(0, 0, 1600, 1100);
                window->addToDesktop(juce::ComponentPeer::windowIsTemporary);
                window->setVisible(true);
                return window;
            });
        IPtr<IPlugView> view = owned(instrument.createView(Vst::ViewType::kEditor));
        EXPECT_NE(view, nullptr);
        if (view == nullptr)
            return view;
        EXPECT_EQ(view->setFrame(&mFrame), kResultTrue);
        EXPECT_EQ(view->attached(OnMessageThread([this] { return mWindow->getWindowHandle(); }), kX11), kResultTrue);
        return view;
    }
    static void CloseEditor(IPtr<IPlugView>& view)
    {
        EXPECT_EQ(view->removed(), kResultTrue);
        EXPECT_EQ(view->setFrame(nullptr), kResultTrue);
        view = nullptr;
    }

    static std::pair<int, int> ViewSize(IPlugView& view)
    {
        ViewRect size;
        EXPECT_EQ(view.getSize(&size), kResultTrue);
        return {size.getWidth(), size.getHeight()};
    }

    ResizingHost mFrame;
    std::unique_ptr<juce::Component> mWindow;
};

// The opened editor's root view takes the keyboard focus, so that its shortcuts reach it: the
// listener's focus timer asks until the focus is inside the view, then stops; a closed editor has
// nothing asking.
TEST_F(EditorCommandsTest, TheOpenedEditorTakesTheKeyboardFocusThenStopsAsking)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    const auto asking = [&] {
        return OnMessageThread([&] {
            return instrument.MessageListener()->isTimerRunning(BaseControllerMessageListener::kEditorFocusTimer);
        });
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (asking() && std::chrono::steady_clock::now() < giveUp)
        Flush();
    EXPECT_FALSE(asking());
    EXPECT_TRUE(OnMessageThread([&] {
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        JucedViewComp* root = instrument.Editor().GetRootView();
        return focused != nullptr && root != nullptr && (focused == root || root->isParentOf(focused));
    })) << "the focus is not inside the editor";
    CloseEditor(view);
    EXPECT_FALSE(asking());
}

// The engine's load is sent to the controller (every half second of audio, each value a wake-up
// of the message thread) only while a shown editor has something that shows it: the shipped
// editor has no meter of it, so it gets none, open or closed; a meter listening to "CPU" gets it
// while its editor shows.
TEST_F(EditorCommandsTest, TheLoadIsSentOnlyWhileAShownEditorHasAMeterOfIt)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    struct Meter final : IParamListener
    {
        void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override {}
    };
    OnMessageThread([&] {
        instrument.Editor().SetVisible(true);
        EXPECT_FALSE(instrument.Editor().IsCpuLoadSent()) << "the shipped editor shows no load";
        const std::optional<ParamId> cpu = instrument.Params().GetReservedInternalParamId(ReservedInternal::Cpu, 0);
        ASSERT_TRUE(cpu.has_value());
        Meter meter;
        instrument.Params().AddParamListener(*cpu, &meter);
        instrument.Editor().SetVisible(true);
        EXPECT_TRUE(instrument.Editor().IsCpuLoadSent()) << "a shown meter of the load";
        instrument.Editor().SetVisible(false);
        EXPECT_FALSE(instrument.Editor().IsCpuLoadSent()) << "the meter's editor hidden";
        instrument.Params().RemoveParamListenerById(*cpu, meter);
    });
    CloseEditor(view);
}

// The focus timer ticks every 50 ms and goes on asking as long as the focus is outside the root
// view: a tick that had to take the focus back keeps the timer, the next tick that finds it inside
// stops it. The ticks are given by hand, within one turn of the message thread, so that no tick
// of the clock comes between them.
TEST_F(EditorCommandsTest, TheFocusTimerAsksAgainEachTickUntilTheFocusIsInside)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    OnMessageThread([&] {
        BaseControllerMessageListener& listener = *instrument.MessageListener();
        constexpr int kTimer = BaseControllerMessageListener::kEditorFocusTimer;
        JucedViewComp* root = instrument.Editor().GetRootView();
        ASSERT_NE(root, nullptr);
        const auto focusInside = [&] {
            const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && (focused == root || root->isParentOf(focused));
        };
        instrument.Editor().SetVisible(true);
        ASSERT_TRUE(listener.isTimerRunning(kTimer));
        EXPECT_EQ(listener.getTimerInterval(kTimer), 50);

        mWindow->setWantsKeyboardFocus(true);
        mWindow->grabKeyboardFocus();
        ASSERT_FALSE(focusInside()) << "the focus did not leave the editor";
        instrument.Messages().OnListenerTimer(kTimer);
        EXPECT_TRUE(focusInside());
        EXPECT_TRUE(listener.isTimerRunning(kTimer)) << "the tick that took the focus stopped asking";
        instrument.Messages().OnListenerTimer(kTimer);
        EXPECT_FALSE(listener.isTimerRunning(kTimer));
        mWindow->setWantsKeyboardFocus(false);
    });
    CloseEditor(view);
}

// The standalone application, having brought its window forward for a first start, asks through
// its link that the welcome popup take the keyboard: a showing popup gets it, a hidden one leaves
// the focus alone, and with no editor open the request is answered and reaches nothing.
TEST_F(EditorCommandsTest, TheStandaloneApplicationsFocusRequestGivesTheShownWelcomePopupTheKeyboard)
{
    BaseController& instrument = MakeInstance();
    void* object = nullptr;
    ASSERT_EQ(instrument.queryInterface(kStandaloneHostLinkIid, &object), kResultOk);
    auto* link = static_cast<IStandaloneHostLink*>(object);
    constexpr std::int32_t kFocusWelcomePopup = 4;
    EXPECT_EQ(link->sendStandaloneHostMessage(kFocusWelcomePopup, nullptr), kResultOk) << "no editor is open";
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    OnMessageThread([&] {
        JucedUIBuilder* builder = instrument.Editor().GetBuilder();
        ASSERT_NE(builder, nullptr);
        const auto found = builder->GetContext().mComponents.find("First Start MessagePopup");
        ASSERT_NE(found, builder->GetContext().mComponents.end());
        auto* popup = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::NTopLevelComponent*>(found->second);
        ASSERT_NE(popup, nullptr);
        const auto focusInPopup = [popup] {
            const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && (focused == popup || popup->isParentOf(focused));
        };
        mWindow->setWantsKeyboardFocus(true);

        popup->Hide();
        mWindow->grabKeyboardFocus();
        EXPECT_EQ(link->sendStandaloneHostMessage(kFocusWelcomePopup, nullptr), kResultOk);
        EXPECT_TRUE(mWindow->hasKeyboardFocus(false)) << "a hidden popup took the focus";

        popup->Show();
        mWindow->grabKeyboardFocus();
        ASSERT_FALSE(focusInPopup());
        EXPECT_EQ(link->sendStandaloneHostMessage(kFocusWelcomePopup, nullptr), kResultOk);
        EXPECT_TRUE(focusInPopup());
        popup->Hide();
        mWindow->setWantsKeyboardFocus(false);
    });
    CloseEditor(view);
    link->release();
}

TEST_F(EditorCommandsTest, TheEditorSizeResizesTheOpenEditorAndTheHostWindow)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewSize(*view), std::make_pair(kFullWidth, kFullHeight));

    // The host's automation of the size is not a command: the editor keeps its size.
    WriteNamed(instrument, "GUI Size", 0.0f, BaseController::kOriginHost);
    EXPECT_EQ(ViewSize(*view), std::make_pair(kFullWidth, kFullHeight));

    // Each size, the larger ones after the smaller: the view, the host window and the root follow,
    // drawn at the size's scale (a display shorter than the size keeps the height on the screen).
    for (const EditorSize& size : kSizes)
    {
        SCOPED_TRACE(size.name);
        const std::size_t asked = mFrame.Resizes().size();
        WriteNamed(instrument, "GUI Size", size.value, BaseController::kOriginInternal);
        const int height = OnMessageThread([&] {
            JucedViewComp* root = instrument.Editor().GetRootView();
            EXPECT_EQ(instrument.Editor().GetBuilder()->GetContext().mCurrentResolution, size.name);
            EXPECT_FLOAT_EQ(instrument.Editor().GetBuilder()->GetScaleFactor(), size.scale);
            EXPECT_FLOAT_EQ(root->GetScale(), size.scale) << "the widgets' scale";
            JucedBaseView* editor = instrument.HostView().GetOpenView();
            EXPECT_NE(editor, nullptr);
            if (editor != nullptr)
            {
                EXPECT_EQ(editor->getBounds(), root->getLocalBounds());
            }
            return std::min(size.height, root->GetAvailableScreenHeight());
        });
        EXPECT_EQ(ViewSize(*view), std::make_pair(size.width, height));
        const std::vector<ViewRect> resizes = mFrame.Resizes();
        ASSERT_GT(resizes.size(), asked);
        EXPECT_EQ(std::make_pair(resizes.back().getWidth(), resizes.back().getHeight()),
                  std::make_pair(size.width, height));
    }
    CloseEditor(view);
}

// A state keeps the size as the item's normalised value: states saved while 75 % and 100 % were the
// only sizes hold 0 and 1, and restored into a new instance they open the editor at those sizes.
TEST_F(EditorCommandsTest, AStateOpensTheEditorAtTheSizeItWasSavedAt)
{
    for (const EditorSize& size : {kSmall, kFull})
    {
        SCOPED_TRACE(size.name);
        BaseController& saved = MakeInstance();
        WriteNamed(saved, "GUI Size", size.value, BaseController::kOriginInternal);
        Steinberg::MemoryStream state;
        ASSERT_EQ(OnMessageThread([&] { return saved.getState(&state); }), kResultOk);
        BaseController& restored = MakeInstance();
        state.seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(OnMessageThread([&] { return restored.setState(&state); }), kResultOk);
        Flush();
        IPtr<IPlugView> view = OpenEditor(restored);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ViewSize(*view), std::make_pair(size.width, size.height));
        CloseEditor(view);
    }
}

TEST_F(EditorCommandsTest, ASizeChosenWithoutAnOpenEditorIsTheSizeOfTheNextOpening)
{
    BaseController& instrument = MakeInstance();
    // Before the interface was ever built, and again while it is kept with no editor open.
    WriteNamed(instrument, "GUI Size", 0.0f, BaseController::kOriginInternal);
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewSize(*view), std::make_pair(kSmallWidth, kSmallHeight));
    CloseEditor(view);

    WriteNamed(instrument, "GUI Size", 1.0f, BaseController::kOriginInternal);
    view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ViewSize(*view), std::make_pair(kFullWidth, kFullHeight));
    CloseEditor(view);
}

TEST_F(EditorCommandsTest, AntiAliasingAndTheFrameLimitReachTheOpenEditorsRenderer)
{
    BaseController& instrument = MakeInstance();
    IPtr<IPlugView> view = OpenEditor(instrument);
    ASSERT_NE(view, nullptr);
    ViewOpenGLRenderLayer* layer = OnMessageThread([&] {
        JucedViewComp* root = instrument.Editor().GetRootView();
        auto renderer = std::make_unique<ViewOpenGLRenderLayer>(*root);
        ViewOpenGLRenderLayer* raw = renderer.get();
        root->SetRenderLayer(std::move(renderer));
        root->InitRenderContext();
        return raw;
    });
    const auto multisampling = [&] { return OnMessageThread([&] { return layer->GetLayer().IsMultisampling(); }); };
    const auto frameRate = [&] {
        return OnMessageThread([&] { return layer->GetLayer().GetFramePacer().GetFrameRate(); });
    };
    ASSERT_TRUE(OnMessageThread([&] { return layer->GetLayer().HasContext(); }));

    WriteNamed(instrument, "Anti-aliasing", 1.0f, BaseController::kOriginInternal);
    EXPECT_TRUE(multisampling());
    WriteNamed(instrument, "Anti-aliasing", 0.0f, BaseController::kOriginInternal);
    EXPECT_FALSE(multisampling());
    // The context stays attached through the new pixel format.
    EXPECT_TRUE(OnMessageThread([&] { return layer->GetLayer().GetContext()->isAttached(); }));
    WriteNamed(instrument, "Anti-aliasing", 1.0f, BaseController::kOriginHost);
    EXPECT_FALSE(multisampling());

    const std::uint32_t items = OnMessageThread([&] {
        return instrument.Params().FindParamInterface(*instrument.Params().FindParamId(0, "FrameLimiter"))->GetValueCount();
    });
    ASSERT_GT(items, 30u);
    const auto itemValue = [items](std::uint32_t item) {
        return static_cast<float>(item) / static_cast<float>(items - 1);
    };
    // The item's index is the frame rate; the first item still draws once a second.
    const std::vector<std::pair<std::uint32_t, int>> cases = {
        {30, 30}, {0, 1}, {1, 1}, {items - 1, static_cast<int>(items - 1)}};
    for (const auto& [item, rate] : cases)
    {
        SCOPED_TRACE(item);
        WriteNamed(instrument, "FrameLimiter", itemValue(item), BaseController::kOriginInternal);
        EXPECT_EQ(frameRate(), rate);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Editor().GetRootView()->GetFrameRate(); }), rate);
    }
    WriteNamed(instrument, "FrameLimiter", itemValue(20), BaseController::kOriginHost);
    EXPECT_EQ(frameRate(), static_cast<int>(items - 1));
    CloseEditor(view);
}

} // namespace
