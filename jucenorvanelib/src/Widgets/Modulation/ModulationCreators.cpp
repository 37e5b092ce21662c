/*
 * Adapts the construction of each modulation widget to the one function shape the builder calls,
 * and pairs those functions with hashed tags in a constant table. A creator takes from the request
 * what its widget needs: the name, and for most of them also the XML node and the build context.
 * Drag handles and destinations look up their editors by name only once the whole interface is
 * loaded, so a handle may be created before its editor.
 */
#include "Widgets/Modulation/ModulationCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IUndoSystemGetter.h"
#include "Widgets/Modulation/DestinationEditorWithMatrix.h"
#include "Widgets/Modulation/DestinationEditorWithSlots.h"
#include "Widgets/Modulation/ModulationDragDest.h"
#include "Widgets/Modulation/ModulationDragSource.h"
#include "Widgets/Modulation/ModulationDragTarget.h"
#include "Widgets/Modulation/SourceEditorWithMatrix.h"
#include "Widgets/Modulation/SourceEditorWithSlots.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> SourceEditorWithSlots(const DeclarativeUI::ComponentRequest& r)
{
    // The Widgets qualifier is needed: inside this namespace the bare name means this creator
    // function, not the class.
    return Widgets::SourceEditorWithSlots::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> DestinationEditorWithSlots(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::DestinationEditorWithSlots::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> SourceEditorWithMatrix(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::SourceEditorWithMatrix::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> DestinationEditorWithMatrix(const DeclarativeUI::ComponentRequest& r)
{
    return Widgets::DestinationEditorWithMatrix::Create(r.node, r.name, r.builder.GetContext());
}

// A drag's trial writes are one undo step of the build's history.
std::unique_ptr<DeclarativeUI::SmartComponent> DragSource(const DeclarativeUI::ComponentRequest& r)
{
    auto source = ModulationDragSource::Create(r.node, r.name, r.builder.GetContext());
    // The lambda keeps the raw getter pointer and asks it for the undo system only when called, so
    // the getter has to outlive the handle. With no getter nothing is set; the drag edit then
    // gives its transaction a null undo system.
    if (IUndoSystemGetter* undo = r.builder.GetUndoSystemGetter())
        source->SetUndoSystem([undo] { return &undo->GetUndoSystem(); });
    return source;
}

std::unique_ptr<DeclarativeUI::SmartComponent> DragSourceDisplay(const DeclarativeUI::ComponentRequest& r)
{
    return std::make_unique<ModulationDragSourceDisplay>(r.name);
}

std::unique_ptr<DeclarativeUI::SmartComponent> DragContainer(const DeclarativeUI::ComponentRequest& r)
{
    return std::make_unique<DraggableModulationContainer>(r.name);
}

std::unique_ptr<DeclarativeUI::SmartComponent> DragDest(const DeclarativeUI::ComponentRequest& r)
{
    // The constructor takes a pointer and throws on null; the address of a reference passes that
    // check.
    return std::make_unique<ModulationDragDestComponent>(r.name, &r.node, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> DragTarget(const DeclarativeUI::ComponentRequest& r)
{
    return ModulationDragTarget::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the array alive after the return, as the span only points into it. Tags
    // are hashed as spelled, and the family mixes hyphens and underscores, so
    // "modulation-drag-dest" would not be this table's "modulation_drag_dest".
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("destination-editor-with-matrix"), DestinationEditorWithMatrix}, // DestinationEditorWithMatrix
        {TagHash("destination-editor-with-slots"), DestinationEditorWithSlots}, // DestinationEditorWithSlots
        {TagHash("draggable_modulation_container"), DragContainer}, // DraggableModulationContainer
        {TagHash("modulation-drag-target"), DragTarget}, // ModulationDragTargetT<SmartComponentMouseGroup>
        {TagHash("modulation_drag_dest"), DragDest}, // ModulationDragDestComponent
        {TagHash("modulation_drag_source"), DragSource}, // ModulationDragSource
        {TagHash("modulation_drag_source_display"), DragSourceDisplay}, // ModulationDragSourceDisplay
        {TagHash("source-editor-with-matrix"), SourceEditorWithMatrix}, // SourceEditorWithMatrix
        {TagHash("source-editor-with-slots"), SourceEditorWithSlots}, // SourceEditorWithSlots
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators
