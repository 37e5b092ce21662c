/*
 * Turns mouse and drag callbacks into named signals. Registration creates the signal or slot whose
 * name matches and hands other names to the base class. Once the GUI is loaded, both classes send
 * 0 as the starting "is over" state; after that an enter emits the void signal followed by 1, and
 * an exit the void signal followed by 0. A flag in each class can hold these back: one is set
 * through a slot, the other by the drag callbacks themselves.
 */
#include "DeclarativeUI/SmartComponentMouseGroup.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

bool SmartComponentMouseGroup::RegisterSignalImpl(const std::string& name)
{
    if (name == "MouseEnterVoid")
        mMouseEnterVoid = CreateSignal<void()>(name);
    else if (name == "MouseExitVoid")
        mMouseExitVoid = CreateSignal<void()>(name);
    else if (name == "MouseIsOverGroup")
        mMouseIsOverGroup = CreateSignal<void(int)>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

bool SmartComponentMouseGroup::RegisterSlotImpl(const std::string& name)
{
    if (name != "DisableMouseEvents")
        return SmartComponent::RegisterSlotImpl(name);
    // Nonzero disables: 1 stores false, 0 stores true. The slot changes only the flag and emits
    // nothing, so receivers keep the last state sent until a later enter or exit gets through.
    CreateSlot<void(int)>(name, std::function<void(int)>([this](int value) { mMouseEventsEnabled = value == 0; }));
    return true;
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded(const ISharedContext&)
{
    Emit("MouseIsOverGroup", mMouseIsOverGroup, 0);
}

void SmartComponentMouseGroup::GroupMouseEnter(const juce::MouseEvent&)
{
    if (!mMouseEventsEnabled)
        return;
    Emit("MouseEnterVoid", mMouseEnterVoid);
    Emit("MouseIsOverGroup", mMouseIsOverGroup, 1);
}

void SmartComponentMouseGroup::GroupMouseExit(const juce::MouseEvent&)
{
    if (!mMouseEventsEnabled)
        return;
    Emit("MouseExitVoid", mMouseExitVoid);
    Emit("MouseIsOverGroup", mMouseIsOverGroup, 0);
}

bool DropComponentMouseGroup::RegisterSignalImpl(const std::string& name)
{
    if (name == "ItemDragEnterVoid")
        mItemDragEnterVoid = CreateSignal<void()>(name);
    else if (name == "ItemDragExitVoid")
        mItemDragExitVoid = CreateSignal<void()>(name);
    else if (name == "ItemDragIsOverGroup")
        mItemDragIsOverGroup = CreateSignal<void(int)>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

void DropComponentMouseGroup::InitAfterAllGUILoaded(const ISharedContext&)
{
    Emit("ItemDragIsOverGroup", mItemDragIsOverGroup, 0);
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    // Repeated enters are dropped until itemDragExit clears the flag, so listeners see one enter
    // per exit.
    if (mDragOver)
        return;
    mDragOver = true;
    Emit("ItemDragEnterVoid", mItemDragEnterVoid);
    Emit("ItemDragIsOverGroup", mItemDragIsOverGroup, 1);
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails& details)
{
    // Only an exit reported at the origin ends the drag-over state; other exits leave it set.
    if (!mDragOver || details.localPosition != juce::Point<int>())
        return;
    mDragOver = false;
    Emit("ItemDragExitVoid", mItemDragExitVoid);
    Emit("ItemDragIsOverGroup", mItemDragIsOverGroup, 0);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
