#pragma once

#include "DeclarativeUI/ViewComp.h"
#include "EditorHost/SizeUpdaterTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
} // namespace Norvane::JuceNorvaneLib::Performance

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::WrapperLib {

class JucedBaseView;
class RetainedFrameCache;

// The root of the instrument's editor: the widget tree the GUI description builds, owned by the
// controller and kept across editor closings; each opening places it in a new host view.
//
// Beyond the root view it offers the description the plug-in's named signals and slots (about box,
// zoom, size optimisation, arrow keys, slot and GUI notifications), follows the view it is attached
// to (the view, and through it the host window, takes the root's size), and fits its height to the
// display it is shown on. When the interface failed to load and the tree has no message popup, it
// shows the toolkit's alert, whose "Reinstall" opens the product's resources address (under
// "ResourcesUrl" in the product information) in the system's browser.
//
// Thread: the message thread only.
class JucedViewComp final : public JuceNorvaneLib::DeclarativeUI::ViewComp, public ISizeUpdatable
{
public:
    static constexpr const char* kName = "JUCED_VIEW_COMP";

    JucedViewComp();
    ~JucedViewComp() override;
    JucedViewComp(const JucedViewComp&) = delete;
    JucedViewComp& operator=(const JucedViewComp&) = delete;

    // Places the root in the view (null: the root leaves the view it was in) and starts or stops the
    // size polling with it.
    void AttachToView(JuceNorvaneLib::DeclarativeUI::BaseView* view);
    JucedBaseView* GetJucedView() const;

    // The fitted height is applied at the next poll (every opening, and the "OptimizeSize" slot).
    void SetPendingHeight() { mPendingHeight = true; }
    void SetRepaintPending() { mRepaintPending = true; }
    void SetCurrentGuiVariation(const std::string& name);
    void EmitGuiLoaded();
    // The steps of showing a part's view, for the description's own reactions (splash, edited slot).
    void EmitCurrentSlotEdited(int part);
    void EmitSlotLoaded();
    void EmitCurrentGuiBuildInvalid();
    void EmitSetAudioSettingsEnabled(bool enabled);
    // Wires the settings menus of a tree just built (the components with a slot
    // "SetAudioSettingsEnabled", the preset toolbar's) to this root: they hear its
    // "SetAudioSettingsEnabled", and their "OpenAudioSettings" reaches its slot of that name. The
    // description cannot wire them itself: it would have to name this root, which is a plain view
    // where a description is built outside the plug-in (the widget library's own tests and tools).
    // Call once per build; a page made when first shown is not searched (no menu lives on one).
    void JoinSettingsMenus(JuceNorvaneLib::DeclarativeUI::SShared& context);
    void EmitKeyPressedEchap();
    // The size polling runs while the root is in a view that is attached to a host window.
    void SetSizePolling(bool on);
    bool IsSizePolling() const { return mSizeTimer != nullptr; }
    // One size poll, from the view's own poll.
    void PollSize()
    {
        if (mSizeTimer != nullptr)
            mSizeTimer->Poll();
    }
    const SizeUpdaterTimer* GetSizeTimer() const { return mSizeTimer.get(); }
    // The kept image of the interface (null when a description gave the root another cache).
    const RetainedFrameCache* GetFrameCache() const;
    // The editor closed or shows again: see RetainedFrameCache::SetClosed.
    void SetFrameClosed(bool closed);
    // The alert showing that the interface failed to load, while it is open; null otherwise.
    juce::AlertWindow* GetLoadingErrorAlert() const { return mLoadingErrorAlert.getComponent(); }

    // The instance's recorder, which then receives a record of every frame the OpenGL layer
    // renders; set before the render context is made.
    void SetPerformanceRecorder(std::shared_ptr<JuceNorvaneLib::Performance::IPerformanceManager> recorder)
    {
        mPerformanceRecorder = std::move(recorder);
    }

    void UpdateSizeFromDisplay() override;
    int GetAvailableScreenHeight() const override;
    void InitRenderContext() override;
    // In an NKS host the size polling pauses for a second after every layout.
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The root takes the keyboard when the editor opens (the controller's focus timer) and wants it
    // only while no control inside holds it: when the window gets the keyboard back from the host,
    // the toolkit returns it to the component that last held it, which would take it from the field
    // clicked meanwhile (what is typed after that first click would go nowhere).
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void UpdateFocusWish();
    void ShowLoadingErrorAlert(const AlertRequest& request);
    // The view follows the root: the view's own layout then asks the host for the new size.
    void UpdateBaseViewBounds() override;
    void RegisterSignals();
    void RegisterSlots();
    bool IsInNksHost() const;
    // The root's place on the screen, as the window system has the view's window now.
    juce::Point<int> GetScreenPlace(const JucedBaseView& view) const;

    std::unique_ptr<SizeUpdaterTimer> mSizeTimer;
    std::shared_ptr<JuceNorvaneLib::Performance::IPerformanceManager> mPerformanceRecorder;
    boost::signals2::signal<void(const std::string&)>* mCurrentGuiVariation = nullptr;
    boost::signals2::signal<void()>* mCurrentGuiBuildInvalid = nullptr;
    boost::signals2::signal<void(int)>* mCurrentSlotEdited = nullptr;
    boost::signals2::signal<void()>* mSlotLoaded = nullptr;
    boost::signals2::signal<void()>* mKeyPressedEchap = nullptr;
    boost::signals2::signal<void(int)>* mSetAudioSettingsEnabled = nullptr;
    boost::signals2::signal<void()>* mGuiLoaded = nullptr;
    boost::signals2::signal<void(int)>* mCanOptimizeSize = nullptr;
    boost::signals2::signal<void()>* mBaseViewLoaded = nullptr;
    boost::signals2::signal<void(int)>* mUpOrDownArrowKeyPressed = nullptr;
    boost::signals2::signal<void(int)>* mLeftOrRightArrowKeyPressed = nullptr;
    int mLastAvailableHeight = std::numeric_limits<int>::max();
    float mScreenScale = 0.0f;
    bool mPendingHeight = false;
    bool mCanOptimize = false;
    bool mRepaintPending = false;
    // Deleted by the toolkit when answered, by this root view when it goes first.
    juce::Component::SafePointer<juce::AlertWindow> mLoadingErrorAlert;
};

} // namespace Norvane::WrapperLib
