/*
 * Keeps the display order of the slots, the order bytes in the data parameter and the optional
 * position parameters in step. A change of the order parameter is read into mOrder and mSlots,
 * then laid out; a drag goes the other way, from mSlots through MoveSlot to the layout and the
 * parameters. The slots must be collected from the children before InitAfterAllGUILoaded applies
 * the stored order. The drag start and end callbacks bracket the writes of a drag with one edit on
 * the bound controllers, tracked by mGestureOpen.
 */
#include "Widgets/General/DraggableSlotContainer.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/General/DraggableSlot.h"

#include <CException.h>

#include <algorithm>
#include <climits>
#include <numeric>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// As it never returns, code after a failed check can rely on the condition: the constructor
// dereferences the order controller only after its presence tests.
[[noreturn]] void Refuse(const std::string& message)
{
    throw CException("DraggableSlotContainer: " + message, "widgets/DraggableSlotContainer", __LINE__);
}

} // namespace

DraggableSlotContainer::DraggableSlotContainer(const std::string& name, std::size_t nbSlots,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<std::uint32_t>& ids)
    : Flex(name), IViewControlled(generator, ids, this), mNbSlots(nbSlots)
{
    if (ids.empty() || ids.front() == kNoParam || !HasController())
        Refuse("missing mandatory parameter (processing order).");
    mOrderParamId = ids.front();
    DeclarativeUI::IParameterController& order = *GetParameterController(static_cast<int>(mOrderParamId));
    if (!order.IsDataParameter())
        Refuse("the first parameter must be a data (processing order).");
    // A smaller block is accepted; a larger one could hold more positions than there are slots.
    if (order.GetDataSize() > nbSlots)
        Refuse("data size > number of slot. Should be " + std::to_string(nbSlots) + " bytes.");
    if (ids.size() > 1)
    {
        // The order comes first in ids, so 4 slots with position parameters need 5 ids.
        if (ids.size() != nbSlots + 1)
            Refuse("the number of slot defined in the xml attribute (" + std::to_string(nbSlots)
                   + ") is different than the number of parameters( " + std::to_string(ids.size()) + ").");
        // The position of slot index k goes to the k-th one: they must follow each other, each a
        // choice among the positions.
        for (std::size_t k = 1; k < ids.size(); ++k)
        {
            DeclarativeUI::IParameterController& position = *GetParameterController(static_cast<int>(ids[k]));
            if (!position.IsDiscrete() || position.GetNbDiscreteValues() != static_cast<int>(nbSlots))
                Refuse("wrong discrete value nb for part size.");
            // With ids[1] = 10 and 4 slots, the ids must be 10, 11, 12, 13; at k = 3 the test
            // expects 10 + 2 = 12.
            if (ids[k] != ids[1] + (k - 1))
                Refuse("the position parameters must have consecutive ids.");
        }
        mHasPositionParams = true;
    }
    mItemIndexChanged = CreateSignal<void(int)>("DraggableItemIndexChanged");
}

DraggableSlotContainer::~DraggableSlotContainer()
{
    // Destroyed in the middle of a drag, the container still closes the edits it began; otherwise
    // this does nothing.
    EndGestures();
}

std::unique_ptr<DraggableSlotContainer> DraggableSlotContainer::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    // The list of ids wins; the single id is used when the list is empty, and then no position
    // parameters are bound.
    if (ids.empty() && parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(parameters.mParamId);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto nbSlots = XMLUtils::GetAttributeValue<unsigned>("nb-slots", &node, style, shared.mVariables, 4u, 255u);
    auto container = std::make_unique<DraggableSlotContainer>(name, nbSlots, parameters.mGenerator, ids);
    const bool horizontal =
        XMLUtils::GetBoolAttributeValue("horizontal-container", &node, style, true, shared.mVariables);
    container->InitFromXML(node, shared, style, horizontal);
    return container;
}

// Rebuilds the list from the children, in child order. Setting the container is what enables
// dragging on each slot. mOrder starts as the identity until the stored order is read.
void DraggableSlotContainer::UpdateAfterChildrenLoading()
{
    mSlots.clear();
    for (juce::Component* child : getChildren())
        if (auto* slot = dynamic_cast<DraggableSlot*>(child))
        {
            slot->SetContainer(this);
            mSlots.push_back(slot);
        }
    mOrder.resize(mSlots.size());
    std::iota(mOrder.begin(), mOrder.end(), std::uint8_t{0});
}

