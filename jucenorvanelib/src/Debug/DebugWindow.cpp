#include "Debug/DebugWindow.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/ViewComp.h"

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

DebugWindow::DebugWindow(int kind, IPresetManager* presetManager, bool withPresetTools)
    : mPresetManager(presetManager), mKind(kind), mWithPresetTools(withPresetTools)
{
    setName("DebugWindow");
    setWantsKeyboardFocus(true);
    mInspected.setJustificationType(juce::Justification::topLeft);
    mShowRepaints.onClick = [this] {
        DeclarativeUI::GuiBorder::Run("DebugWindow", [this] { SetShowRepaints(mShowRepaints.getToggleState()); });
    };
    mRecopy.onClick = [this] { DeclarativeUI::GuiBorder::Run("DebugWindow", [this] { RecopyXmlFiles(); }); };
    mClose.onClick = [this] { PostCloseRequest(); };
    for (juce::Component* child : {static_cast<juce::Component*>(&mInspected), static_cast<juce::Component*>(&mShowRepaints),
                                   static_cast<juce::Component*>(&mRecopy), static_cast<juce::Component*>(&mClose)})
        addAndMakeVisible(child);
}

DebugWindow::~DebugWindow() = default;

void DebugWindow::SetShowRepaints(bool show)
{
    mShowRepaints.setToggleState(show, juce::dontSendNotification);
    if (mRootView == nullptr)
        return;
    mRootView->mShowRepaints = show;
    mRootView->repaint();
}

void DebugWindow::RecopyXmlFiles()
{
    if (DeclarativeUI::BaseView* view = FindBaseView())
        view->RecopyXmlFiles();
}

void DebugWindow::RequestClose()
{
    // The callback destroys this window: nothing of it may be touched afterwards.
    if (auto callback = mCloseCallback)
        callback();
}

void DebugWindow::PostCloseRequest()
{
    // The owner destroys the window; never while one of its own handlers is still running.
    juce::MessageManager::callAsync([window = juce::Component::SafePointer<DebugWindow>(this)] {
        if (window != nullptr)
            DeclarativeUI::GuiBorder::Run("DebugWindow", [&] { window->RequestClose(); });
    });
}

void DebugWindow::resized()
{
    auto area = getLocalBounds().reduced(8);
    auto buttons = area.removeFromBottom(28);
    mClose.setBounds(buttons.removeFromRight(80));
    mRecopy.setBounds(buttons.removeFromLeft(140));
    mShowRepaints.setBounds(buttons.removeFromLeft(140));
    mInspected.setBounds(area);
}

void DebugWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::darkgrey);
}

bool DebugWindow::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    PostCloseRequest();
    return true;
}

void DebugWindow::Inspect(SmartComponent* component)
{
    mInspectedComponent = component;
    if (component == nullptr)
    {
        mInspected.setText({}, juce::dontSendNotification);
        return;
    }
    const auto bounds = component->getBounds();
    const juce::String text = component->getName() + "\n" + juce::String(bounds.getX()) + ", " +
                              juce::String(bounds.getY()) + ", " + juce::String(bounds.getWidth()) + " x " +
                              juce::String(bounds.getHeight());
    mInspected.setText(text, juce::dontSendNotification);
}

DeclarativeUI::BaseView* DebugWindow::FindBaseView() const
{
    if (mRootView == nullptr)
        return nullptr;
    if (auto* view = dynamic_cast<DeclarativeUI::BaseView*>(mRootView->getParentComponent()))
        return view;
    return mRootView->findParentComponentOfClass<DeclarativeUI::BaseView>();
}

void DebugWindow::Listener::SetRootView(SmartComponent* rootView)
{
    mWindow.mRootView = dynamic_cast<DeclarativeUI::ViewComp*>(rootView);
    mWindow.SetShowRepaints(mWindow.mRootView != nullptr && mWindow.mRootView->mShowRepaints);
}

void DebugWindow::Listener::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    mWindow.Inspect(component);
}

void DebugWindow::Listener::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mWindow.mInspectedComponent)
        mWindow.Inspect(nullptr);
    if (component == mWindow.mRootView)
        mWindow.mRootView = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Debug
