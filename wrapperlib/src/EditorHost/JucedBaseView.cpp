#include "EditorHost/JucedBaseView.h"
#include "HostEntry/EntryGuard.h"

#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/Builder/IMessageLine.h"
#include "DeclarativeUI/Builder/ITooltipManagers.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Debug/DebugShortcut.h"
#include "Macros/ParamMappingMgr.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "stlutils/PlatformFolders.h"
#include "Messages/CallOnMessageThread.h"
#include "EditorHost/IEditorViewHost.h"
#include "Params/ParamChangeOrigin.h"
#include "EditorHost/HostWindowViewable.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "EditorHost/LinuxMessageThread.h"
#include "HostValues/UndoSystem.h"
#include "Toolkit/ToolkitWakeups.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;
using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

constexpr int kDesktopFolder = 3;
constexpr int kLogsNoticeMilliseconds = 2000;
constexpr int kUndoNoticeMilliseconds = 2000;
// A longer transaction name is cut, its end replaced by "...".
constexpr std::size_t kLongestUndoName = 150;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The colour along the interface's lower edge: a host's window taller than the interface shows it
// in the rows below.
std::uint32_t LowerEdgeColour(juce::Component& root)
{
    if (root.getWidth() <= 0 || root.getHeight() <= 0)
        return 0xFF000000;
    const juce::Image edge = root.createComponentSnapshot({0, root.getHeight() - 1, 1, 1}, false);
    return edge.getPixelAt(0, 0).getARGB();
}

bool IsKey(const juce::KeyPress& key, char lower)
{
    const int code = key.getKeyCode();
    return code == lower || code == juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(lower));
}

// 1 to 9 for the digit keys of the main block or the number pad, 0 for every other key.
int DigitOf(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code >= '1' && code <= '9')
        return code - '0';
    if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9)
        return code - juce::KeyPress::numberPad0;
    return 0;
}

// The closed editors of a process keep one window image, the last closed one's (as they keep one
// frame of their interface): an image is as large as the window, and the editor a user reopens is
// mostly the one just closed; an editor closed earlier paints into a new image when reopened
// (message thread).
JucedBaseView* gKeptImageView = nullptr;

bool HasExactly(const juce::KeyPress& key, int modifiers)
{
    return (key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == modifiers;
}

} // namespace

JucedBaseView::JucedBaseView(IEditorViewHost& host, UIBuilder* builder, JucedViewComp* root, bool built)
    : EditorView(&host.GetEditController(), nullptr), BaseView(builder, root, built), mHost(host), mRoot(root),
      mConnected(root != nullptr)
{
    setWantsKeyboardFocus(true);
    if (mRoot != nullptr)
        setSize(std::max(1, mRoot->getWidth()), std::max(1, mRoot->getHeight()));
}

JucedBaseView::~JucedBaseView()
{
    if (gKeptImageView == this)
        gKeptImageView = nullptr;
    stopTimer();
    StopHearing();
    if (mRoot != nullptr && mRoot->GetBaseView() == this)
        mRoot->AttachToView(nullptr);
    mRefreshGate.Follow(nullptr);
    if (isOnDesktop())
        removeFromDesktop();
    if (mHostRunLoop != nullptr)
        LinuxMessageThread::Acquire()->DetachHostRunLoop(mHostRunLoop);
}

tresult JucedBaseView::Guarded(const char* where, const std::function<tresult()>& call)
{
    return GuardEntry(where, kResultFalse, [&]() -> tresult {
        tresult result = kResultFalse;
        CallOnMessageThread([&] { GuiBorder::Run(where, [&] { result = call(); }); });
        return result;
    });
}

tresult PLUGIN_API JucedBaseView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API JucedBaseView::attached(void* parent, FIDString type)
{
    if (parent == nullptr)
    {
        Log().Log("gui", CLog::Error, "JucedBaseView::attached called with a null parent.");
        return kResultFalse;
    }
    if (isPlatformTypeSupported(type) != kResultTrue)
    {
        Log().Log("gui", CLog::Error, "JucedBaseView::attached called with unsupported type ",
                  type == nullptr ? "(null)" : type);
        return kResultFalse;
    }
    return Guarded("JucedBaseView::attached", [&] {
        Log().Log("gui", CLog::Notice, "In : ", "JucedBaseView::attached");
        EnsureInterface();
        AttachToParent(parent, type);
        Log().Log("gui", CLog::Notice, "Out : ", "JucedBaseView::attached");
        // The maker's standalone application sizes its window by the plug-in's request, not by
        // asking the view its size as a host does.
        if (mHost.IsStandalone())
            ResizeHostWindow(true);
        return kResultTrue;
    });
}

