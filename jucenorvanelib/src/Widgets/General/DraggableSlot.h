#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class DraggableSlotContainer;

// One slot of a draggable slot container ("draggable_slot"), with a fixed slot index written into
// the container's order. A drag starts from its handles ("drag-handles", component names) or,
// without handles, from anywhere on it; while another slot is dragged over it, it is the target
// that moves that slot into its place.
//
// Thread: the message thread only.
class DraggableSlot : public juce::DragAndDropTarget,
                      public DeclarativeUI::SmartComponentMouseGroup,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    DraggableSlot(const std::string& name, std::uint8_t slotIndex, std::vector<std::string> handleNames,
                  DeclarativeUI::SShared* shared);
    ~DraggableSlot() override;

    // Throws CException without "slot-index".
    static std::unique_ptr<DraggableSlot> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}

    // Throws CException "[DraggableSlot] component <name> not found" for a handle that is nowhere.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    std::uint8_t GetSlotIndex() const { return mSlotIndex; }
    void SetContainer(DraggableSlotContainer* container) { mContainer = container; }
    DraggableSlotContainer* GetContainer() const { return mContainer; }
    DeclarativeUI::SmartComponent* GetDragStyleComponent() const { return mDragStyleComponent; }
    bool IsDragging() const { return mIsDragging; }

private:
    bool IsHandle(const DeclarativeUI::SmartComponent* component) const;
    void BeginDrag();

    DeclarativeUI::SmartComponent* mDragStyleComponent = nullptr;
    bool mIsDragging = false;
    std::uint8_t mSlotIndex;
    DraggableSlotContainer* mContainer = nullptr;
    DeclarativeUI::SShared* mShared;
    std::vector<std::string> mDragHandleNames;
    std::vector<juce::Component::SafePointer<DeclarativeUI::SmartComponent>> mDragHandles;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
