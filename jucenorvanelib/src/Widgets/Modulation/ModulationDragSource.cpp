/*
 * Turns a button into a drag handle for one modulation source, with an optional child display that
 * is carried in its place and a container that runs the drag. A held mouse drag starts a timer;
 * when it fires, StartDrag opens the drag edit, makes it the current one and starts the JUCE drag.
 * OnDragEnded closes that edit and may be reached twice, from the handle's mouse release and from
 * the container. The display forwards drag questions to its handle. Handles hold raw pointers to
 * container and display, so destructors clear these links.
 */
#include "Widgets/Modulation/ModulationDragSource.h"

#include "CException.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/ButtonAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Modulation/DestinationEditorBase.h"

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Depth first in child order.
template <class T>
void CollectModulationChildren(juce::Component& c, std::vector<T*>& out)
{
    for (juce::Component* child : c.getChildren())
    {
        if (auto* t = dynamic_cast<T*>(child))
            out.push_back(t);
        CollectModulationChildren(*child, out);
    }
}

} // namespace

ModulationDragSource::ModulationDragSource(const std::string& name, std::uint8_t sourceIndex,
                                           std::string destinationEditorName, bool showDisplayOnHover)
    : Button(name, false)
    , MouseEnterGroup(static_cast<juce::Component&>(*this))
    , mSourceIndex(sourceIndex)
    , mDestinationEditorName(std::move(destinationEditorName))
    , mShowDisplayOnHover(showDisplayOnHover)
{
}

ModulationDragSource::~ModulationDragSource()
{
    stopTimer(kDragStartTimer);
    stopTimer(kDragOverTimer);
    // The editor may still hold this handle as its owner, so it has to let go before the handle is
    // gone.
    if (DestinationEditorBase* editor = GetDestinationEditor())
        editor->Forget(*this);
    // The display can outlive the handle; with a null owner it answers by its own defaults.
    if (mDisplay != nullptr)
        mDisplay->SetOwner(nullptr);
    DisconnectIncoming();
}

std::unique_ptr<ModulationDragSource> ModulationDragSource::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    if (!a.Has("source-index"))
        throw CException("Attribute (source-index) required not defined", "ModulationDragSource", __LINE__);
    const double index = a.Number("source-index", 0.0);
    // Source indices are bytes, so 255 is accepted and 256 refused. The negated test also refuses
    // NaN, and both tests come before the narrowing cast, which cuts off a fraction.
    if (!(index >= 0.0) || index > 255.0)
        throw CException("attribute source-index too big: " + a.Text("source-index") + " (max 255)",
                         "ModulationDragSource", __LINE__);
    auto source = std::make_unique<ModulationDragSource>(name, static_cast<std::uint8_t>(index),
                                                         a.Text("destination-editor-name"),
                                                         a.Bool("show-display-comp-on-hover", false));
    // Drawn and clicked as a plain (momentary) button of the description.
    ToggleAttributes toggle = GetToggleAttribute(node, shared);
    // Set after the attributes are read, so it overrides the node's toggle setting and leaves the
    // other attributes as read.
    toggle.mToggleable = false;
    source->SetToggleAttributes(toggle);
    ReadIconAndSwitch(*source, node, shared, "icon-button");
    return source;
}

bool ModulationDragSource::RegisterSignalImpl(const std::string& name)
{
    if (name == "IsDragging")
        mIsDragging = CreateSignal<void(int)>(name);
    else if (name == "StartDragging")
        mStartDragging = CreateSignal<void()>(name);
    else if (name == "StopDragging")
        mStopDragging = CreateSignal<void()>(name);
    else if (name == "IsDraggedOverByASource")
        mIsDraggedOverByASource = CreateSignal<void()>(name);
    else
        return Button::RegisterSignalImpl(name);
    return true;
}

void ModulationDragSource::UpdateAfterChildrenLoading()
{
    // Children exist only after loading, so the display cannot be looked up in the constructor.
    // The search covers every depth, so a display nested in a panel counts toward the limit of
    // one.
    std::vector<ModulationDragSourceDisplay*> displays;
    CollectModulationChildren(*this, displays);
    if (displays.size() > 1)
        throw CException("[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the "
                         "dragsource. There must be only one",
                         "UpdateAfterChildrenLoading", __LINE__);
    if (displays.size() == 1)
    {
        mDisplay = displays.front();
        mDisplay->SetOwner(this);
        // Starts hidden. Without show-display-comp-on-hover the handle never shows it, but still
        // carries it as the drag image.
        mDisplay->setVisible(false);
    }
}

