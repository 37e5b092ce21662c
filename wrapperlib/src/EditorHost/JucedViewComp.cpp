#include "EditorHost/JucedViewComp.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/Builder/BuilderConstants.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ViewOpenGLRenderLayer.h"
#include "IPerformanceManager.h"
#include "Instruments/InstrumentTable.h"
#include "NorvaneProcessor/HostApplication.h"
#include "PresetBrowser/ProductUrl.h"
#include "Signals/SignalConnector.h"
#include "EditorHost/HostWindowViewable.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/OpenGLProbe.h"
#include "EditorHost/RetainedFrameCache.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace JuceNorvaneLib::DeclarativeUI;

namespace {

// Below this height (times the drawing scale) the available height is never reported: a display
// that small still shows the editor, with the host scrolling it.
constexpr float kMinimumAvailableHeight = 1150.0f;
// What the host's title bar and the desktop's panels take from the display.
constexpr int kHostMargin = 22;
// An NKS host's bar above the editor, and the height below which its polling never shrinks it.
constexpr int kNksHostBar = 13;
constexpr int kNksMinimumHeight = 500;

} // namespace

JucedViewComp::JucedViewComp() : ViewComp(kName)
{
    RegisterSignals();
    RegisterSlots();
    // The last frame outlives the editor's closing, so a reopened editor shows without painting.
    setCachedComponentImage(new RetainedFrameCache(*this));
    // The controller's focus timer stops once the focus is in this view; the keys it does not use
    // still reach the editor's shortcuts in the view holding it.
    setWantsKeyboardFocus(true);
    // A failed interface: the alert, and its "Reinstall" opens the product's resources page as the
    // settings menu's Help entries open theirs.
    SetAlertPresenter([this](const AlertRequest& request) { ShowLoadingErrorAlert(request); });
    SetReinstallAddress([](JuceNorvaneLib::IPresetManager* presets) {
        return JuceNorvaneLib::GetProductUrl(presets, JuceNorvaneLib::ThisInstrumentId,
                                             std::string(BuilderConstants::kResourcesUrl));
    });
    SetUrlLauncher([](const std::string& url) {
        juce::URL(juce::String::fromUTF8(url.c_str())).launchInDefaultBrowser();
    });
}

void JucedViewComp::ShowLoadingErrorAlert(const AlertRequest& request)
{
    // One alert at a time: every opening of a failed editor shows it again.
    delete mLoadingErrorAlert.getComponent();
    auto* alert = new juce::AlertWindow(juce::String::fromUTF8(request.title.c_str()),
                                        juce::String::fromUTF8(request.message.c_str()),
                                        juce::MessageBoxIconType::InfoIcon);
    alert->addButton("Reinstall", 1, juce::KeyPress(juce::KeyPress::returnKey));
    alert->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    mLoadingErrorAlert = alert;
    alert->enterModalState(true, juce::ModalCallbackFunction::create(request.onClose), true);
}

const RetainedFrameCache* JucedViewComp::GetFrameCache() const
{
    return dynamic_cast<const RetainedFrameCache*>(getCachedComponentImage());
}

void JucedViewComp::SetFrameClosed(bool closed)
{
    if (auto* cache = dynamic_cast<RetainedFrameCache*>(getCachedComponentImage()))
        cache->SetClosed(closed);
}

JucedViewComp::~JucedViewComp()
{
    mSizeTimer.reset();
    // An alert still open when the instrument goes must not outlive the code that answers it.
    delete mLoadingErrorAlert.getComponent();
}

void JucedViewComp::RegisterSignals()
{
    mCurrentGuiVariation = CreateSignal<void(const std::string&)>("CurrentGuiVariation");
    mCurrentGuiBuildInvalid = CreateSignal<void()>("CurrentGuiBuildInvalid");
    mCurrentSlotEdited = CreateSignal<void(int)>("CurrentSlotEdited");
    mSlotLoaded = CreateSignal<void()>("SlotLoaded");
    mKeyPressedEchap = CreateSignal<void()>("KeyPressedEchap");
    mSetAudioSettingsEnabled = CreateSignal<void(int)>("SetAudioSettingsEnabled");
    mGuiLoaded = CreateSignal<void()>("GuiLoaded");
    mCanOptimizeSize = CreateSignal<void(int)>("CanOptimizeSize");
    mBaseViewLoaded = CreateSignal<void()>("BaseViewLoaded");
    mUpOrDownArrowKeyPressed = CreateSignal<void(int)>("UpOrDownArrowKeyPressed");
    mLeftOrRightArrowKeyPressed = CreateSignal<void(int)>("LeftOrRightArrowKeyPressed");
}