void DraggableSlotContainer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    Flex::InitAfterAllGUILoaded(context);
    // The stored order is shown from the start, not only after its next change.
    OnParamValueChanged(mOrderParamId);
}

std::vector<int> DraggableSlotContainer::GetSlotIndices() const
{
    std::vector<int> indices;
    for (const DraggableSlot* slot : mSlots)
        indices.push_back(slot->GetSlotIndex());
    return indices;
}

// Accepts n bytes that hold each of 0 to n-1 once, with n at most mNbSlots: {2,0,1} passes,
// {0,0,1} fails on the repeat and {0,3,1} on the range. The range test must come first, since the
// byte then indexes seen.
bool DraggableSlotContainer::IsValidOrder(const std::vector<std::uint8_t>& order) const
{
    if (order.size() > mNbSlots)
        return false;
    std::vector<bool> seen(order.size(), false);
    for (const std::uint8_t byte : order)
    {
        if (byte >= order.size() || seen[byte])
            return false;
        seen[byte] = true;
    }
    return true;
}

void DraggableSlotContainer::OnParamValueChanged(std::uint32_t paramId)
{
    // Position parameters are outputs: a change of one of them does not move a slot.
    if (paramId != mOrderParamId || mOrderParamId == kNoParam)
        return;
    const DataBlock data = GetParameterController(static_cast<int>(mOrderParamId))->GetDataValue();
    const auto* bytes = static_cast<const std::uint8_t*>(data.mData);
    // Null data gives an empty order rather than a read through the null pointer.
    std::vector<std::uint8_t> order(bytes, bytes + (bytes != nullptr ? data.mSize : 0));
    if (!IsValidOrder(order))
    {
        // The replacement keeps the length of the bad block, cut to mNbSlots: {0,0,1} is written
        // back as {0,1,2}.
        mOrder.resize(std::min(order.size(), mNbSlots));
        std::iota(mOrder.begin(), mOrder.end(), std::uint8_t{0});
        const DataBlock identity{mOrder.data(), static_cast<std::uint32_t>(mOrder.size())};
        SetParamDataById(static_cast<int>(mOrderParamId), &identity, false);
        return;
    }
    mOrder = std::move(order);
    // Each byte is matched with a slot index, not with a place in the old list, so the result does
    // not depend on the previous order. A byte that no slot carries is passed over.
    std::vector<DraggableSlot*> slots;
    for (const std::uint8_t byte : mOrder)
    {
        const auto found = std::find_if(mSlots.begin(), mSlots.end(),
                                        [byte](const DraggableSlot* s) { return s->GetSlotIndex() == byte; });
        if (found != mSlots.end())
            slots.push_back(*found);
    }
    mSlots = std::move(slots);
    ApplySlotOrder();
    WritePositions();
}

// Turns the place in mSlots into the flex order of each slot; the child list itself is left as it
// is. The layout runs after the loop, so that it sees the whole new sequence.
void DraggableSlotContainer::ApplySlotOrder()
{
    for (std::size_t p = 0; p < mSlots.size(); ++p)
    {
        auto settings = mSlots[p]->GetFlexItem();
        settings.order = static_cast<int>(p);
        mSlots[p]->SetFlexItem(settings);
    }
    StopResizeAnimation();
    UpdateLayout();
}

// Must run before WritePositions, which reads mOrder. Slots shown as 2, 0, 1 give the bytes
// {2,0,1}.
void DraggableSlotContainer::WriteOrder()
{
    mOrder.resize(mSlots.size());
    for (std::size_t p = 0; p < mSlots.size(); ++p)
        mOrder[p] = mSlots[p]->GetSlotIndex();
    SetNotifiedParamsData({mOrder.data(), static_cast<std::uint32_t>(mOrder.size())}, false);
}

// Writes the inverse of the order: for each slot index, the position where it is shown. With 3
// slots and the order {2,0,1}, slot 2 gets 0.0, slot 0 gets 0.5 and slot 1 gets 1.0.
void DraggableSlotContainer::WritePositions()
{
    if (!mHasPositionParams)
        return;
    const std::size_t count = std::min(mOrder.size(), mNbSlots);
    for (std::size_t p = 0; p < count; ++p)
    {
        // The 1 added skips the order parameter, which is entry 0.
        const std::uint32_t id = GetParamIdFromIdx(static_cast<int>(mOrder[p]) + 1);
        if (id == kNoParam)
            continue;
        // A single slot has no span to divide by, so its position is 0.
        const float value = mNbSlots <= 1 ? 0.0f : static_cast<float>(p) / static_cast<float>(mNbSlots - 1);
        SetParamValueById(static_cast<int>(id), false, value);
    }
}

void DraggableSlotContainer::MoveSlot(DraggableSlot& source, DraggableSlot& target)
{
    const auto from = std::find(mSlots.begin(), mSlots.end(), &source);
    const auto to = std::find(mSlots.begin(), mSlots.end(), &target);
    if (&source == &target || from == mSlots.end() || to == mSlots.end())
        return;
    // The direction is taken before the erase, which invalidates both iterators; the target is
    // then searched again. Dragging A onto C in A B C D goes forward and inserts after C: B C A D.
    // Dragging D onto B inserts before B: A D B C. Either way the source ends at the target's old
    // index.
    const bool forward = from < to;
    mSlots.erase(from);
    auto at = std::find(mSlots.begin(), mSlots.end(), &target);
    mSlots.insert(forward ? at + 1 : at, &source);
    ApplySlotOrder();
    WriteOrder();
    WritePositions();
}

void DraggableSlotContainer::StartDrag(DraggableSlot& slot)
{
    // No image is given here; dragOperationStarted sets the slot's own rendering.
    startDragging(juce::var(""), &slot, juce::ScaledImage(), false, nullptr, nullptr);
}

void DraggableSlotContainer::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details)
{
    // One drag is one edit of the order and of the positions, however many slots it crosses.
    if (!mGestureOpen)
    {
        mGestureOpen = true;
        for (std::size_t i = 0; i < GetNumEntries(); ++i)
            if (DeclarativeUI::IParameterController* controller = GetParameterControllerAt(i))
                controller->BeginEdit();
    }
    auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    if (slot == nullptr)
        return;
    // The style component is shown just while the picture is rendered, so it appears in the drag
    // image and not in the slot at rest.
    if (auto* style = slot->GetDragStyleComponent())
        style->setVisible(true);
    // Only a drag under way has an image to replace.
    if (isDragAndDropActive())
        setCurrentDragImage(juce::ScaledImage(slot->RenderToImage()));
    if (auto* style = slot->GetDragStyleComponent())
        style->setVisible(false);
    // Hidden after its picture is taken, the slot leaves its place empty while it is dragged. The
    // cached images set below last until dragOperationEnded clears them.
    slot->setVisible(false);
    for (DraggableSlot* each : mSlots)
        each->SetCachedImage(each->RenderToImage());
}

void DraggableSlotContainer::EndGestures()
{
    // The flag is cleared as it is read, so the destructor running after a finished drag does not
    // end the edits twice.
    if (!std::exchange(mGestureOpen, false))
        return;
    for (std::size_t i = 0; i < GetNumEntries(); ++i)
        if (DeclarativeUI::IParameterController* controller = GetParameterControllerAt(i))
            controller->EndEdit();
}

void DraggableSlotContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    // The source may have been deleted during the drag; the cached images and the edits below are
    // cleaned up all the same.
    if (auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get()))
    {
        slot->setMouseCursor(juce::MouseCursor::NormalCursor);
        slot->setVisible(true);
        const auto found = std::find(mSlots.begin(), mSlots.end(), slot);
        // Listeners get the final zero-based position, even when the slot was released where it
        // started.
        if (found != mSlots.end())
            Emit("DraggableSlotContainer::dragOperationEnded", mItemIndexChanged,
                 static_cast<int>(found - mSlots.begin()));
    }
    for (DraggableSlot* each : mSlots)
        each->SetCachedImage({});
    EndGestures();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
