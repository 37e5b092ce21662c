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
        mPanel->removeComponentListener(this);
    mRoot = nullptr;
    mPanel = nullptr;
    mPressedOutsideOpenPanel = false;
    mOpenedByPress = -1;
}

bool ToursPanelCloser::IsOpen() const
{
    return mPanel != nullptr && mPanel->isVisible();
}

void ToursPanelCloser::componentVisibilityChanged(juce::Component&)
{
    const juce::Desktop& desktop = juce::Desktop::getInstance();
    if (IsOpen() && desktop.getNumDraggingMouseSources() > 0)
        mOpenedByPress = desktop.getMouseButtonClickCounter();
}

void ToursPanelCloser::mouseDown(const juce::MouseEvent& e)
{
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
