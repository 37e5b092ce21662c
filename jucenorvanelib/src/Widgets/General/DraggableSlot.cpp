/*
 * Starts a drag from a slot or its named handles, and asks the container for a move when another
 * slot is dragged over this one. Handle names are resolved once the children are loaded; from then
 * on the slot listens to those components until it is destroyed. mContainer is set from outside by
 * the container, and while it is null no drag starts and no move is made. mIsDragging spans one
 * press of the mouse, so the stream of drag events starts a single toolkit drag.
 */
#include "Widgets/General/DraggableSlot.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/General/DraggableSlotContainer.h"

#include <CException.h>

#include <algorithm>
#include <cfloat>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The comma added to the text flushes the last name, and empty pieces are dropped: "a,,b" gives
// "a" and "b", and an empty text gives no names. Spaces are kept as part of a name.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::string current;
    for (const char c : text + ",")
    {
        if (c != ',')
        {
            current += c;
            continue;
        }
        if (!current.empty())
            names.push_back(current);
        current.clear();
    }
    return names;
}

} // namespace

DraggableSlot::DraggableSlot(const std::string& name, std::uint8_t slotIndex, std::vector<std::string> handleNames,
                             DeclarativeUI::SShared* shared)
    : SmartComponentMouseGroup(name)
    , ISmartComponentListener(name + "_Listener")
    , mSlotIndex(slotIndex)
    , mShared(shared)
    , mDragHandleNames(std::move(handleNames))
{
}

DraggableSlot::~DraggableSlot()
{
    // A handle may be deleted before the slot; its SafePointer then reads null and is skipped.
    for (auto& handle : mDragHandles)
        if (handle != nullptr)
            handle->RemoveListener(this);
}

std::unique_ptr<DraggableSlot> DraggableSlot::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto index = XMLUtils::GetRequiredAttributeValue<double>("slot-index", &node, style, shared.mVariables,
                                                                   DBL_MAX, name);
    const std::string handles = XMLUtils::GetStringAttribute(shared, "drag-handles", &node, style, "");
    // The index is cut to a whole number before it is narrowed to a byte: 2.7 becomes 2.
    return std::make_unique<DraggableSlot>(name, static_cast<std::uint8_t>(static_cast<long long>(index)),
                                           SplitNames(handles), &shared);
}

void DraggableSlot::UpdateAfterChildrenLoading()
{
    SmartComponentMouseGroup::UpdateAfterChildrenLoading();
    if (mShared == nullptr)
        return;
    for (const std::string& handleName : mDragHandleNames)
    {
        const auto found = mShared->mComponents.find(handleName);
        if (found == mShared->mComponents.end() || found->second == nullptr)
            throw CException("[DraggableSlot] component " + handleName + " not found", "widgets/DraggableSlot",
                             __LINE__);
        // Handles found before a missing one are already stored here, so the destructor still
        // unregisters from them.
        mDragHandles.emplace_back(found->second);
        found->second->AddListener(this);
    }
    // The style component is optional: when none has this name the pointer stays null, and the
    // container tests it before use.
    const auto style = mShared->mComponents.find(getName().toStdString() + "_Drag_and_Drop_Style");
    if (style != mShared->mComponents.end())
        mDragStyleComponent = style->second;
}

bool DraggableSlot::isInterestedInDragSource(const SourceDetails& details)
{
    return dynamic_cast<DraggableSlot*>(details.sourceComponent.get()) != nullptr;
}

void DraggableSlot::itemDragEnter(const SourceDetails& details)
{
    auto* source = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    // A slot entered by its own drag keeps its place. A slot of another container passes this
    // test, but MoveSlot ignores it because it is not in its list.
    if (source == nullptr || source == this || mContainer == nullptr)
        return;
    mContainer->MoveSlot(*source, *this);
}

bool DraggableSlot::IsHandle(const DeclarativeUI::SmartComponent* component) const
{
    return std::any_of(mDragHandles.begin(), mDragHandles.end(),
                       [component](const auto& handle) { return handle.getComponent() == component; });
}

// Callers must have checked mContainer. The flag is raised before the toolkit drag starts, so
// later drag events of the same press do not start another.
void DraggableSlot::BeginDrag()
{
    mIsDragging = true;
    mContainer->StartDrag(*this);
}

void DraggableSlot::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
        component->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
        component->setMouseCursor(juce::MouseCursor::NormalCursor);
}

void DraggableSlot::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (!IsHandle(component))
        return;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    if (!mIsDragging && mContainer != nullptr)
        BeginDrag();
}

void DraggableSlot::onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    // There is no handle test here: a release on any component listened to ends the press and lets
    // the next one start a drag.
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mIsDragging = false;
}

void DraggableSlot::mouseDrag(const juce::MouseEvent&)
{
    // The names are tested, not the resolved components: as soon as "drag-handles" lists one,
    // dragging the slot's own body does nothing.
    if (mIsDragging || mContainer == nullptr || !mDragHandleNames.empty())
        return;
    BeginDrag();
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mIsDragging = false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
