#pragma once

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/WindowRefreshGate.h"
#include "EditorHost/HostWindowWatch.h"

#include <juce_events/juce_events.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Norvane::JuceNorvaneLib {
class PresetBrowserController;
}

namespace Norvane::WrapperLib {

class IEditorViewHost;
class JucedViewComp;

// The editor view the host receives from createView: a thin shell that embeds the controller's
// interface (the root view, built once and kept by the controller) in the host's X11 window.
//
// Its X11 window (and the toolkit's image of it) outlives each host window: removed, the window
// moves under the screen's root, unseen, and the next attach moves it into the host's new window
// instead of making one. The controller keeps the view once the host let go of it (parked) and
// hands the same view out at the next createView, so that a reopening makes no new native window
// and paints into the image it painted last. The view, and its window, go when the controller
// lets go of it (its interface torn down) and no host holds it.
//
// It answers the host's view calls (platform type, attach and remove, sizes), keeps the host
// window at the root's size (the root asks through FollowRoot, the host is asked through its plug
// frame's resizeView), asks while attached whether it is visible and whether it has the keyboard
// (and with the same wake-up fits the root's size to the display), and receives the editor's keys.
// It asks once, a poll interval after something that may have changed the answers: the host's
// window or one above it mapped, unmapped, moved or resized, the screen resized (HostWindowWatch),
// the keyboard focus moved, the pointer used in a window of the toolkit. Where it cannot hear the
// X server (or in an NKS host, whose view mode only a poll sees) it asks twice a second instead.
// Its window refreshes only while the interface asks for frames (WindowRefreshGate).
//
// Threads: the host calls from its user-interface thread. When the plug frame offers the host's
// run loop, that thread serves the toolkit from setFrame on and is the message thread; otherwise
// each call is run on the toolkit's message thread (a thread of ours) and waited for. No exception
// leaves a host call: each is caught, logged, and answered with kResultFalse.
class JucedBaseView final : public Steinberg::Vst::EditorView,
                            public JuceNorvaneLib::DeclarativeUI::BaseView,
                            private juce::Timer
{
public:
    static constexpr const char* kPlatformType = "X11EmbedWindowID";
    // Nothing tells an embedded view that the host hid its window: it asks (the X server), a poll
    // interval after it heard something that may have hidden it, or twice a second where it cannot
    // hear; once hidden it stops asking and hears the window shown again (HostWindowWatch).
    static constexpr int kPollIntervalMs = 500;

    // Made by the controller's createView, with the controller's builder and root view (not owned);
    // the host outlives the view.
    JucedBaseView(IEditorViewHost& host, JuceNorvaneLib::DeclarativeUI::UIBuilder* builder, JucedViewComp* root,
                  bool built);
    ~JucedBaseView() override;
    JucedBaseView(const JucedBaseView&) = delete;
    JucedBaseView& operator=(const JucedBaseView&) = delete;

    // ---- IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;
    // The last reference goes on the message thread: the view is a toolkit component. The host's
    // last reference of a view the controller keeps parks it (Park).
    Steinberg::uint32 PLUGIN_API release() override;

    // The controller keeps the view across the host's views (KeepForController, with the reference
    // the controller holds). Parked, the host has let go: the view holds neither the controller
    // nor an interface, and waits under the screen's root for the controller to hand it out again
    // (ReturnToHost, before the host's reference is added). LetGo gives up the controller's
    // reference: a parked view goes at once (on the caller's thread, which holds the message
    // thread), a view a host still holds goes with the host's last reference.
    void KeepForController();
    bool IsParked() const { return mParked; }
    void ReturnToHost();
    void LetGo();

    // The root asks the view (and through it the host) for the root's size.
    void FollowRoot(int width, int height);
    // Asks the host for the root's size; without force only while the view follows the root.
    void ResizeHostWindow(bool force);
    void LayoutChildren() override;
    // The interface built again from its description (the debug reload), in this view.
    void RebuildGUI() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // While a control inside holds the keyboard the view does not want it (UpdateFocusWish).
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void focusGained(FocusChangeType cause) override;
    bool ShouldRenderOpenGL() override { return IsEditorVisible(); }
    bool IsEditorVisible() const { return mVisible.load(); }
    bool IsKeyWindow() const { return mKeyWindow.load(); }
    bool IsAttachedToHost() const { return mParent != nullptr; }
    // Whether the instrument runs in an NKS host (which shows the editor in a window of its own size).
    bool IsNksHost() const;
    // The host kind found when the instrument was initialised (DetectHostApplication).
    std::int32_t GetHostApplication() const;
    // Whether the NKS host set its view mode since the last call (the editor then paints anew).
    bool TakeHostRepaintRequest();

    // Alt+L: logging on until the plug-in is unloaded, into "<instrument>_Log.txt" on the desktop, with
    // the categories of the desktop's "sdk.log.conf" when there is one; the message line says so.
    void ActivateLogs();
    void OpenAbout();
    void OpenAudioSettings();
    // The description's "Automap": the instrument's macros and mapped controls take the default
    // destinations of its mapping configuration.
    void Automap();
    // The controller's interface goes while the host still holds the view: the view lets go of it
    // and answers the host's calls without an interface from then on.
    void DetachRoot();
    // The controller places its interface in the view (ConnectEditorView), once.
    void ConnectInterface(JuceNorvaneLib::DeclarativeUI::UIBuilder* builder, JucedViewComp* root, bool built);
    bool IsInterfaceConnected() const { return mConnected; }
    JucedViewComp* GetJucedRoot() const { return mRoot; }

    // What the visibility poll last saw of its thread, for the hosts that drive our timers.
    std::thread::id GetLastPollThread() const;
    int GetPollCount() const { return mPollCount.load(); }
    // Whether the visibility poll runs twice a second (while attached to a host window that shows
    // it, where the view cannot hear the host's window).
    bool IsPolling() const { return !mHearsHost && isTimerRunning(); }
    // Whether the view, attached, hears the host's window instead of polling.
    bool IsHearingHostWindow() const { return mHearsHost && mHostWindowWatch.IsWatching(); }
    // Whether one question is due, a poll interval after what may have changed its answers.
    bool IsAskingSoon() const { return mHearsHost && isTimerRunning(); }
    // Whether the view waits, without polling, for the host to show the window it hid.
    bool IsWaitingForHostWindow() const { return mHostWindowWatch.IsWatching() && (!mHearsHost || mHostHidden); }

    // A repaint was asked in the interface: the window paints again (drawn in software; the OpenGL
    // layer asks for its own frames).
    void RequestWindowFrame();
    const JuceNorvaneLib::DeclarativeUI::WindowRefreshGate& GetRefreshGate() const { return mRefreshGate; }

private:
    // In the maker's standalone application: Ctrl+Z undoes, Ctrl+Y or Ctrl+Shift+Z redoes, and the
    // message line names what was undone or redone. False when the key is not one of them or
    // there is nothing to undo or redo.
    bool HandleUndoShortcut(const juce::KeyPress& key);
    // The browser of the editor's preset manager; none without a builder. Throws when the
    // builder has no preset manager or the manager no browser.
    JuceNorvaneLib::PresetBrowserController* GetBuilderBrowser() const;
    // The browser's page is attached to the browser once made: the shortcuts that open one of its
    // views make it first when its tab was never shown.
    void MakeWaitingBrowserPage() const;
    // Alt+Ctrl+digit or Alt+Cmd+digit: the presets of the tags list's entry index (0 for digit 1).
    void ShowTaggedPresets(JuceNorvaneLib::PresetBrowserController* browser, int index);
    // Ctrl+F or Cmd+F: the browser's page with every sound, its search bar editing.
    void OpenBrowserSearch(JuceNorvaneLib::PresetBrowserController& browser);
    void ShowUndoNotice(std::string name, const char* done);
    void timerCallback() override;
    void Poll();
    // The toolkit hands the keyboard to the window's top component, this view, when the X server
    // reports that the window has the focus, which it does after the click that moved the focus
    // there (from the host's window). The search field clicked first would lose its edit and what
    // is typed: the view wants the keyboard only while no control inside holds it.
    void UpdateFocusWish();
    void ApplyHostVisibility(bool visible);
    // The host hid its window: the poll stops and the view waits to hear the window mapped again
    // (it polls on where it cannot hear that).
    void RestUntilHostShows();
    // Something above the editor was mapped, unmapped or moved to another parent: asked now whether
    // the editor shows (hidden, the poll stops; shown again, it resumes). Moved or resized: asked
    // soon where it is.
    void OnHostWindowChanged(HostWindowWatch::Change change);
    // Hearing the host's window where the watch connects, else the poll twice a second.
    void StartHearingOrPolling();
    void StopHearing();
    // One question a poll interval from now, unless one is due already.
    void AskSoon();
    // The hovered control's tooltip goes (a bubble fades after the managers' hide delay).
    void HideTooltips();
    void AttachToParent(void* parent, Steinberg::FIDString type);
    void AskHostForRootSize();
    // The first call that needs the interface asks the controller for it: a view the host makes
    // only to learn that there is an editor builds nothing.
    void EnsureInterface();
    void RemoveFromParent();
    // The window the view kept from its last attach, moved into the host's window; false when the
    // view has none or it is gone (the view then makes one).
    bool ReuseKeptWindow(void* parent);
    // The host let go of a view the controller keeps: what the view's end would do, but the
    // window.
    void Park();
    Steinberg::tresult Guarded(const char* where, const std::function<Steinberg::tresult()>& call);

    IEditorViewHost& mHost;
    JucedViewComp* mRoot = nullptr;
    bool mConnected = false;
    bool mConnectAsked = false;
    Steinberg::IPtr<Steinberg::IPlugFrame> mFrame;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> mHostRunLoop;
    void* mParent = nullptr;
    bool mKept = false;
    bool mParked = false;
    bool mInternalResize = false;
    // The host is asked for the root's size when it offers another, at most kMaxHostAsks times
    // per attach.
    bool mAskingHost = false;
    int mHostAsks = 0;
    static constexpr int kMaxHostAsks = 3;
    int mSavedHeight = 0;
    std::atomic<bool> mVisible{true};
    std::atomic<bool> mKeyWindow{true};
    std::atomic<int> mPollCount{0};
    mutable std::mutex mPollThreadMutex;
    std::thread::id mLastPollThread;
    JuceNorvaneLib::DeclarativeUI::WindowRefreshGate mRefreshGate;
    // The toolkit's pointer events, in any of its windows (the editor's menus too), ask soon: the
    // pointer poll the toolkit started again with them is stopped then.
    struct PointerUse final : juce::MouseListener
    {
        explicit PointerUse(JucedBaseView& view) : mView(view) {}
        void mouseMove(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseEnter(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseExit(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseDown(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseDrag(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseUp(const juce::MouseEvent&) override { mView.AskSoon(); }
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { mView.AskSoon(); }
        JucedBaseView& mView;
    };
    PointerUse mPointerUse{*this};
    // Attached and hearing the host's window: the timer asks once, then rests.
    bool mHearsHost = false;
    // The host's window was last seen hidden.
    bool mHostHidden = false;
    HostWindowWatch mHostWindowWatch{[this](HostWindowWatch::Change change) { OnHostWindowChanged(change); }};
};

} // namespace Norvane::WrapperLib
