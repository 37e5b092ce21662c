#include "Widgets/Tutorials/ToursPanelCloser.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

ToursPanelCloser::~ToursPanelCloser()
{
    Unwatch();
}

void ToursPanelCloser::Watch(juce::Component& root, DeclarativeUI::SmartComponent& panel)
{
    Unwatch();
    mRoot = &root;
    mPanel = &panel;
    root.addMouseListener(this, true);
    root.addKeyListener(this);
    panel.addKeyListener(this);
    panel.setWantsKeyboardFocus(true);
    panel.addComponentListener(this);
}

void ToursPanelCloser::Unwatch()
{
    if (mRoot != nullptr)
    {
        mRoot->removeMouseListener(this);
        mRoot->removeKeyListener(this);
    }
    if (mPanel != nullptr)
    {
        mPanel->removeKeyListener(this);
        mPanel->removeComponentListener(this);
    }
    mRoot = nullptr;
    mPanel = nullptr;
    mFocusReturn = nullptr;
    mPressed = nullptr;
    mPressedOutsideOpenPanel = false;
    mOpenedByPress = -1;
}

bool ToursPanelCloser::IsOpen() const
{
    return mPanel != nullptr && mPanel->isVisible();
}

void ToursPanelCloser::componentVisibilityChanged(juce::Component&)
{
    if (!IsOpen())
        return GiveFocusBack();
    const juce::Desktop& desktop = juce::Desktop::getInstance();
    if (desktop.getNumDraggingMouseSources() > 0)
        mOpenedByPress = desktop.getMouseButtonClickCounter();
    TakeFocus();
}

void ToursPanelCloser::TakeFocus()
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != mPanel.getComponent() && !mPanel->isParentOf(focused))
        mFocusReturn = focused;
    mPressed = nullptr;
    // A panel that is not on screen (an editor built hidden) cannot take it.
    if (mPanel->isShowing())
        mPanel->grabKeyboardFocus();
}

void ToursPanelCloser::GiveFocusBack()
{
    juce::Component* returned = std::exchange(mFocusReturn, nullptr).getComponent();
    juce::Component* pressed = std::exchange(mPressed, nullptr).getComponent();
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // A component pressed while the panel was open (a field clicked, which closed it) keeps the
    // focus that press gave it; otherwise the focus the panel took goes back, wherever the toolkit
    // put it when the panel went.
    const bool takenByPress =
        focused != nullptr && pressed != nullptr && (focused == pressed || pressed->isParentOf(focused));
    if (!takenByPress && returned != nullptr && returned->isShowing())
        returned->grabKeyboardFocus();
}

void ToursPanelCloser::mouseDown(const juce::MouseEvent& e)
{
    if (IsOpen())
        mPressed = e.eventComponent;
    // The pressed component had the press first: it may have opened the panel.
    mPressedOutsideOpenPanel = IsOpen() && mOpenedByPress != juce::Desktop::getInstance().getMouseButtonClickCounter()
                               && e.eventComponent != nullptr && e.eventComponent != mPanel.getComponent()
                               && !mPanel->isParentOf(e.eventComponent);
}

void ToursPanelCloser::mouseUp(const juce::MouseEvent&)
{
    // The pressed component had the release first: it may have closed the panel already.
    if (std::exchange(mPressedOutsideOpenPanel, false) && IsOpen())
        DeclarativeUI::GuiBorder::Run("ToursPanelCloser::mouseUp", [&] { mPanel->CloseComponent(); });
}

bool ToursPanelCloser::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::escapeKey || !IsOpen())
        return false;
    DeclarativeUI::GuiBorder::Run("ToursPanelCloser::keyPressed", [&] { mPanel->CloseComponent(); });
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
