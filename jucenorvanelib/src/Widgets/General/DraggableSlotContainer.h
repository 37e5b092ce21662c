#pragma once

#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/IViewControlled.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

class DraggableSlot;

// A row or column of slots the user reorders by dragging ("draggable_slot_container"). The order
// lives in a data parameter, one byte per position holding the slot index shown there; optional
// discrete parameters, one per slot index and bound after the order, receive each slot's position
// as a normalised value. The order changes as soon as the dragged slot enters another one; the
// writes of a whole drag form one edit of each parameter (begun when the drag starts, ended when
// it ends). A stored order that is no permutation of the slots is replaced by the identity.
//
// Thread: the message thread only.
class DraggableSlotContainer : public DeclarativeUI::Flex,
                               public DeclarativeUI::IViewControlled,
                               public juce::DragAndDropContainer
{
public:
    // Throws CException for a missing, non-data or too large order parameter, and for position
    // parameters that are not nb-slots consecutive discrete parameters of nb-slots values.
    DraggableSlotContainer(const std::string& name, std::size_t nbSlots,
                           DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~DraggableSlotContainer() override;

    static std::unique_ptr<DraggableSlotContainer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

    // The dragged source has entered the target: the source takes the target's place and the
    // slots between shift towards the source's old place. Slots of another container are left.
    void MoveSlot(DraggableSlot& source, DraggableSlot& target);
    // Starts the toolkit drag of a slot of this container.
    void StartDrag(DraggableSlot& slot);

    const std::vector<DraggableSlot*>& GetSlots() const { return mSlots; }
    const std::vector<std::uint8_t>& GetOrder() const { return mOrder; }
    // The indices of the slots in display order.
    std::vector<int> GetSlotIndices() const;

private:
    void ApplySlotOrder();
    void WriteOrder();
    void WritePositions();
    bool IsValidOrder(const std::vector<std::uint8_t>& order) const;
    void EndGestures();

    std::size_t mNbSlots;
    std::vector<DraggableSlot*> mSlots;
    std::vector<std::uint8_t> mOrder;
    std::uint32_t mOrderParamId = kNoParam;
    bool mHasPositionParams = false;
    bool mGestureOpen = false;
    boost::signals2::signal<void(int)>* mItemIndexChanged = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
