#include "DeclarativeUI/ViewComp.h"

#include "CLog.h"
#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "LookAndFeel/NLookAndFeel.h"

#include <cstdlib>
#include <limits>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

constexpr juce::uint32 kRootBackground = 0xEE2A2A2A;
// The host's title bar and the dock take about this much of the display's user area.
constexpr int kAvailableHeightMargin = 22;

} // namespace

ViewComp::ViewComp(const std::string& name) : SmartComponent(name), mContext(std::make_unique<NorvaneContext>())
{
    mGuiWillRebuild = CreateSignal<void()>("GuiWillRebuild");
    CreateSlot<void(int)>("SetOpenGLRendering", [this](int value) { mOpenGLRenderingEnabled = value == 0; });
    mContext->mOwner = this;
    SetRenderContext(mContext.get());
    SetScaleProvider(mContext.get());
    setLookAndFeel(&LookAndFeel::NLookAndFeel::GetInstance());
    SetBackgroundColour(juce::Colour(kRootBackground));
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    mOpenGLBackground = nullptr;
    ReleaseOpenGL();
    mRenderLayer.reset();
    // A base view that outlives the root view must not reach it.
    if (mBaseView != nullptr && mBaseView->GetRootView() == this)
        mBaseView->SetRootView(nullptr);
    // The children may still reach the root view (its context, its signals) while they go.
    DeleteAllChildren();
    setLookAndFeel(nullptr);
}

bool ViewComp::RegisterSignalImpl(const std::string& name)
{
    return SmartComponent::RegisterSignalImpl(name);
}

bool ViewComp::RegisterSlotImpl(const std::string& name)
{
    return SmartComponent::RegisterSlotImpl(name);
}

void ViewComp::DeleteAllChildren()
{
    mOpenGLBackground = nullptr;
    SmartComponent::DeleteAllChildren();
}

void ViewComp::EmitGuiWillRebuild()
{
    Emit("GuiWillRebuild", mGuiWillRebuild);
}

void ViewComp::SetBaseView(BaseView* view)
{
    mBaseView = view;
    if (view == nullptr)
        return;
    setVisible(true);
    view->addAndMakeVisible(this);
    setVisible(true);
    setTopLeftPosition(0, 0);

    const UIBuilder* builder = view->GetBuilder();
    if (builder != nullptr && !builder->GetLastError().empty())
        ShowLoadingError(builder->GetLastError());
    else
        view->mGuiUsable = true;
}

namespace {

ViewComp::TreeErrorPresenter& TreeErrorPresenterSlot()
{
    static ViewComp::TreeErrorPresenter presenter;
    return presenter;
}

} // namespace

void ViewComp::SetTreeErrorPresenter(TreeErrorPresenter presenter)
{
    TreeErrorPresenterSlot() = std::move(presenter);
}

// A tree that holds the shared message popup shows the error there, over what was built, and stays
// usable; without one the failure goes to the alert and the view's error screen.
void ViewComp::ShowLoadingError(const std::string& error)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Error on GUI loading: ", error);
    const TreeErrorPresenter& inTree = TreeErrorPresenterSlot();
    mErrorPopup = inTree ? inTree(*this, "Error on GUI loading: " + error, [this] { Reinstall(); }) : nullptr;
    if (mErrorPopup != nullptr)
    {
        mBaseView->mGuiUsable = true;
        return;
    }
    mBaseView->mGuiUsable = false;
    if (!mAlertPresenter)
        return;
    AlertRequest request;
    request.title = "Error while loading the plugin interface";
    request.message = "Something went wrong, we strongly recommend you to reinstall the product.";
    // The alert may outlive the root view (it belongs to no component): its answer then goes nowhere.
    request.onClose = [self = juce::Component::SafePointer<ViewComp>(this)](int result) {
        if (result == 1 && self != nullptr)
            self->Reinstall();
    };
    mAlertPresenter(request);
}

void ViewComp::Reinstall()
{
    UIBuilder* builder = mBaseView != nullptr ? mBaseView->GetBuilder() : nullptr;
    if (builder == nullptr || !mReinstallAddress)
        return;
    const std::optional<std::string> url = mReinstallAddress(builder->GetPresetManager());
    if (!url.has_value() || url->empty())
    {
        // Nothing to open; the log tells support why the choice did nothing.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "Reinstall: the product gives no resources address");
        return;
    }
    if (mUrlLauncher)
        mUrlLauncher(*url);
}

bool ViewComp::RenderSnapshotBackground()
{
    if (mOpenGLBackground == nullptr)
        return false;
    mOpenGLBackground->RenderBackground();
    return true;
}

void ViewComp::SetRenderLayer(std::unique_ptr<IViewRenderLayer> layer)
{
    ReleaseOpenGL();
    mRenderLayer = std::move(layer);
}

void ViewComp::InitRenderContext()
{
    if (mBaseView == nullptr)
        return;
    if (mRenderLayer != nullptr)
    {
        mFrameRendered.store(false);
        mRenderLayer->ApplyPixelFormat(mMultisampling);
        mRenderLayerAttached = mRenderLayer->Attach(*mBaseView);
        if (mRenderLayerAttached)
            mRenderLayer->SetFrameRate(mFrameRate);
    }
    // The error popup was laid out when the view was placed, before the editor had its window on
    // the host's display: its parts are laid out again now that it has.
    if (mErrorPopup != nullptr)
        mErrorPopup->LayoutChildren();
}

void ViewComp::ReleaseOpenGL()
{
    if (mRenderLayer != nullptr && mRenderLayerAttached)
        mRenderLayer->Release();
    mRenderLayerAttached = false;
    mFrameRendered.store(false);
}

void ViewComp::ApplyPixelFormat()
{
    if (mRenderLayer == nullptr)
        return;
    mRenderLayer->ApplyPixelFormat(mMultisampling);
}

void ViewComp::SetFrameRate(int framesPerSecond)
{
    mFrameRate = framesPerSecond;
    if (mRenderLayer != nullptr && mRenderLayerAttached)
        mRenderLayer->SetFrameRate(framesPerSecond);
}

void ViewComp::SetSize(int width, int height)
{
    mRequestedHeight = height;
    const int limit = GetAvailableScreenHeight();
    const int clamped = std::min(limit, height);
    if (mInSetSize)
    {
        setBounds(getX(), getY(), width, clamped);
        return;
    }
    mInSetSize = true;
    setBounds(getX(), getY(), width, clamped);
    UpdateBaseViewBounds();
    mInSetSize = false;
    mLastFrameTime = std::chrono::steady_clock::now();
}

int ViewComp::GetAvailableScreenHeight() const
{
    const int available = SmartComponent::GetAvailableScreenHeight();
    if (available == std::numeric_limits<int>::max())
        return available;
    return available - kAvailableHeightMargin;
}

void ViewComp::UpdateBaseViewBounds()
{
    if (mBaseView != nullptr)
        mBaseView->setBounds(0, 0, getWidth(), getHeight());
}

void ViewComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mReferenceWidth == 0.0f)
        mReferenceWidth = static_cast<float>(getWidth());
    if (!mInSetSize)
        UpdateBaseViewBounds();
}

void ViewComp::PaintDebugOverlay(juce::Graphics& g)
{
    SmartComponent::PaintDebugOverlay(g);
    if (!mShowRepaints)
        return;
    const float hue = static_cast<float>(std::rand()) / 2147483648.0f;
    g.setColour(juce::Colour::fromHSV(hue, 0.7f, 0.7f, 1.0f).withAlpha(static_cast<juce::uint8>(0x40)));
    g.fillRect(g.getClipBounds());
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
