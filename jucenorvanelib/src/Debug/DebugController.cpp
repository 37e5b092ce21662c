/*
 * Turns the mouse events reported by the built components into one selection shared by the mover,
 * the parameter editor and, once its window is built, the widget editor's advanced panel. Clicks
 * on the three tool buttons run their tools; an Alt-click on another component goes to Select. The
 * root, selected and inspected components are held as plain pointers without ownership, so
 * onSmartComponentDeleted has to drop them before they dangle. Rebuild and recopy requests go from
 * the root view up to the BaseView around it.
 */
#include "Debug/DebugController.h"

#include "Authoring/WidgetEditor/WidgetEditor.h"
#include "Authoring/WidgetEditor/WidgetEditorAdvancedPanel.h"
#include "Authoring/WidgetEditor/WidgetEditorWindow.h"
#include "Debug/ComponentAttributeEditor.h"
#include "Debug/LogLevelEditor.h"
#include "Debug/SmartComponentMover.h"
#include "Debug/SmartComponentParamEditor.h"
#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Widgets/Button.h"

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

namespace {

// A second Alt-click on the picked component lets it go once this click has been handled.
constexpr int kDeselectDelayMs = 20;
constexpr juce::uint32 kWindowColour = 0xFF1B1B20;

} // namespace

DebugController::DebugController(IPresetManager* presetManager, bool openWidgetEditor)
    : IDebugListener("Debug Tool Listener"), SmartComponent("Debug Tool"), mPresetManager(presetManager)
{
    SetBackgroundColour(juce::Colour(kWindowColour));
    mRebuild = CreateDebugButton(*this, *this, "Rebuild_Button", "Rebuild");
    mRepaintZones = CreateDebugButton(*this, *this, "Debug Repaint", "Show Repaint Zones", true);
    mWidgetEditor = CreateDebugButton(*this, *this, "Widget Editor", "Widget Editor");
    mMover = std::make_unique<SmartComponentMover>("Component Mover");
    addAndMakeVisible(*mMover);
    mParamEditor = std::make_unique<SmartComponentParamEditor>("Component Param Editor");
    addAndMakeVisible(*mParamEditor);
    mLogLevelEditor = std::make_unique<LogLevelEditor>();
    addAndMakeVisible(*mLogLevelEditor);
    if (openWidgetEditor)
        OpenWidgetEditor();
}

DebugController::~DebugController()
{
    // ClearSelection uses the mover and the parameter editor, so it runs here, while those members
    // still exist. The widget editor's window holds a callback to this object and goes before it.
    // The buttons are still alive as well and lose their listener before they are destroyed.
    stopTimer();
    ClearSelection();
    mWidgetEditorWindow.reset();
    for (Widgets::Button* button : {mRebuild.get(), mRepaintZones.get(), mWidgetEditor.get()})
        button->RemoveListener(this);
}

void DebugController::SetRootView(SmartComponent* rootView)
{
    // A null view, or one that is not a ViewComp, leaves mRootView null: the button then shows
    // off, and rebuild and recopy requests do nothing.
    mRootView = dynamic_cast<DeclarativeUI::ViewComp*>(rootView);
    mRepaintZones->SetToggleState(mRootView != nullptr && mRootView->mShowRepaints);
}

void DebugController::SetShowRepaints(bool show)
{
    mRepaintZones->SetToggleState(show);
    mRepaintZones->SetBackgroundColour(juce::Colour(show ? kDebugButtonOnColour : kDebugButtonColour));
    if (mRootView == nullptr)
        return;
    // Switched off, the marks already drawn go with one repaint.
    if (!show && mRootView->mShowRepaints)
        mRootView->repaint();
    // repaint() only marks the area for a later paint, so the flag is already off when that paint
    // runs.
    mRootView->mShowRepaints = show;
}

DeclarativeUI::BaseView* DebugController::FindBaseView() const
{
    if (mRootView == nullptr)
        return nullptr;
    if (auto* view = dynamic_cast<DeclarativeUI::BaseView*>(mRootView->getParentComponent()))
        return view;
    return mRootView->findParentComponentOfClass<DeclarativeUI::BaseView>();
}

void DebugController::RecopyXmlFiles()
{
    if (DeclarativeUI::BaseView* view = FindBaseView())
        view->RecopyXmlFiles();
}

void DebugController::RequestRebuild()
{
    if (DeclarativeUI::BaseView* view = FindBaseView())
        view->RequestRebuild();
}