void JucedBaseView::AttachToParent(void* parent, FIDString type)
{
    mRefreshGate.Follow(nullptr);
    StopHearing();
    setOpaque(true);
    setVisible(false);
    if (mRoot != nullptr)
        setSize(std::max(1, mRoot->getWidth()), std::max(1, mRoot->getHeight()));
    if (gKeptImageView == this)
        gKeptImageView = nullptr;
    if (!ReuseKeptWindow(parent))
    {
        if (isOnDesktop())
            removeFromDesktop();
        // The host's window becomes our window's parent: the toolkit makes a child window inside it.
        addToDesktop(0, parent);
    }
    setVisible(true);
    mRefreshGate.Follow(getPeer());
    mParent = parent;
    mHostAsks = 0;
    EditorView::attached(parent, type);
    if (mRoot != nullptr)
    {
        mRoot->SetFrameClosed(false);
        mRoot->InitRenderContext();
        // Kept visible across a close: made visible again, it would tell its whole tree that it
        // shows, as the call below does once the view is placed.
        if (!mRoot->isVisible())
            mRoot->setVisible(true);
        setRect(ViewRect(0, 0, getWidth(), getHeight()));
        mRoot->SetPendingHeight();
        SetHostWindowBackground(parent, LowerEdgeColour(*mRoot));
    }
    if (mRoot != nullptr)
    {
        mRoot->SetSizePolling(true);
        // The widgets that only work while seen (displays, lists) start again.
        mRoot->OnShowingChanged(mRoot->isShowing());
    }
    mVisible.store(true);
    StartHearingOrPolling();
    // The first paint comes after the host's call returned (a synchronous paint of the whole window
    // here would keep the host waiting for it), as the next message rather than at the window's
    // next refresh, up to a refresh period later.
    mHost.SetGuiVisible(true);
    juce::MessageManager::callAsync([view = juce::Component::SafePointer<JucedBaseView>(this)] {
        if (view != nullptr && view->getPeer() != nullptr)
            view->getPeer()->performAnyPendingRepaintsNow();
    });
}

bool JucedBaseView::ReuseKeptWindow(void* parent)
{
    // The toolkit remembers whether its window is embedded, not in which window (an embedding
    // host tells it the new one through the embedding protocol).
    juce::ComponentPeer* peer = getPeer();
    return isOnDesktop() && peer != nullptr && MoveWindowInto(peer->getNativeHandle(), parent);
}

tresult PLUGIN_API JucedBaseView::removed()
{
    return Guarded("JucedBaseView::removed", [&] {
        RemoveFromParent();
        return kResultTrue;
    });
}

void JucedBaseView::RemoveFromParent()
{
    // A closed editor costs nothing: its polls stop until the next attach, and what the pointer
    // left showing (a tooltip, the value line's read-out) stops refreshing.
    stopTimer();
    StopHearing();
    if (GetBuilder() != nullptr)
        GetBuilder()->HideTransientDisplays();
    if (mRoot != nullptr)
    {
        mRoot->SetSizePolling(false);
        mRoot->ReleaseOpenGL();
        // The root stays visible inside the view that leaves the screen: hiding it would drop
        // its kept frame, which the next opening shows at once.
        mRoot->SetFrameClosed(true);
    }
    mRefreshGate.Follow(nullptr);
    if (mRoot != nullptr && hasKeyboardFocus(true))
        // A field that keeps the focus of a closed editor would blink its caret.
        giveAwayKeyboardFocus();
    setVisible(false);
    // The window and its image wait, unseen, for the next attach: the host destroys its own window,
    // and every window inside it, once this returns.
    if (juce::ComponentPeer* peer = getPeer(); peer != nullptr && !MoveWindowInto(peer->getNativeHandle(), nullptr))
        removeFromDesktop();
    if (juce::ComponentPeer* peer = getPeer())
    {
        Toolkit::ForgetWindowFocus(*peer);
        if (gKeptImageView != nullptr && gKeptImageView != this && gKeptImageView->getPeer() != nullptr)
            Toolkit::ReleaseWindowImage(*gKeptImageView->getPeer());
        gKeptImageView = this;
    }
    // A closed editor's window does not refresh.
    mRefreshGate.Follow(getPeer());
    mRefreshGate.Hold();
    // What only works while seen stops: the interface is not shown until the next opening.
    if (mRoot != nullptr)
        mRoot->OnShowingChanged(false);
    Toolkit::StopPointerPoll();
    mParent = nullptr;
    mVisible.store(false);
    mHost.SetGuiVisible(false);
    if (isAttached())
        EditorView::removed();
}

tresult PLUGIN_API JucedBaseView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kResultFalse;
    return Guarded("JucedBaseView::getSize", [&] {
        EnsureInterface();
        if (mRoot == nullptr)
            return kResultFalse;
        *size = ViewRect(0, 0, mRoot->getWidth(), mRoot->getHeight());
        return kResultTrue;
    });
}

tresult PLUGIN_API JucedBaseView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kResultTrue;
    return Guarded("JucedBaseView::onSize", [&] {
        EnsureInterface();
        setRect(*newSize);
        if (mRoot != nullptr && (newSize->getWidth() != mRoot->getWidth() || newSize->getHeight() != mRoot->getHeight()))
        {
            // The view cannot be resized by the host (canResize): a host that offers a size of its
            // own (a window it had at hand, before it asked ours) must not cut the interface to
            // it. The interface keeps its size and the host is asked for it again.
            setSize(mRoot->getWidth(), mRoot->getHeight());
            AskHostForRootSize();
            return kResultTrue;
        }
        // The desktop window follows the component's bounds.
        setSize(newSize->getWidth(), newSize->getHeight());
        return kResultTrue;
    });
}

void JucedBaseView::AskHostForRootSize()
{
    // The host answers a size request with onSize, which may land here again: one request at a
    // time, and a few per opening, so that a host that keeps its own size is not asked forever.
    if (mFrame == nullptr || mRoot == nullptr || mAskingHost || mHostAsks >= kMaxHostAsks)
        return;
    ++mHostAsks;
    mAskingHost = true;
    ViewRect rect(0, 0, mRoot->getWidth(), mRoot->getHeight());
    mFrame->resizeView(this, &rect);
    mAskingHost = false;
}

tresult PLUGIN_API JucedBaseView::setFrame(IPlugFrame* frame)
{
    try
    {
        // The host's run loop is attached on the host's own thread, which serves the toolkit from now
        // on; the view's calls then run there directly.
        IPtr<Linux::IRunLoop> runLoop = LinuxMessageThread::QueryRunLoop(frame);
        if (runLoop != mHostRunLoop)
        {
            if (mHostRunLoop != nullptr)
                LinuxMessageThread::Acquire()->DetachHostRunLoop(mHostRunLoop);
            mHostRunLoop = nullptr;
            if (runLoop != nullptr && LinuxMessageThread::Acquire()->AttachHostRunLoop(runLoop))
                mHostRunLoop = runLoop;
        }
    }
    catch (const std::exception& e)
    {
        Log().Log("gui", CLog::Error, "Exception caught in JucedBaseView::setFrame: ", e.what());
    }
    return Guarded("JucedBaseView::setFrame", [&] {
        // Built before the frame is known: the building's own size changes are no request to the
        // host, which may be waiting for this call (a VST2 host's editor).
        if (frame != nullptr)
            EnsureInterface();
        mFrame = frame;
        EditorView::setFrame(frame);
        if (mRoot != nullptr)
        {
            setSize(mRoot->getWidth(), mRoot->getHeight());
            mRoot->LayoutChildren();
        }
        return kResultTrue;
    });
}

tresult PLUGIN_API JucedBaseView::checkSizeConstraint(ViewRect* rect)
{
    if (rect == nullptr)
        return kResultFalse;
    return Guarded("JucedBaseView::checkSizeConstraint", [&] {
        EnsureInterface();
        if (mRoot == nullptr)
            return kResultFalse;
        rect->right = rect->left + mRoot->getWidth();
        rect->bottom = rect->top + mRoot->getHeight();
        return kResultTrue;
    });
}

uint32 PLUGIN_API JucedBaseView::release()
{
    uint32 remaining = 0;
    CallOnMessageThread([&] {
        remaining = EditorView::release();
        // Only the controller's reference is left: the host let go. Parking may end this view (its
        // controller's end lets go of it): nothing of it is read after.
        if (remaining == 1 && mKept && !mParked)
            GuiBorder::Run("JucedBaseView::Park", [this] { Park(); });
    });
    return remaining;
}

void JucedBaseView::KeepForController()
{
    mKept = true;
    addRef();
}

void JucedBaseView::Park()
{
    // Let go of while attached: the host's window, and ours inside it, may be gone already.
    if (mParent != nullptr)
    {
        RemoveFromParent();
        mRefreshGate.Follow(nullptr);
        if (isOnDesktop())
            removeFromDesktop();
    }
    stopTimer();
    StopHearing();
    DetachRoot();
    mConnected = false;
    mConnectAsked = false;
    mFrame = nullptr;
    EditorView::setFrame(nullptr);
    if (mHostRunLoop != nullptr)
        LinuxMessageThread::Acquire()->DetachHostRunLoop(mHostRunLoop);
    mHostRunLoop = nullptr;
    mParked = true;
    // The controller hears of the view's end as from a view that went, and its reference goes
    // last: a parked view holds none, so the controller may end (and let go of this view) here.
    Vst::EditController* owner = std::exchange(controller, nullptr);
    if (owner != nullptr)
    {
        owner->editorDestroyed(this);
        owner->release();
    }
}

void JucedBaseView::ReturnToHost()
{
    mParked = false;
    controller = &mHost.GetEditController();
    controller->addRef();
    mHostAsks = 0;
    mVisible.store(true);
    mKeyWindow.store(true);
}

void JucedBaseView::LetGo()
{
    if (!mKept)
        return;
    mKept = false;
    DetachRoot();
    // The caller holds the message thread; a view no host holds goes here.
    EditorView::release();
}

void JucedBaseView::RequestWindowFrame()
{
    if (mRoot == nullptr || !mRoot->IsRenderLayerAttached())
        mRefreshGate.RequestFrame();
}

void JucedBaseView::FollowRoot(int width, int height)
{
    mInternalResize = true;
    mSavedHeight = getHeight();
    setBounds(0, 0, width, height);
    mInternalResize = false;
    mSavedHeight = getHeight();
}

void JucedBaseView::LayoutChildren()
{
    BaseView::LayoutChildren();
    if (mInternalResize)
        ResizeHostWindow(false);
    else if (mRoot != nullptr && (mRoot->getWidth() != getWidth() || mRoot->getHeight() != getHeight()))
    {
        // A size from the window system, not from the interface: an embedder tells the window of
        // its embedding while the window still has a placeholder size (a pixel or so). The host
        // cannot resize the interface (canResize), so the root keeps its size: laid out at the
        // placeholder, the pages not shown kept lists squeezed to nothing (the Browser's Banks
        // row and tags). The view goes back to the root's size.
        setSize(mRoot->getWidth(), mRoot->getHeight());
    }
}

// The host sizes the X window it gave the view once asked (resizeView). The quirks some hosts need
// elsewhere (the native parent view resized by the plug-in, the view resizing itself after the
// request for two hosts under the audio-unit wrapper, a move that keeps the bottom edge for one
// host's installed copy, a refused size applied anyway for one host under the VST2 wrapper) belong
// to hosts and wrappers that do not run on this platform.
void JucedBaseView::ResizeHostWindow(bool force)
{
    if ((!mInternalResize && !force) || mRoot == nullptr)
        return;
    const int width = mRoot->getWidth();
    const int height = mRoot->getHeight();
    if (mFrame == nullptr)
        return;
    ViewRect rect(0, 0, width, height);
    if (rect.getWidth() == getRect().getWidth() && rect.getHeight() == getRect().getHeight() && !force)
        return;
    setRect(rect);
    mFrame->resizeView(this, &rect);
}

// The rebuild needs no more than the description loaded again: the parts' views are closed by the
// load (they live in the tree built anew), the browser's page detaches itself from the browser when
// it goes and the new one attaches when built, the new widgets read their macro roles from their
// parameters' descriptors when asked (nothing to announce to them), and the hardware controller's
// screen keeps its own state, which no widget of the editor feeds.
void JucedBaseView::RebuildGUI()
{
    GuiBorder::Run("JucedBaseView::RebuildGUI", [this] {
        if (mRoot == nullptr)
            return;
        mHost.ReloadGuiDescription();
        ResizeHostWindow(true);
    });
}

void JucedBaseView::timerCallback()
{
    // Hearing the host's window, the view asks once for what it heard.
    if (mHearsHost)
        stopTimer();
    GuiBorder::Run("JucedBaseView::timerCallback", [this] { Poll(); });
}

void JucedBaseView::StartHearingOrPolling()
{
    StopHearing();
    mHostHidden = false;
    // The first question, a poll interval after the attach, also applies the root's fitted height.
    if (!IsNksHost() && mHostWindowWatch.Watch(mParent))
    {
        mHearsHost = true;
        juce::Desktop::getInstance().addGlobalMouseListener(&mPointerUse);
        AskSoon();
        return;
    }
    if (!isTimerRunning())
        startTimer(kPollIntervalMs);
}

void JucedBaseView::StopHearing()
{
    if (mHearsHost)
        juce::Desktop::getInstance().removeGlobalMouseListener(&mPointerUse);
    mHearsHost = false;
    mHostWindowWatch.Stop();
}

void JucedBaseView::AskSoon()
{
    if (mHearsHost && !mHostHidden && !isTimerRunning())
        startTimer(kPollIntervalMs);
}

void JucedBaseView::Poll()
{
    {
        std::lock_guard lock(mPollThreadMutex);
        mLastPollThread = std::this_thread::get_id();
    }
    mPollCount.fetch_add(1);
    // On X11 the window is visible while it is mapped inside a shown host window. A host that hides
    // its window keeps the view attached, so the host window's own state is asked too: a hidden
    // editor renders no frames.
    juce::ComponentPeer* peer = getPeer();
    const bool hostShows = IsHostWindowViewable(mParent);
    // Showing covers the window's own minimised state (each a question to the X server).
    const bool visible = mParent != nullptr && peer != nullptr && isShowing() && hostShows;
    if (visible != mVisible.load())
    {
        mVisible.store(visible);
        ApplyHostVisibility(visible);
        mHost.SetGuiVisible(visible);
    }
    mHostHidden = mParent != nullptr && !hostShows;
    if (mHostHidden)
    {
        RestUntilHostShows();
        return;
    }
    const bool key = hasKeyboardFocus(true) || (peer != nullptr && peer->isFocused());
    if (key != mKeyWindow.load())
    {
        mKeyWindow.store(key);
        // The user went to another window (the host's, a menu's): the hint of the control the
        // pointer rested on goes with it, else it would stay on the message line until the
        // pointer came back.
        if (!key)
            HideTooltips();
    }
    // No pointer moves are made up here for hosts that send a plug-in window none: those hosts run
    // the instrument under the audio-unit wrapper, which this platform has not.
    // The root's size fitting rides on the same wake-up.
    if (mRoot != nullptr)
        mRoot->PollSize();
    // The toolkit polls the pointer again whenever a field or a menu comes or goes; the editor
    // needs no pointer moves outside its windows.
    Toolkit::StopPointerPoll();
}

void JucedBaseView::RestUntilHostShows()
{
    if (mHearsHost)
    {
        stopTimer();
        Toolkit::StopPointerPoll();
        return;
    }
    if (mHostWindowWatch.IsWatching() || !mHostWindowWatch.Watch(mParent))
        return;
    stopTimer();
    // The poll stopped the toolkit's pointer poll at each turn.
    Toolkit::StopPointerPoll();
    // Shown again between the question and the watch: no event would tell.
    if (IsHostWindowViewable(mParent))
        OnHostWindowChanged(HostWindowWatch::Change::kShowing);
}

void JucedBaseView::OnHostWindowChanged(HostWindowWatch::Change change)
{
    GuiBorder::Run("JucedBaseView::OnHostWindowChanged", [this, change] {
        if (mParent == nullptr)
            return;
        if (mHearsHost)
        {
            // A window dragged moves many times: one question a poll interval after the first move.
            if (change == HostWindowWatch::Change::kPlacement)
                AskSoon();
            else
                Poll();
            return;
        }
        if (!IsHostWindowViewable(mParent))
            return;
        mHostWindowWatch.Stop();
        Poll();
        if (!isTimerRunning() && !mHostWindowWatch.IsWatching())
            startTimer(kPollIntervalMs);
    });
}

void JucedBaseView::HideTooltips()
{
    UIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return;
    if (JuceNorvaneLib::DeclarativeUI::ITooltipManagers* tooltips = builder->GetContext().mTooltipManagers)
        tooltips->HideTooltips(JuceNorvaneLib::Widgets::TooltipManager::kHideDelayMs);
}

void JucedBaseView::ApplyHostVisibility(bool visible)
{
    // A hidden editor lets go of its OpenGL context: the toolkit would otherwise go on compositing
    // every repaint (a scope fed by the running engine) into a window nobody sees. It comes back
    // as at a reopening.
    if (mRoot == nullptr)
        return;
    if (visible)
    {
        mRoot->InitRenderContext();
        mRoot->repaint();
    }
    else
    {
        mRoot->ReleaseOpenGL();
        // As at a close: what the pointer left showing stops refreshing.
        if (GetBuilder() != nullptr)
            GetBuilder()->HideTransientDisplays();
    }
    // A window the host hides is a closed editor to what only works while seen.
    mRoot->OnShowingChanged(visible && mRoot->isShowing());
}

std::thread::id JucedBaseView::GetLastPollThread() const
{
    std::lock_guard lock(mPollThreadMutex);
    return mLastPollThread;
}

void JucedBaseView::UpdateFocusWish()
{
    setWantsKeyboardFocus(!hasKeyboardFocus(true) || hasKeyboardFocus(false));
}

void JucedBaseView::focusLost(FocusChangeType cause)
{
    BaseView::focusLost(cause);
    UpdateFocusWish();
    AskSoon();
}

void JucedBaseView::focusOfChildComponentChanged(FocusChangeType cause)
{
    BaseView::focusOfChildComponentChanged(cause);
    UpdateFocusWish();
    // Whether the editor has the keyboard is asked soon.
    AskSoon();
}

void JucedBaseView::focusGained(FocusChangeType cause)
{
    BaseView::focusGained(cause);
    AskSoon();
}

bool JucedBaseView::keyPressed(const juce::KeyPress& key)
{
    bool consumed = false;
    GuiBorder::Run("JucedBaseView::keyPressed", [&] {
        const int command = juce::ModifierKeys::commandModifier;
        const int ctrl = juce::ModifierKeys::ctrlModifier;
        const int shift = juce::ModifierKeys::shiftModifier;
        if (IsKey(key, 'f') && (HasExactly(key, command) || HasExactly(key, ctrl)))
        {
            // The browser's search: consumed even when the browser is missing (then logged).
            consumed = true;
            if (JuceNorvaneLib::PresetBrowserController* browser = GetBuilderBrowser())
                OpenBrowserSearch(*browser);
            return;
        }
        const juce::ModifierKeys modifiers = key.getModifiers();
        if (IsKey(key, 'l') && modifiers.isAltDown() && modifiers.isCommandDown())
        {
            // The liked presets, on the browser's page (an effect has none: nothing is shown).
            consumed = true;
            if (auto* pages = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(GetBuilderBrowser()))
            {
                MakeWaitingBrowserPage();
                pages->ShowLikedPresets();
            }
            return;
        }
        if (const int digit = DigitOf(key); digit > 0 && modifiers.isAltDown() && modifiers.isCommandDown())
        {
            consumed = true;
            ShowTaggedPresets(GetBuilderBrowser(), digit - 1);
            return;
        }
        if (IsKey(key, 'l') && modifiers.isAltDown())
        {
            consumed = true;
            ActivateLogs();
            return;
        }
        if (IsKey(key, 's') && modifiers.isAltDown() && (modifiers.isCtrlDown() || modifiers.isCommandDown()))
        {
            // The preset toolbar's save: with Shift as a new preset, else over the current one where
            // the toolbar would offer that.
            consumed = true;
            if (auto* pages = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(GetBuilderBrowser()))
            {
                const bool saveAs = modifiers.isShiftDown();
                if (saveAs || pages->CanSavePreset())
                    pages->RequestToolbarSave(saveAs);
            }
            return;
        }
        // Escape is the root's signal only: what closes on it (the save dialog, the lists and
        // popups of the description) takes the key itself while it has the keyboard.
        if (key.getKeyCode() == juce::KeyPress::escapeKey && HasExactly(key, 0))
        {
            consumed = true;
            if (mRoot != nullptr)
                mRoot->EmitKeyPressedEchap();
            return;
        }
        if (HandleUndoShortcut(key))
        {
            consumed = true;
            return;
        }
        // The letter keys play no notes here (ComputerKeyboard): they would only in the maker's
        // standalone application, and a key event of the toolkit on this platform carries no
        // physical key code, which the keyboard needs to be the same whatever the layout.
        UIBuilder* builder = GetBuilder();
        if (builder == nullptr)
            return;
        if (JuceNorvaneLib::Debug::HandleDebugShortcut(*builder, key))
        {
            consumed = true;
            return;
        }
        const int code = key.getKeyCode();
        const bool plus = code == '+' || code == juce::KeyPress::numberPadAdd;
        const bool minus = code == '-' || code == juce::KeyPress::numberPadSubtract;
        if (plus && (HasExactly(key, command) || HasExactly(key, command | shift)))
        {
            builder->SelectNextResolution();
            consumed = true;
        }
        else if (minus && HasExactly(key, command))
        {
            builder->SelectPreviousResolution();
            consumed = true;
        }
    });
    // A shortcut that failed was still meant for the editor.
    return consumed;
}

JuceNorvaneLib::PresetBrowserController* JucedBaseView::GetBuilderBrowser() const
{
    UIBuilder* builder = GetBuilder();
    if (builder == nullptr)
        return nullptr;
    JuceNorvaneLib::IPresetManager* manager = builder->GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return &manager->GetPresetBrowserController();
}

void JucedBaseView::MakeWaitingBrowserPage() const
{
    if (const auto* builder = dynamic_cast<const JucedUIBuilder*>(GetBuilder()))
        builder->MakeWaitingBrowserPage();
}

void JucedBaseView::ShowTaggedPresets(JuceNorvaneLib::PresetBrowserController* browser, int index)
{
    // An effect has no tags to list.
    auto* pages = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(browser);
    if (pages == nullptr || JuceNorvaneLib::IsEffectInstrument(JuceNorvaneLib::GetProductInstrumentId()))
        return;
    MakeWaitingBrowserPage();
    if (JuceNorvaneLib::Browser::IBrowserPage* page = pages->GetAttachedPage())
        page->EnterExploreFromHome();
    if (auto* tags = dynamic_cast<JuceNorvaneLib::Browser::Views::TagsListComponent*>(
            GetBuilder()->FindComponent("Tags List")))
        tags->SelectIndex(index);
    pages->filterPresetList(true, true);
}

void JucedBaseView::OpenBrowserSearch(JuceNorvaneLib::PresetBrowserController& browser)
{
    // The browser's page of this editor, in front with the list of every sound (the view its
    // "All Sounds" button shows), and its search bar taking the typing.
    auto* pages = dynamic_cast<JuceNorvaneLib::Browser::PresetBrowserController*>(&browser);
    MakeWaitingBrowserPage();
    JuceNorvaneLib::Browser::IBrowserPage* page = pages != nullptr ? pages->GetAttachedPage() : nullptr;
    if (page == nullptr)
        return;
    page->EnterExploreFromHome();
    page->ReturnToSearchBar(true);
}