void JucedViewComp::RegisterSlots()
{
    CreateSlot<void()>("OpenAudioSettings", [this] {
        if (JucedBaseView* view = GetJucedView())
            view->OpenAudioSettings();
    });
    CreateSlot<void()>("OpenAbout", [this] {
        if (JucedBaseView* view = GetJucedView())
            view->OpenAbout();
    });
    CreateSlot<void()>("OptimizeSize", [this] {
        mPendingHeight = true;
        UpdateSizeFromDisplay();
    });
    CreateSlot<void()>("Automap", [this] {
        if (JucedBaseView* view = GetJucedView())
            view->Automap();
    });
    CreateSlot<void()>("FocusSearchBar", [this] {
        // Through the editor's own shortcut for the search bar: an f without Ctrl is a letter the
        // editor leaves to whatever has the focus.
        if (JucedBaseView* view = GetJucedView())
            view->keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f'));
    });
    CreateSlot<void()>("ZoomIn", [this] {
        if (JucedBaseView* view = GetJucedView(); view != nullptr && view->GetBuilder() != nullptr)
            view->GetBuilder()->SelectNextResolution();
    });
    CreateSlot<void()>("ZoomOut", [this] {
        if (JucedBaseView* view = GetJucedView(); view != nullptr && view->GetBuilder() != nullptr)
            view->GetBuilder()->SelectPreviousResolution();
    });
}

JucedBaseView* JucedViewComp::GetJucedView() const
{
    return dynamic_cast<JucedBaseView*>(GetBaseView());
}

void JucedViewComp::AttachToView(BaseView* view)
{
    if (view == nullptr && GetBaseView() != nullptr && getParentComponent() == GetBaseView())
        GetBaseView()->removeChildComponent(this);
    SetBaseView(view);
    if (view != nullptr)
        setBounds(0, 0, getWidth(), getHeight());
    // A repaint asked anywhere in the tree is a frame for the host window to paint.
    if (auto* cache = dynamic_cast<RetainedFrameCache*>(getCachedComponentImage()))
    {
        JucedBaseView* juced = dynamic_cast<JucedBaseView*>(view);
        cache->SetFrameRequestHandler(juced != nullptr ? std::function<void()>([juced] { juced->RequestWindowFrame(); })
                                                       : std::function<void()>());
    }
    SetSizePolling(dynamic_cast<JucedBaseView*>(view) != nullptr);
    if (view != nullptr)
        Emit("BaseViewLoaded", mBaseViewLoaded);
}

void JucedViewComp::SetSizePolling(bool on)
{
    // Every attach starts a timer of its own: one kept from an earlier attach would keep the mode
    // of the host it was started for (a delayed start is the NKS hosts' alone).
    mSizeTimer.reset();
    if (!on || GetJucedView() == nullptr)
        return;
    mSizeTimer = std::make_unique<SizeUpdaterTimer>(*this);
    mSizeTimer->Start(IsInNksHost());
}

void JucedViewComp::UpdateBaseViewBounds()
{
    JucedBaseView* view = GetJucedView();
    if (view == nullptr)
    {
        ViewComp::UpdateBaseViewBounds();
        return;
    }
    view->FollowRoot(getWidth(), getHeight());
}

bool JucedViewComp::IsInNksHost() const
{
    const JucedBaseView* view = GetJucedView();
    return view != nullptr && view->IsNksHost();
}

void JucedViewComp::LayoutChildren()
{
    ViewComp::LayoutChildren();
    if (mSizeTimer != nullptr && IsInNksHost())
        mSizeTimer->Start(true);
}

juce::Point<int> JucedViewComp::GetScreenPlace(const JucedBaseView& view) const
{
    // The toolkit places a window inside the host's where the host's window was when ours was
    // made; the host's window may have moved since, taking ours with it. The server knows.
    const std::optional<std::pair<int, int>> server = GetWindowScreenPosition(view.getWindowHandle());
    if (!server)
        return getScreenPosition();
    const juce::Point<int> physical(server->first, server->second);
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    return displays.physicalToLogical(physical) + getScreenPosition() - view.getScreenPosition();
}

int JucedViewComp::GetAvailableScreenHeight() const
{
    int minimum = static_cast<int>(GetScale() * kMinimumAvailableHeight);
    const JucedBaseView* view = GetJucedView();
    if (view == nullptr || !view->isShowing())
        return std::max(SmartComponent::GetAvailableScreenHeight() - kHostMargin, minimum);
    const juce::Point<int> position = GetScreenPlace(*view);
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(position);
    if (display == nullptr)
        return std::numeric_limits<int>::max();
    // Logic places the editor's window itself and moves it to fit: the display's whole height is
    // the editor's. Elsewhere the editor stays where it is and has what lies below its top.
    int available = view->GetHostApplication() == kHostLogic ? display->userArea.getHeight()
                                                             : display->userArea.getBottom() - position.y;
    // An NKS host's own bar takes its part of the display, and it may show the editor smaller.
    if (IsInNksHost())
    {
        available -= kNksHostBar;
        minimum = 0;
    }
    return std::max(available, minimum);
}