void ModulationDragSource::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    Button::InitAfterAllGUILoaded(context);
    // The editor name is optional: an unknown name or a widget of another type leaves the link
    // null, and the handle then works without an editor.
    mDestinationEditor = dynamic_cast<DestinationEditorBase*>(FindModulationWidget(context, mDestinationEditorName));
}

DestinationEditorBase* ModulationDragSource::GetDestinationEditor() const
{
    return dynamic_cast<DestinationEditorBase*>(mDestinationEditor.getComponent());
}

void ModulationDragSource::mouseEnter(const juce::MouseEvent& e)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Button::mouseEnter(e);
    DeclarativeUI::GuiBorder::Run("ModulationDragSource enter", [&] {
        if (DestinationEditorBase* editor = GetDestinationEditor())
            editor->OwnerEntered(*this);
        if (mShowDisplayOnHover && mDisplay != nullptr)
            mDisplay->setVisible(true);
    });
}

void ModulationDragSource::mouseExit(const juce::MouseEvent& e)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Button::mouseExit(e);
    DeclarativeUI::GuiBorder::Run("ModulationDragSource exit", [&] {
        if (DestinationEditorBase* editor = GetDestinationEditor())
            editor->OwnerLeft();
        if (mShowDisplayOnHover && mDisplay != nullptr)
            mDisplay->setVisible(false);
    });
}

void ModulationDragSource::mouseDrag(const juce::MouseEvent& e)
{
    if (!mDragging)
    {
        // Started once and not restarted by further movement, or a steadily moving pointer would
        // keep putting off the drag. A release before the delay ends stops the timer in
        // OnDragEnded, so a short click starts no drag.
        if (!isTimerRunning(kDragStartTimer))
            startTimer(kDragStartTimer, kDragStartDelayMs);
    }
    else
        mLastDragPosition = e.getEventRelativeTo(this).getPosition();
    Button::mouseDrag(e);
}

void ModulationDragSource::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragSource up", [&] {
        // Runs on every release, so a plain click also sends IsDragging 0 and StopDragging, with
        // no StartDragging before them.
        OnDragEnded();
        Emit("IsDragging", mIsDragging, 0);
        Emit("StopDragging", mStopDragging);
    });
    Button::mouseUp(e);
    // StartDrag hid the display; it comes back without a new mouse enter if the pointer is still
    // over the group.
    if (mGroupHovered && mDisplay != nullptr && mShowDisplayOnHover)
        mDisplay->setVisible(true);
}

void ModulationDragSource::timerCallback(int timerId)
{
    // JUCE timers repeat, so stopping first makes each of them fire once per start.
    stopTimer(timerId);
    DeclarativeUI::GuiBorder::Run("ModulationDragSource timer", [&] {
        if (timerId == kDragOverTimer)
        {
            Emit("IsDraggedOverByASource", mIsDraggedOverByASource);
            return;
        }
        if (timerId == kDragStartTimer)
            StartDrag();
    });
}

void ModulationDragSource::StartDrag()
{
    // The trial writes of the whole drag, wherever they are made, form this one edit.
    mDragEdit.Begin(mUndo);
    // Has to follow Begin: Begin ends an edit left open, and End clears this pointer when it names
    // the same edit.
    SetCurrentModulationDragEdit(&mDragEdit);
    juce::Component* carried = this;
    if (mDisplay != nullptr)
    {
        if (mShowDisplayOnHover)
            mDisplay->setVisible(false);
        // The drag's source component is then the display, so targets reach this handle through
        // the display's forwarding methods.
        carried = mDisplay;
    }
    // With an empty image JUCE draws the carried component itself, and the last argument lets the
    // drag reach other windows of the application.
    if (mContainer != nullptr)
        mContainer->startDragging(juce::var(juce::String()), carried, juce::ScaledImage(), true);
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Emit("IsDragging", mIsDragging, 1);
    Emit("StartDragging", mStartDragging);
    // Hidden directly, since the delayed hide check would keep the editor open while the pointer
    // is still over the handle.
    if (DestinationEditorBase* editor = GetDestinationEditor())
        editor->Hide();
}

