// The manager's drag gestures: a cable drawn out of an output or a free input, or carried away from
// a plugged input, ending on the jack under the pointer at the release.

#include "Widgets/CablesKeyboards/CableManager.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableOutput.h"

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Linux has no Command-click: the context gesture is the right button, or the left with Ctrl.
bool IsContextClick(const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu() || e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

IUndoSystem* CableManager::UndoSystem() const
{
    return mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
}

int CableManager::InputNoneIndex(const CableInput& jack) const
{
    return jack.GetNoneIndex() >= 0 ? jack.GetNoneIndex() : mSettings.mNoneIndex;
}

void CableManager::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e)
{
    if (jack == nullptr || IsContextClick(e))
        return;
    const juce::Point<int> pointer = e.getEventRelativeTo(this).getPosition();
    Emit("ComponentDraggedY", mDraggedY, pointer.y);
    if (mDragState != DragState::None)
    {
        mDragCable->MoveEndTo(pointer);
        mDragCable->CheckPath();
        return;
    }
    StartGesture(*jack, pointer);
}

void CableManager::StartGesture(DeclarativeUI::SmartComponent& jack, juce::Point<int> pointer)
{
    const int position = FindInput(&jack);
    const int outputIndex = FindOutput(&jack);
    if (outputIndex >= 0)
    {
        mDragState = DragState::FromOutput;
        mPressedJack = &jack;
        SetJacksHighlighted(true, false);
        ShowCable(*mDragCable, CentreOf(jack), pointer, mOutputs[static_cast<std::size_t>(outputIndex)]->GetCableColour());
        return;
    }
    if (position < 0)
        return;
    const std::uint32_t paramId = mInputParamIds[static_cast<std::size_t>(position)];
    mDraggedOutputIndex = GetValueIndex(position);
    CableOutput* source = GetBoundOutput(mDraggedOutputIndex);
    // An index without a jack keeps the colour the drag cable had.
    const std::uint32_t colour = source != nullptr ? source->GetCableColour() : mDragCable->GetStyle().GetColour();
    mPressedJack = &jack;
    if (mDraggedOutputIndex > mSettings.mNoneIndex)
    {
        mDragState = DragState::Replugging;
        SetJacksHighlighted(true, false);
        // From its source when that shows; a source on another page would put the cable's end on
        // whatever lies where its jack would be: the cable comes out of the pressed jack then.
        const bool fromSource = source != nullptr && IsShownHere(*source);
        ShowCable(*mDragCable, CentreOf(fromSource ? static_cast<DeclarativeUI::SmartComponent&>(*source) : jack),
                  pointer, colour);
    }
    else
    {
        mDragState = DragState::FromFreeInput;
        SetJacksHighlighted(false, true);
        ShowCable(*mDragCable, CentreOf(jack), pointer, colour);
    }
    // The unplug now and the plug at the release are one step of the history.
    if (!mGestureStep.has_value())
        mGestureStep.emplace(UndoSystem(), UndoTransactionScope::Options{});
    WriteIndex(paramId, mSettings.mNoneIndex);
}

void CableManager::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e)
{
    StartOrStopTimer();
    if (mDragState == DragState::None || jack != mPressedJack)
        return;
    FinishGesture(JackAt(e.getEventRelativeTo(this).getPosition()));
    EndGesture();
}

void CableManager::FinishGesture(DeclarativeUI::SmartComponent* target)
{
    if (target == nullptr)
        return;
    const int targetInput = FindInput(target);
    const int targetOutput = FindOutput(target);
    switch (mDragState)
    {
    case DragState::Replugging:
        if (targetInput >= 0)
            WriteIndex(mInputParamIds[static_cast<std::size_t>(targetInput)], mDraggedOutputIndex);
        break;
    case DragState::FromFreeInput:
        if (const int pressed = FindInput(mPressedJack); pressed >= 0 && targetOutput >= 0)
            WriteIndex(mInputParamIds[static_cast<std::size_t>(pressed)], targetOutput);
        break;
    case DragState::FromOutput:
        if (const int pressed = FindOutput(mPressedJack); pressed >= 0 && targetInput >= 0)
            WriteIndex(mInputParamIds[static_cast<std::size_t>(targetInput)], pressed);
        break;
    case DragState::None:
        break;
    }
}

void CableManager::EndGesture()
{
    mGestureStep.reset();
    if (mDragState == DragState::None)
        return;
    mDragState = DragState::None;
    mPressedJack = nullptr;
    SetJacksHighlighted(false, false);
    mDragCable->GetStyle().setVisible(false);
}

DeclarativeUI::SmartComponent* CableManager::JackAt(juce::Point<int> point) const
{
    // The deepest component under the pointer may be a part of a jack's look: walk up to the jack.
    for (juce::Component* c = const_cast<CableManager*>(this)->getComponentAt(point); c != nullptr && c != this;
         c = c->getParentComponent())
    {
        auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(c);
        if (FindInput(smart) >= 0 || FindOutput(smart) >= 0)
            return smart;
    }
    return nullptr;
}

void CableManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* jack, const juce::MouseEvent& e)
{
    if (jack == nullptr)
        return;
    if (IsContextClick(e))
    {
        ShowMenuFor(*jack);
        return;
    }
    // A plain click (no cable carried) on a plug whose other end is out of sight goes there.
    if (mDragState == DragState::None && !e.mouseWasDraggedSinceMouseDown())
        if (const juce::Component* far = FarEndOf(*jack))
            GoToPageOf(*far);
}

void CableManager::ShowMenuFor(DeclarativeUI::SmartComponent& jack)
{
    const int outputIndex = FindOutput(&jack);
    auto* input = dynamic_cast<CableInput*>(&jack);
    if (outputIndex < 0 && (input == nullptr || FindInput(input) < 0))
        return;
    juce::PopupMenu menu = outputIndex >= 0 ? BuildOutputMenu(outputIndex) : BuildInputMenu(*input);
    // The choice comes back later: the manager or the jack may be gone by then.
    juce::Component::SafePointer<CableManager> self(this);
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> pressed(&jack);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&jack), [self, pressed, outputIndex](int id) {
        DeclarativeUI::GuiBorder::Run("CableManager menu", [&] {
            if (self == nullptr || pressed == nullptr || id == 0)
                return;
            if (outputIndex >= 0 && self->FindOutput(pressed.getComponent()) == outputIndex)
                self->ApplyOutputMenuChoice(outputIndex, id);
            else if (auto* jackInput = dynamic_cast<CableInput*>(pressed.getComponent());
                     jackInput != nullptr && self->FindInput(jackInput) >= 0)
                self->ApplyInputMenuChoice(*jackInput, id);
        });
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
