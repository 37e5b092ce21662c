// The about box and the listeners of the in-house inspection tools.
#include "DeclarativeUI/Builder/IDebugListener.h"
#include "DeclarativeUI/Builder/ITutorialEditorListener.h"
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "CLog.h"
#include "DeclarativeUI/Builder/BuilderServices.h"
#include "DeclarativeUI/Builder/IMessageLine.h"
#include "DeclarativeUI/Builder/SharedComponentsNode.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Shows the about panel, hides passing displays and connects inspection tools to the built
// components. A debug or tutorial listener is attached to each registered component, and the old
// one is detached before the new one takes its place. Attachment covers the components registered
// at that moment, so ones added later are not reached by it. The debug window supplies its own
// listener, which has to be detached before the window is destroyed.
void UIBuilder::OpenAboutBox()
{
    SmartComponent* panel = FindComponent("AboutPanel");
    const IBuilderServices* services = FindBuilderServices();
    if (panel == nullptr || services == nullptr || !services->IsAboutPanel(*panel))
    {
        NORVANE_LOG("gui", CLog::Error, "No component called AboutPanel");
        return;
    }
    panel->setVisible(true);
    panel->toFront(false);
}

void UIBuilder::HideTransientDisplays()
{
    if (mShared.mTooltipManagers != nullptr)
        mShared.mTooltipManagers->HideTooltips(0);
    if (mShared.mMessageLine != nullptr)
        mShared.mMessageLine->StopParamReadOut();
}

// A null listener is allowed; the call then only clears the debug marks, if asked to. Registry
// entries may hold no component and are skipped.
void UIBuilder::DetachListener(ISmartComponentListener* listener, bool clearDebugMarks)
{
    for (const auto& [name, component] : mShared.mComponents)
    {
        if (component == nullptr)
            continue;
        if (listener != nullptr)
            component->RemoveListener(listener);
        if (clearDebugMarks)
            component->SetDebugListened(false);
    }
}

void UIBuilder::AttachListener(ISmartComponentListener& listener, bool setDebugMarks)
{
    for (const auto& [name, component] : mShared.mComponents)
    {
        if (component == nullptr)
            continue;
        component->AddListener(&listener);
        if (setDebugMarks)
            component->SetDebugListened(true);
    }
}

void UIBuilder::SetDebugListener(IDebugListener* listener)
{
    if (listener == mDebugListener)
        return;
    DetachListener(mDebugListener, true);
    mDebugListener = listener;
    if (listener == nullptr)
        return;
    // The listener learns the root view before it is attached to the components.
    listener->SetRootView(mRootView);
    AttachListener(*listener, true);
}

void UIBuilder::OpenDebugWindow(bool withPresetTools)
{
    if (mDebugWindow)
        return;
    // The window gets a callback for closing itself, so closing it there and through the builder
    // follow the same path.
    mDebugWindow = InstalledBuilderServices().MakeDebugWindow(mPresetManager, withPresetTools,
                                                              [this] { CloseDebugWindow(); });
    juce::Component& window = mDebugWindow->GetWindowComponent();
    window.setBounds(100, 100, 500, 680);
    window.setVisible(true);
    SetDebugListener(&mDebugWindow->GetListener());
}

void UIBuilder::ToggleDebugWindow(bool withPresetTools)
{
    if (mDebugWindow)
        CloseDebugWindow();
    else
        OpenDebugWindow(withPresetTools);
}

void UIBuilder::CloseDebugWindow()
{
    if (mDebugListener != nullptr)
    {
        // The listener belongs to the window, so the components must let go of it before the reset
        // below.
        DetachListener(mDebugListener, true);
        mDebugListener = nullptr;
    }
    mDebugWindow.reset();
}

void UIBuilder::SetTutorialEditorListener(ITutorialEditorListener* listener)
{
    if (listener == mTutorialEditorListener)
        return;
    // The debug marks are left alone, since a debug listener may be active at the same time.
    DetachListener(mTutorialEditorListener, false);
    mTutorialEditorListener = listener;
    if (listener == nullptr)
        return;
    AttachListener(*listener, false);
    listener->SetBuildContext(mShared);
}

void UIBuilder::SetTutoEditorWindow(std::unique_ptr<juce::Component> window)
{
    // The old window leaves the components before the new one's controller joins them.
    mTutoEditorWindow.reset();
    mTutoEditorWindow = std::move(window);
}

void UIBuilder::CloseTutoEditorWindow(const juce::Component* window)
{
    // Closes only the window still held, so a late call for one already replaced leaves its
    // successor open. The pointer is compared and never followed.
    if (window != nullptr && window == mTutoEditorWindow.get())
        mTutoEditorWindow.reset();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