void ModulationDragSource::OnDragEnded()
{
    stopTimer(kDragStartTimer);
    // A pointer still on the handle keeps its cursor and focus; otherwise -1 reports that no
    // source is focused, a value no byte index can take.
    if (!IsHovered() && mContainer != nullptr)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        mContainer->EmitFocusedSource(-1);
    }
    mDragging = false;
    // On a second call the edit is already closed and End returns at once.
    mDragEdit.End();
}

bool ModulationDragSource::IsDraggedOver(juce::Component& target) const
{
    if (!mDragging)
        return false;
    const juce::Point<int> at = target.getLocalPoint(this, mLastDragPosition);
    // The right and bottom edges are outside: in a target 100 wide, x = 99 is over it and x = 100
    // is not.
    return at.x >= 0 && at.y >= 0 && at.x < target.getWidth() && at.y < target.getHeight();
}

juce::Rectangle<int> ModulationDragSource::GetBoundsInEditorParent(const juce::Component& editor) const
{
    const juce::Component* parent = editor.getParentComponent();
    // Without a parent the result is the handle's bounds in its own parent, not its local bounds.
    return parent != nullptr ? parent->getLocalArea(this, getLocalBounds()) : getBounds();
}

void ModulationDragSource::GroupMouseEnter(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    mGroupHovered = true;
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(mSourceIndex);
}

void ModulationDragSource::GroupMouseExit(const juce::MouseEvent&)
{
    if (mContainer != nullptr)
        mContainer->EmitFocusedSource(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mGroupHovered = false;
}

bool ModulationDragSource::isInterestedInDragSource(const SourceDetails& details)
{
    return ModulationDragOf(details) != nullptr;
}

void ModulationDragSource::itemDragEnter(const SourceDetails&)
{
    // The signal needs the dragged source to stay for the whole delay; leaving earlier stops the
    // timer.
    startTimer(kDragOverTimer, kDragOverDelayMs);
}

void ModulationDragSource::itemDragExit(const SourceDetails&)
{
    stopTimer(kDragOverTimer);
}

// ---- display

void ModulationDragSourceDisplay::OnDragEnded()
{
    if (mOwner != nullptr)
        mOwner->OnDragEnded();
}

std::uint8_t ModulationDragSourceDisplay::GetSourceIndex() const
{
    return mOwner != nullptr ? mOwner->GetSourceIndex() : 0;
}

bool ModulationDragSourceDisplay::IsDraggedOver(juce::Component& target) const
{
    // A display without an owner is over no target, so a destination the drag leaves closes its
    // editor.
    return mOwner != nullptr && mOwner->IsDraggedOver(target);
}

ModulationDragEdit& ModulationDragSourceDisplay::GetDragEdit()
{
    // The display's own edit stands in without an owner, so the returned reference is valid either
    // way.
    return mOwner != nullptr ? mOwner->GetDragEdit() : mOrphanEdit;
}

// ---- container

DraggableModulationContainer::DraggableModulationContainer(const std::string& name) : SmartComponent(name)
{
    // Created here rather than on registration, so focus can be reported before anything asks for
    // the signal.
    mFocusedSrc = CreateSignal<void(int)>("FocusedSrc");
}

DraggableModulationContainer::~DraggableModulationContainer()
{
    std::vector<ModulationDragSource*> sources;
    CollectModulationChildren(*this, sources);
    // Handles may be destroyed after this body has run, and would otherwise keep a dangling
    // container pointer.
    for (ModulationDragSource* s : sources)
        s->SetContainer(nullptr);
    DisconnectIncoming();
}

void DraggableModulationContainer::UpdateAfterChildrenLoading()
{
    std::vector<ModulationDragSource*> sources;
    // Handles are found at every depth, so one inside a nested panel also gets this container.
    CollectModulationChildren(*this, sources);
    for (ModulationDragSource* s : sources)
        s->SetContainer(this);
}

void DraggableModulationContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("DraggableModulationContainer drag end", [&] {
        // The source is the handle or its display; the display passes the call on to its handle. A
        // source component already destroyed reads as null and is skipped.
        if (IDragSource* source = ModulationDragOf(details))
            source->OnDragEnded();
    });
}

void DraggableModulationContainer::EmitFocusedSource(int source)
{
    Emit("FocusedSrc", mFocusedSrc, source);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
