#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "DeclarativeUI/SmartComponent.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A widget that tells, by the signals "MouseEnterVoid", "MouseExitVoid" and "MouseIsOverGroup",
// when the mouse enters or leaves it together with everything inside it. The slot
// "DisableMouseEvents" silences them (the group state is still tracked).
class SmartComponentMouseGroup : public SmartComponent, public MouseEnterGroup
{
public:
    explicit SmartComponentMouseGroup(const std::string& name)
        : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this))
    {
    }
    ~SmartComponentMouseGroup() override { DisconnectIncoming(); }

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void InitAfterAllGUILoaded(const ISharedContext& context) override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;

private:
    bool mMouseEventsEnabled = true;
    boost::signals2::signal<void()>* mMouseEnterVoid = nullptr;
    boost::signals2::signal<void()>* mMouseExitVoid = nullptr;
    boost::signals2::signal<void(int)>* mMouseIsOverGroup = nullptr;
};

// A drag-and-drop target that accepts every drag and drops nothing; its signals
// "ItemDragEnterVoid", "ItemDragExitVoid" and "ItemDragIsOverGroup" tell whether a drag is over it.
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    using SmartComponent::SmartComponent;

    bool RegisterSignalImpl(const std::string& name) override;
    void InitAfterAllGUILoaded(const ISharedContext& context) override;
    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDropped(const SourceDetails&) override {}
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;

private:
    bool mDragOver = false;
    boost::signals2::signal<void()>* mItemDragEnterVoid = nullptr;
    boost::signals2::signal<void()>* mItemDragExitVoid = nullptr;
    boost::signals2::signal<void(int)>* mItemDragIsOverGroup = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
