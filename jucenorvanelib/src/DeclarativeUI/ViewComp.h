#pragma once

#include "DeclarativeUI/IOpenGLBackground.h"
#include "DeclarativeUI/IViewRenderLayer.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/NLookAndFeel.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::Performance {
class IPerformanceManager;
}

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BaseView;

// The root of the editor's widget tree. It survives editor closings: each opening places it in a
// new BaseView. It owns the render context the tree shares, tells the user when the interface
// failed to load, and announces rebuilds through its "GuiWillRebuild" signal.
//
// The tree is drawn in software here; accelerated drawing is a layer given with SetRenderLayer
// (ViewOpenGLRenderLayer draws the tree with OpenGL), which InitRenderContext attaches to the
// current base view. The tree's widgets share this view's render context.
//
// Thread: the message thread. mFrameRendered is also written by the accelerated layer's render
// thread, hence atomic. That thread's frames also read the base view, mOpenGLBackground, the
// rendering switch and the snapshot state, only while the message manager is locked for them.
class ViewComp : public SmartComponent, public juce::DragAndDropContainer
{
public:
    // What the user is shown when the interface failed to load and the tree has no message popup:
    // a title, a message and a "Reinstall"/"Cancel" choice; the callback receives 1 for
    // "Reinstall". Injected so that tests and hosts without a desktop never open a window.
    struct AlertRequest
    {
        std::string title;
        std::string message;
        std::function<void(int)> onClose;
    };
    using AlertPresenter = std::function<void(const AlertRequest&)>;
    // Opens an address in the user's browser (injected for the same reason).
    using UrlLauncher = std::function<void(const std::string&)>;
    // The address the "Reinstall" choice opens, read from the preset manager of the view's builder
    // (null when it has none) when the choice is made; nothing: the choice opens nothing.
    using ReinstallAddress = std::function<std::optional<std::string>(IPresetManager* presets)>;
    // Shows a loading error inside the built tree (the dialogs' shared message popup), with an "Ok" and
    // a "Reinstall" choice, and gives the popup that shows it; null when the tree holds no such popup.
    // The dialogs stand above this view and install it, once for the process.
    using TreeErrorPresenter = std::function<SmartComponent*(SmartComponent& root, const std::string& message,
                                                             std::function<void()> reinstall)>;
    static void SetTreeErrorPresenter(TreeErrorPresenter presenter);

    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    void SetBaseView(BaseView* view);
    BaseView* GetBaseView() const { return mBaseView; }

    // Accelerated drawing: attaches the layer's context to the current base view; without a layer
    // or a base view the tree stays in software.
    void SetRenderLayer(std::unique_ptr<IViewRenderLayer> layer);
    IViewRenderLayer* GetRenderLayer() const { return mRenderLayer.get(); }
    // Whether the layer's context is attached to the base view (the tree draws through it).
    bool IsRenderLayerAttached() const { return mRenderLayerAttached; }
    // Also lays the popup that shows a loading error out again, once the editor has its window.
    void InitRenderContext() override;
    void ReleaseOpenGL();
    void ApplyPixelFormat();
    void SetFrameRate(int framesPerSecond);
    int GetFrameRate() const { return mFrameRate; }
    bool IsOpenGLRenderingEnabled() const { return mOpenGLRenderingEnabled; }

    // Set by the accelerated layer once a frame was drawn, cleared when its context closes.
    void SetFrameRendered(bool rendered) { mFrameRendered.store(rendered); }
    bool IsFrameRendered() const { return mFrameRendered.load(); }

    // The background widget goes with the tree: a rebuilt tree must not reach the old one.
    void DeleteAllChildren() override;
    void SetSize(int width, int height) override;
    virtual void UpdateBaseViewBounds();
    int GetAvailableScreenHeight() const override;
    void LayoutChildren() override;
    void PaintDebugOverlay(juce::Graphics& g) override;
    bool RenderSnapshotBackground() override;

    NorvaneContext& GetRenderContext() { return *mContext; }
    float GetReferenceWidth() const { return mReferenceWidth; }
    int GetRequestedHeight() const { return mRequestedHeight; }

    // Without a presenter, a launcher or an address, the alert and the "Reinstall" choice do nothing.
    void SetAlertPresenter(AlertPresenter presenter) { mAlertPresenter = std::move(presenter); }
    void SetUrlLauncher(UrlLauncher launcher) { mUrlLauncher = std::move(launcher); }
    void SetReinstallAddress(ReinstallAddress address) { mReinstallAddress = std::move(address); }

    // Emits "GuiWillRebuild" (when someone asked for it).
    void EmitGuiWillRebuild();

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // Public fields other parts of the editor read and write.
    IOpenGLBackground* mOpenGLBackground = nullptr;
    bool mMultisampling = false;
    bool mChangingResolution = false;
    bool mShowRepaints = false;
    Performance::IPerformanceManager* mPerformanceManager = nullptr;

private:
    // Declared first so that it goes last: the process-wide look and feel lives while a root view does.
    LookAndFeel::NLookAndFeel::Ref mLookAndFeelRef;
    void ShowLoadingError(const std::string& error);
    void Reinstall();

    std::unique_ptr<IViewRenderLayer> mRenderLayer;
    bool mRenderLayerAttached = false;
    bool mOpenGLRenderingEnabled = true;
    int mFrameRate = 50;
    std::atomic<bool> mFrameRendered{false};
    std::chrono::steady_clock::time_point mLastFrameTime{};
    BaseView* mBaseView = nullptr;
    bool mInSetSize = false;
    float mReferenceWidth = 0.0f;
    int mRequestedHeight = 0;
    boost::signals2::signal<void()>* mGuiWillRebuild = nullptr;
    std::unique_ptr<NorvaneContext> mContext;
    AlertPresenter mAlertPresenter;
    UrlLauncher mUrlLauncher;
    ReinstallAddress mReinstallAddress;
    // The tree's popup while it shows the loading error; it goes with the tree.
    juce::Component::SafePointer<SmartComponent> mErrorPopup;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
