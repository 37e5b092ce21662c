/*
 * Connects a modulatable control to its source editor, for hovering and for drag and drop.
 * InitSourceEditorRef has to run first, after the interface is built; without an editor the drag
 * handlers return early and hovering only sets the flag. A drag entering attaches the editor and
 * may assign a trial modulation, whose id is kept in the editor's mEditedAmountId. Leaving removes
 * the modulation of that id, while dropping only clears the id. The widget class adds the build
 * hooks and a hover signal around the same logic.
 */
#include "Widgets/Modulation/ModulationDragDest.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Modulation/IDragSource.h"
#include "Widgets/Modulation/SourceEditorBase.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Checks the owner inside the initializer list, because MouseEnterGroup takes a reference before
// the constructor body could test the pointer.
juce::Component& RequiredDragDestOwner(juce::Component* owner)
{
    if (owner == nullptr)
        throw CException("[ModulationDragDest] The owner is not allowed to be null", "ModulationDragDest", __LINE__);
    return *owner;
}

// Depth first over the widget tree below c (c itself left out).
void CollectModulationDisplays(const juce::Component& c, std::vector<Sliders::WithModulationDisplay*>& out)
{
    for (juce::Component* child : c.getChildren())
    {
        if (auto* d = dynamic_cast<Sliders::WithModulationDisplay*>(child))
            out.push_back(d);
        CollectModulationDisplays(*child, out);
    }
}

} // namespace

ModulationDragDest::ModulationDragDest(juce::Component* owner, const rapidxml::xml_node<>* node,
                                       DeclarativeUI::SShared& shared)
    : MouseEnterGroup(RequiredDragDestOwner(owner)), mOwnerComponent(owner)
{
    if (node == nullptr)
        throw CException("Attribute (source-editor-name) required not defined", "ModulationDragDest", __LINE__);
    const NodeAttributes a(*node, shared);
    const double index = a.Number("dest-index", 0.0);
    // The negated comparison also refuses NaN, which fails every ordered comparison. The range is
    // checked before the cast because converting a double outside the target's range is undefined;
    // a fraction is cut off, so 2.7 becomes 2.
    if (!(index >= 0.0) || index > 4294967295.0)
        throw CException("attribute dest-index too big (max 4294967295)", "ModulationDragDest", __LINE__);
    mDestIndex = static_cast<std::uint32_t>(index);
    if (!a.Has("source-editor-name"))
        throw CException("Attribute (source-editor-name) required not defined", "ModulationDragDest", __LINE__);
    mSourceEditorName = a.Text("source-editor-name");
}

ModulationDragDest::~ModulationDragDest()
{
    // Also runs for a destination that never registered because it had no displays, so
    // UnregisterDestination has to accept one it does not know.
    if (SourceEditorBase* editor = GetSourceEditor())
        editor->UnregisterDestination(*this);
}

SourceEditorBase* ModulationDragDest::GetSourceEditor() const
{
    return dynamic_cast<SourceEditorBase*>(mSourceEditor.getComponent());
}

void ModulationDragDest::ForgetSourceEditor(SourceEditorBase& editor)
{
    if (GetSourceEditor() == &editor)
        mSourceEditor = nullptr;
}

juce::Rectangle<int> ModulationDragDest::GetBoundsInEditorParent(const juce::Component& editor) const
{
    const juce::Component* parent = editor.getParentComponent();
    const juce::Rectangle<int> own = mOwnerComponent->getLocalBounds();
    // A 40 by 20 owner at (100, 50) in the editor's parent gives (100, 50, 40, 20); an editor
    // without a parent gets the owner's local bounds, (0, 0, 40, 20).
    return parent != nullptr ? parent->getLocalArea(mOwnerComponent, own) : own;
}

void ModulationDragDest::InitSourceEditorRef(const DeclarativeUI::ISharedContext& context)
{
    DeclarativeUI::SmartComponent* found = FindModulationWidget(context, mSourceEditorName);
    if (found == nullptr)
        ::LogWarning("gui", "[ModulationDragDest] Source Editor Component not found in the map");
    mSourceEditor = dynamic_cast<SourceEditorBase*>(found);
    // Emptied first so that a second call does not list a display twice.
    mDisplays.clear();
    CollectModulationDisplays(*mOwnerComponent, mDisplays);
    for (Sliders::WithModulationDisplay* d : mDisplays)
        d->SetDestIndex(mDestIndex);
    // Without displays there is nothing to light, so the destination stays unregistered; hover and
    // drag still reach the editor through mSourceEditor.
    if (SourceEditorBase* editor = GetSourceEditor(); editor != nullptr && !mDisplays.empty())
        editor->RegisterDestination(mDestIndex, *this);
}