bool JucedBaseView::HandleUndoShortcut(const juce::KeyPress& key)
{
    // Hosts have undo keys of their own; only the maker's standalone application leaves them to us.
    if (!mHost.IsStandalone())
        return false;
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (!modifiers.isCommandDown() && !modifiers.isCtrlDown())
        return false;
    UndoSystem& undo = mHost.GetUndo();
    const bool undoKey = IsKey(key, 'z') && !modifiers.isShiftDown();
    const bool redoKey = IsKey(key, 'y') || (IsKey(key, 'z') && modifiers.isShiftDown());
    if (undoKey && undo.CanUndo())
    {
        ShowUndoNotice(undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex())),
                       " Undone !");
        undo.Undo();
        return true;
    }
    if (redoKey && undo.CanRedo())
    {
        ShowUndoNotice(undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex() + 1)),
                       " Redone !");
        undo.Redo();
        return true;
    }
    return false;
}

void JucedBaseView::ShowUndoNotice(std::string name, const char* done)
{
    UIBuilder* builder = GetBuilder();
    if (builder == nullptr || builder->GetContext().mMessageLine == nullptr)
        return;
    if (name.size() > kLongestUndoName)
    {
        // Cut in place: g++ 12 warns falsely (-Warray-bounds) about the temporary of
        // substr() + "..." in some of the batches this file is compiled in.
        name.resize(kLongestUndoName - 3);
        name += "...";
    }
    builder->GetContext().mMessageLine->ShowTimedMessage("\"" + name + "\"" + done, kUndoNoticeMilliseconds);
}

void JucedBaseView::ActivateLogs()
{
    // A configuration the user put on the desktop chooses the categories; without one the log
    // file opens with the logger's defaults.
    std::string desktop;
    stlutils::GetSpecialFolder(kDesktopFolder, desktop);
    std::string configuration = desktop + "/sdk.log.conf";
    std::error_code error;
    if (!std::filesystem::exists(configuration, error))
        configuration.clear();
    const std::string file =
        JuceNorvaneLib::GetInstrumentName(JuceNorvaneLib::ThisInstrumentId, true) + "_Log.txt";
    {
        CLog& log = CSingleton<CLog>::GetInstance();
        std::lock_guard lock(log.GetMutex());
        log.ReadConfig(configuration, file, false, true);
    }
    Log().Log("gui", CLog::Notice, "Activate Logs for this session");
    if (UIBuilder* builder = GetBuilder(); builder != nullptr && builder->GetContext().mMessageLine != nullptr)
        builder->GetContext().mMessageLine->ShowTimedMessage("Logs activated on this session.",
                                                             kLogsNoticeMilliseconds);
}

bool JucedBaseView::IsNksHost() const
{
    return mHost.IsNksHost();
}

std::int32_t JucedBaseView::GetHostApplication() const
{
    return mHost.GetHostApplication();
}

bool JucedBaseView::TakeHostRepaintRequest()
{
    return mHost.TakeViewModeChanged();
}

void JucedBaseView::OpenAbout()
{
    if (GetBuilder() != nullptr)
        GetBuilder()->OpenAboutBox();
}

void JucedBaseView::OpenAudioSettings()
{
    // The audio settings belong to the maker's standalone application, which hears of it through
    // the controller's notifier.
    mHost.OpenAudioSettings();
}

void JucedBaseView::Automap()
{
    // The main page's macros and mapped controls take their default destinations again.
    const ParamMappingMgr::SlotLoadOptions defaults{
        .mOrigin = static_cast<std::int32_t>(kOriginInternal),
        .mDefaultMappings = true,
        .mDefaultMacros = true};
    mHost.GetMacros().LoadCurrentSlot(defaults, 0);
}

void JucedBaseView::EnsureInterface()
{
    if (mConnected || mConnectAsked)
        return;
    mConnectAsked = true;
    mHost.ConnectEditorView(*this);
}

void JucedBaseView::ConnectInterface(UIBuilder* builder, JucedViewComp* root, bool built)
{
    SetBuilder(builder);
    SetRootView(root);
    mGuiUsable = built;
    mRoot = root;
    mConnected = true;
    if (mRoot != nullptr)
        setSize(std::max(1, mRoot->getWidth()), std::max(1, mRoot->getHeight()));
}

void JucedBaseView::DetachRoot()
{
    if (mRoot == nullptr)
        return;
    if (mRoot->GetBaseView() == this)
        mRoot->AttachToView(nullptr);
    mRoot = nullptr;
    SetRootView(nullptr);
    SetBuilder(nullptr);
}

} // namespace Norvane::WrapperLib