void DebugController::OpenWidgetEditor()
{
    if (mWidgetEditorWindow != nullptr)
        return;
    mWidgetEditorWindow = std::make_unique<WidgetEditorWindow>(mPresetManager, WidgetEditorSettings::FromPlugIn());
    mWidgetEditorWindow->SetCloseCallback([this] { CloseWidgetEditor(); });
    mWidgetEditorWindow->setVisible(true);
}

void DebugController::CloseWidgetEditor()
{
    mWidgetEditorWindow.reset();
}

void DebugController::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DebugController", [&] {
        // The tool buttons are compared first, so an Alt-click on one of them runs its tool
        // instead of selecting it.
        if (component == mRebuild.get())
            RequestRebuild();
        else if (component == mRepaintZones.get())
            SetShowRepaints(mRepaintZones->GetToggleState());
        else if (component == mWidgetEditor.get())
            OpenWidgetEditor();
        else if (e.mods.isAltDown())
            Select(component);
    });
}

void DebugController::Select(SmartComponent* component)
{
    if (mSelected == component)
    {
        startTimer(kDeselectDelayMs);
        return;
    }
    // The previous component has to lose its marks while mSelected still points to it.
    ClearSelection();
    mSelected = component;
    mSelected->SetDebugFill(true);
    mSelected->SetDebugSelected(true);
    setWantsKeyboardFocus(true);
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
    mParamEditor->SetTarget(component);
    mMover->SetTarget(component);
    if (mWidgetEditorWindow != nullptr && mWidgetEditorWindow->IsBuilt())
        if (WidgetEditorAdvancedPanel* panel = mWidgetEditorWindow->GetEditor().GetAdvancedPanel())
            panel->ShowComponent(*component);
}

void DebugController::DetachEditors()
{
    mParamEditor->SetTarget(nullptr);
    mMover->SetTarget(nullptr);
}

void DebugController::ClearSelection()
{
    // The timer comes here too: if the component was deleted during the delay, mSelected is
    // already null and nothing is touched.
    if (mSelected == nullptr)
        return;
    mSelected->SetDebugFill(false);
    mSelected->SetDebugSelected(false);
    DetachEditors();
    mSelected = nullptr;
}

void DebugController::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    mInspected = component;
    const auto bounds = component->getBounds();
    // The text is a snapshot taken on entry, in the parent's coordinates: "Knob" at 10, 20 and 40
    // by 30 in size gives "Knob", then "10, 20, 40 x 30" on the second line.
    mInspectedText = component->getName().toStdString() + "\n" + std::to_string(bounds.getX()) + ", " +
                     std::to_string(bounds.getY()) + ", " + std::to_string(bounds.getWidth()) + " x " +
                     std::to_string(bounds.getHeight());
}

void DebugController::onSmartComponentDeleted(SmartComponent* component)
{
    // One component can be inspected, root and selected at once, so these checks follow each other
    // instead of excluding each other.
    if (component == mInspected)
    {
        mInspected = nullptr;
        mInspectedText.clear();
    }
    if (component == mRootView)
        mRootView = nullptr;
    if (component != mSelected)
        return;
    // The component is going: its marks are not touched, the editors only let it go. They hear of
    // the deletion themselves too; detaching first keeps them from touching it at all.
    mSelected = nullptr;
    DetachEditors();
}

void DebugController::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("DebugController", [&] {
        // A JUCE timer repeats until stopped; stopping it first makes the deselection happen once.
        stopTimer();
        ClearSelection();
    });
}

void DebugController::LayoutChildren()
{
    const int width = getWidth();
    mMover->setBounds(0, 0, width, 250);
    mParamEditor->setBounds(0, 250, width, 180);
    mLogLevelEditor->setBounds(0, 430, width, 180);
    const float scale = GetScale() > 0.0f ? GetScale() : 1.0f;
    // Centres at one fifth, half and four fifths of the width: at 600 they are 120, 300 and 480,
    // so the 140-wide buttons start at 50, 230 and 410.
    const int centres[] = {width / 5, width / 2, 4 * width / 5};
    Widgets::Button* buttons[] = {mRebuild.get(), mRepaintZones.get(), mWidgetEditor.get()};
    for (std::size_t i = 0; i < 3; ++i)
    {
        buttons[i]->setBounds(centres[i] - 70, 630, 140, 35);
        // Dividing by the scale makes the font smaller as the scale grows: 12 at scale 1, 6 at
        // scale 2. A scale of zero or less counts as 1, which keeps the division valid.
        buttons[i]->SetFont(juce::Font(12.0f / scale), true);
    }
}

} // namespace Norvane::JuceNorvaneLib::Debug
