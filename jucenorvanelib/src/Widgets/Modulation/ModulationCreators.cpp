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

namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators {

std::unique_ptr<DeclarativeUI::SmartComponent> SourceEditorWithSlots(const DeclarativeUI::ComponentRequest& r)
{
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
    return std::make_unique<ModulationDragDestComponent>(r.name, &r.node, r.builder.GetContext());
}

std::unique_ptr<DeclarativeUI::SmartComponent> DragTarget(const DeclarativeUI::ComponentRequest& r)
{
    return ModulationDragTarget::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ModulationCreators