void JucedViewComp::UpdateSizeFromDisplay()
{
    GuiBorder::Run("JucedViewComp::UpdateSizeFromDisplay", [this] {
        JucedBaseView* view = GetJucedView();
        if (view != nullptr && view->IsNksHost())
        {
            // The host changed its view mode (big, compact): the editor shows in its new frame.
            if (view->TakeHostRepaintRequest())
                repaint();
            const int available = std::max(GetAvailableScreenHeight(), kNksMinimumHeight);
            const int wanted = GetRequestedHeight() > 0 ? GetRequestedHeight() : getHeight();
            const int fitted = std::min(wanted, available);
            if (fitted != mLastAvailableHeight)
                setBounds(getX(), getY(), getWidth(), fitted);
            if (mLastAvailableHeight != available)
            {
                mLastAvailableHeight = available;
                repaint();
            }
        }
        if (view != nullptr)
        {
            const juce::Displays::Display* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForPoint(GetScreenPlace(*view));
            if (display != nullptr && static_cast<float>(display->scale) != mScreenScale)
            {
                mScreenScale = static_cast<float>(display->scale);
                view->resized();
            }
        }
        const int requested = GetRequestedHeight() > 0 ? GetRequestedHeight() : getHeight();
        const int height = std::min(GetAvailableScreenHeight(), requested);
        const bool canOptimize = height > getHeight();
        if (canOptimize != mCanOptimize)
        {
            mCanOptimize = canOptimize;
            Emit("CanOptimizeSize", mCanOptimizeSize, canOptimize ? 1 : 0);
        }
        if (mPendingHeight)
        {
            mPendingHeight = false;
            if (height != getHeight())
                setBounds(getX(), getY(), getWidth(), height);
        }
        if (mRepaintPending)
            repaint();
    });
}

void JucedViewComp::InitRenderContext()
{
    mScreenScale = 0.0f;
    // The interface draws through OpenGL where the display offers it and software is not forced,
    // in software otherwise (a layer whose context then reports no usable version releases
    // itself, back to software).
    if (GetRenderLayer() == nullptr && IsOpenGLOffered())
    {
        auto layer = std::make_unique<ViewOpenGLRenderLayer>(*this);
        // The recorder outlives the editor; its frame push copies one record into a ring.
        if (mPerformanceRecorder != nullptr)
            layer->GetLayer().SetStatisticsCallback(
                [recorder = mPerformanceRecorder](const JuceNorvaneLib::Performance::OpenGLFrameStatistics& frame) {
                    recorder->AddOpenGLFrameStatistics(frame);
                });
        SetRenderLayer(std::move(layer));
    }
    ViewComp::InitRenderContext();
}

void JucedViewComp::UpdateFocusWish()
{
    setWantsKeyboardFocus(!hasKeyboardFocus(true) || hasKeyboardFocus(false));
}

void JucedViewComp::focusLost(FocusChangeType cause)
{
    ViewComp::focusLost(cause);
    UpdateFocusWish();
}

void JucedViewComp::focusOfChildComponentChanged(FocusChangeType cause)
{
    ViewComp::focusOfChildComponentChanged(cause);
    UpdateFocusWish();
}

bool JucedViewComp::keyPressed(const juce::KeyPress& key)
{
    // The toolkit's own codes for the arrows (the platform's differ).
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        Emit("LeftOrRightArrowKeyPressed", mLeftOrRightArrowKeyPressed, code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        Emit("UpOrDownArrowKeyPressed", mUpOrDownArrowKeyPressed, code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    return ViewComp::keyPressed(key);
}

void JucedViewComp::SetCurrentGuiVariation(const std::string& name)
{
    Emit("CurrentGuiVariation", mCurrentGuiVariation,
         name.empty() ? std::string() : "images/instrument_splash/" + name + ".jpg");
}

void JucedViewComp::EmitGuiLoaded()
{
    Emit("GuiLoaded", mGuiLoaded);
}

void JucedViewComp::EmitCurrentSlotEdited(int part)
{
    Emit("CurrentSlotEdited", mCurrentSlotEdited, part);
}

void JucedViewComp::EmitSlotLoaded()
{
    Emit("SlotLoaded", mSlotLoaded);
}

void JucedViewComp::EmitCurrentGuiBuildInvalid()
{
    Emit("CurrentGuiBuildInvalid", mCurrentGuiBuildInvalid);
}

void JucedViewComp::EmitSetAudioSettingsEnabled(bool enabled)
{
    Emit("SetAudioSettingsEnabled", mSetAudioSettingsEnabled, enabled ? 1 : 0);
}

void JucedViewComp::JoinSettingsMenus(SShared& context)
{
    for (const auto& [name, component] : context.mComponents)
    {
        if (component == nullptr || component == this || !component->IsSlotRegistered("SetAudioSettingsEnabled"))
            continue;
        SignalConnector(*this, *component).Connect("SetAudioSettingsEnabled", "SetAudioSettingsEnabled");
        SignalConnector(*component, *this).Connect("OpenAudioSettings", "OpenAudioSettings");
    }
}

void JucedViewComp::EmitKeyPressedEchap()
{
    Emit("KeyPressedEchap", mKeyPressedEchap);
}

} // namespace Norvane::WrapperLib
