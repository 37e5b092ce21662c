/*
 * Moves and resizes the picked component from three inputs: typed rows, Shift-drags and arrow
 * keys. All three end in MoveTargetTo, which needs a target, so each handler checks for one first.
 * A Shift-press prepares the other two mouse and key paths: it stores the drag's starting position
 * and takes the keyboard focus.
 */
#include "Debug/SmartComponentMover.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <array>

namespace Norvane::JuceNorvaneLib::Debug {

using DeclarativeUI::SmartComponent;

namespace {

// UpdateFromTarget relies on this order: the title comes first, then the bounds, so values[0] goes
// to row 1, "x", and values[3] to row 4, "h".
constexpr std::array<const char*, 5> kRows = {"title", "x", "y", "w", "h"};

// One pixel towards the key's side, never beyond the parent; a component lying past the far edge
// comes back to it first.
int Nudge(int position, int size, int parentSize, int step)
{
    // With size 40 in a parent of 200, far is 160: a step back from 170 gives 160, from 160 gives
    // 159, and a step on from 160 stays there. If the component is larger than its parent, far is
    // negative and the final max yields 0.
    const int far = parentSize - size;
    const int moved = step < 0 ? (position > far ? far : position - 1) : std::min(position + 1, far);
    return std::max(moved, 0);
}

} // namespace

SmartComponentMover::SmartComponentMover(const std::string& name) : DebugComponentEditor(name)
{
    for (const char* row : kRows)
    {
        ComponentAttributeEditor& editor = AddRow(row);
        addAndMakeVisible(editor);
        editor.GetEditor().addListener(this);
    }
    InitTitleLabel(GetTitle(), *this, "Component Mover");
}

SmartComponentMover::~SmartComponentMover()
{
    // The text editors hold a plain pointer to this listener; the rows belong to the base class
    // and are still alive here.
    for (const auto& row : GetRows())
        row->GetEditor().removeListener(this);
}

void SmartComponentMover::UpdateFromTarget()
{
    SmartComponent* target = GetTarget();
    const auto bounds = target != nullptr ? target->getBounds() : juce::Rectangle<int>();
    SetAttributeText("title", target != nullptr ? target->getName().toStdString() : std::string());
    const std::array<int, 4> values = {bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()};
    for (std::size_t i = 0; i < values.size(); ++i)
        SetAttributeText(kRows[i + 1], target != nullptr ? std::to_string(values[i]) : std::string());
}

void SmartComponentMover::onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e)
{
    if (GetTarget() == nullptr || component != GetTarget())
        return;
    if (e.mods.isShiftDown())
    {
        // The arrow keys reach the mover from now on.
        setWantsKeyboardFocus(true);
        // The mover must want the focus before it can take it for itself.
        grabKeyboardFocus();
        mDragOrigin = component->getPosition();
    }
    else
    {
        setWantsKeyboardFocus(false);
        // Passing false asks about the mover alone, so a row being typed in keeps its focus.
        if (hasKeyboardFocus(false))
            giveAwayKeyboardFocus();
    }
    UpdateFromTarget();
}

void SmartComponentMover::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    if (GetTarget() == nullptr || component != GetTarget() || !e.mods.isShiftDown())
        return;
    if (juce::Component* parent = component->getParentComponent(); dynamic_cast<SmartComponent*>(parent) != nullptr)
    {
        const juce::Point<int> offset = (e.position - e.mouseDownPosition).roundToInt();
        // The offset counts from the press, so it is added to the stored origin, not to the last
        // position. From 30, an offset of 15 gives 45; with width 40 in a parent of 200, an offset
        // of 200 stops at 160.
        const int x = std::max(std::min(mDragOrigin.x + offset.x, parent->getWidth() - component->getWidth()), 0);
        const int y = std::max(std::min(mDragOrigin.y + offset.y, parent->getHeight() - component->getHeight()), 0);
        MoveTargetTo(component->getBounds().withPosition(x, y));
    }
    UpdateFromTarget();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& key)
{
    SmartComponent* target = GetTarget();
    if (target == nullptr)
        return false;
    const int code = key.getKeyCode();
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    if (!vertical && !horizontal)
        return false;
    auto bounds = target->getBounds();
    const int step = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey ? -1 : 1;
    if (vertical)
        bounds.setY(Nudge(bounds.getY(), bounds.getHeight(), target->getParentHeight(), step));
    else
        bounds.setX(Nudge(bounds.getX(), bounds.getWidth(), target->getParentWidth(), step));
    MoveTargetTo(bounds.withSize(target->getWidth(), target->getHeight()));
    // An arrow key counts as used even when the component is already at the edge and stays put.
    return true;
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("SmartComponentMover", [&] {
        const bool ours = std::any_of(GetRows().begin(), GetRows().end(),
                                      [&](const auto& row) { return &row->GetEditor() == &editor; });
        if (!ours || GetTarget() == nullptr)
            return;
        // Return in any of the five rows applies all four numbers; the title's text is not used.
        // Unlike drags and arrow keys, typed bounds are not limited to the parent here.
        MoveTargetTo({GetAttributeValue("x"), GetAttributeValue("y"), GetAttributeValue("w"), GetAttributeValue("h")});
    });
}

void SmartComponentMover::MoveTargetTo(juce::Rectangle<int> bounds)
{
    SmartComponent* target = GetTarget();
    // The bounds are set first, so that the relative bounds are updated from the new place.
    target->setBounds(bounds);
    if (dynamic_cast<SmartComponent*>(target->getParentComponent()) != nullptr)
        target->UpdateChildRelativeBounds();
}

} // namespace Norvane::JuceNorvaneLib::Debug