void ModulationDragDest::ClearModulationDisplay()
{
    for (Sliders::WithModulationDisplay* d : mDisplays)
        d->SetAssigning(false);
}

void ModulationDragDest::GroupMouseEnter(const juce::MouseEvent&)
{
    // The hover flag may be set after this call, because the editor reads IsOwnerHovered only in
    // its delayed check.
    if (SourceEditorBase* editor = GetSourceEditor())
        editor->OwnerEntered(*this);
    mGroupHovered = true;
}

void ModulationDragDest::GroupMouseExit(const juce::MouseEvent&)
{
    if (SourceEditorBase* editor = GetSourceEditor())
        editor->OwnerLeft();
    mGroupHovered = false;
}

bool ModulationDragDest::isInterestedInDragSource(const SourceDetails& details)
{
    return ModulationDragOf(details) != nullptr;
}

void ModulationDragDest::itemDragEnter(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragDest enter", [&] {
        IDragSource* drag = ModulationDragOf(details);
        SourceEditorBase* e = GetSourceEditor();
        if (drag == nullptr || e == nullptr)
            return;
        const std::uint8_t s = drag->GetSourceIndex();
        // Attached first, because UpdateContent builds for the current owner.
        e->Attach(*this);
        e->mDragOver = true;
        e->mDraggedSource = s;
        e->UpdateModulationList();
        // A source that is already assigned gets no trial, so this entry stores no id for a later
        // exit to remove.
        if (e->IsSourceUnassigned(s))
        {
            e->mEditedAmountId = e->AssignModulation(s, mDestIndex);
            if (!e->mEditedAmountId && !e->ListsConsistent())
                return;
        }
        e->UpdateContent();
    });
}

void ModulationDragDest::itemDragExit(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragDest exit", [&] {
        IDragSource* drag = ModulationDragOf(details);
        SourceEditorBase* e = GetSourceEditor();
        if (drag == nullptr || e == nullptr)
            return;
        // The pointer may have left the control for its editor. With consistent lists the editor
        // then stays open and shows its drop zones; with inconsistent lists it closes wherever the
        // pointer is.
        bool close = true;
        if (e->ListsConsistent())
            close = !drag->IsDraggedOver(*e);
        if (e->mEditedAmountId)
        {
            const std::int32_t id = *e->mEditedAmountId;
            // Emptied before the removal, so code reached from RemoveModulation no longer sees a
            // trial. The id is an optional, so an id of 0 still counts as one.
            e->mEditedAmountId.reset();
            e->RemoveModulation(id);
        }
        e->mDropZonesVisible = !close;
        e->UpdateContent();
        if (close)
        {
            e->ClearModulationOnOwner();
            e->Hide();
        }
    });
}

void ModulationDragDest::itemDropped(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragDest drop", [&] {
        SourceEditorBase* e = GetSourceEditor();
        if (ModulationDragOf(details) == nullptr || e == nullptr)
            return;
        e->mDragOver = false;
        e->mDropZonesVisible = false;
        // The trial modulation stays: it is the assignment.
        e->mEditedAmountId.reset();
        e->UpdateContent();
        e->ClearModulationOnOwner();
    });
}

ModulationDragDestComponent::ModulationDragDestComponent(const std::string& name, const rapidxml::xml_node<>* node,
                                                         DeclarativeUI::SShared& shared)
    : SmartComponent(name), ModulationDragDest(this, node, shared)
{
}

ModulationDragDestComponent::~ModulationDragDestComponent()
{
    DisconnectIncoming();
}

bool ModulationDragDestComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "MouseIsOverGroup")
    {
        mMouseIsOverGroup = CreateSignal<void(int)>(name);
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

void ModulationDragDestComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitSourceEditorRef(context);
}

void ModulationDragDestComponent::GroupMouseEnter(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragDest group enter", [&] {
        // The qualified call is needed: an unqualified one would enter this override again without
        // end. It comes before the signal, so the editor is told first.
        ModulationDragDest::GroupMouseEnter(e);
        Emit("MouseIsOverGroup", mMouseIsOverGroup, 1);
    });
}

void ModulationDragDestComponent::GroupMouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ModulationDragDest group exit", [&] {
        ModulationDragDest::GroupMouseExit(e);
        Emit("MouseIsOverGroup", mMouseIsOverGroup, 0);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
