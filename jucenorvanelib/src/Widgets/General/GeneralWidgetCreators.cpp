/*
 * Turns a description node into a general widget and supplies the list that pairs hashed tags with
 * the functions that do so. A request carries the node, the widget's name and the builder, and
 * most creators forward these to the widget's own static Create through one template. The partial
 * selector and the copy block also need the builder's preset manager, so they have bodies of their
 * own. No state is kept between calls, and the caller receives ownership of the new widget.
 */
#include "Widgets/General/GeneralWidgetCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Preset/IPresetManager.h"
#include "Widgets/CopyIcon.h"
#include "Widgets/General/ConfirmationButton.h"
#include "Widgets/General/CopyBlockComponent.h"
#include "Widgets/General/Cursor.h"
#include "Widgets/General/DraggableSlot.h"
#include "Widgets/General/DraggableSlotContainer.h"
#include "Widgets/General/FileDropTarget.h"
#include "Widgets/General/GraduationComponent.h"
#include "Widgets/General/LiveClock.h"
#include "Widgets/General/MatrixHighlight.h"
#include "Widgets/General/MatrixLine.h"
#include "Widgets/General/ModulableButton.h"
#include "Widgets/General/ParamLabel.h"
#include "Widgets/General/PartialSelector.h"
#include "Widgets/Spinner.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::GeneralWidgets {

namespace {

// Widget needs a static Create taking the node, the name and the builder's context, with a result
// that converts to Created, such as a unique_ptr to a class derived from SmartComponent. An
// exception from Create, for instance GraduationComponent's for an unknown style, passes through
// to the caller.
template <class Widget>
Created Make(const ComponentRequest& r)
{
    return Widget::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace

Created CreateGraduation(const ComponentRequest& r) { return Make<GraduationComponent>(r); }
Created CreateParamLabel(const ComponentRequest& r) { return Make<ParamLabel>(r); }
Created CreateSpinner(const ComponentRequest& r) { return Make<Spinner>(r); }
Created CreateLiveClock(const ComponentRequest& r) { return Make<LiveClock>(r); }
Created CreateCursor(const ComponentRequest& r) { return Make<Cursor>(r); }
Created CreateMatrixLine(const ComponentRequest& r) { return Make<MatrixLine>(r); }
Created CreateMatrixHighlight(const ComponentRequest& r) { return Make<MatrixHighlight>(r); }
Created CreateCopyIcon(const ComponentRequest& r) { return Make<CopyIcon>(r); }
Created CreateFileDropTarget(const ComponentRequest& r) { return Make<FileDropTarget>(r); }
Created CreateDraggableSlotContainer(const ComponentRequest& r) { return Make<DraggableSlotContainer>(r); }
Created CreateDraggableSlot(const ComponentRequest& r) { return Make<DraggableSlot>(r); }
Created CreateConfirmationButton(const ComponentRequest& r) { return Make<ConfirmationButton>(r); }
Created CreateModulableButton(const ComponentRequest& r) { return Make<ModulableButton>(r); }
Created CreatePartialSelector(const ComponentRequest& r)
{
    auto selector = PartialSelector::Create(r.node, r.name, r.builder.GetContext());
    // The builder may have no preset manager; the selector is then given a null undo system.
    IPresetManager* presets = r.builder.GetPresetManager();
    selector->SetUndoSystem(presets != nullptr ? presets->GetUndoSystem() : nullptr);
    return selector;
}

// The preset manager goes straight into Create, so a null one arrives there as null.
Created CreateCopyBlockComponent(const ComponentRequest& r)
{
    return CopyBlockComponent::Create(r.node, r.name, r.builder.GetContext(), r.builder.GetPresetManager());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The returned span only points into this table, so the table needs static storage to outlive
    // the call. Being constexpr, it has its hashes computed at compile time and is filled before
    // any code runs. A new widget needs both a creator and a row here; to_array works out the
    // length.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("confirmationbutton"), CreateConfirmationButton}, // ConfirmationButton
        {TagHash("copyblockcomp"), CreateCopyBlockComponent}, // CopyBlockComponent
        {TagHash("copyicon"), CreateCopyIcon}, // CopyIcon
        {TagHash("cursor"), CreateCursor}, // Cursor
        {TagHash("draggable_slot"), CreateDraggableSlot}, // DraggableSlot
        {TagHash("draggable_slot_container"), CreateDraggableSlotContainer}, // DraggableSlotContainer
        {TagHash("filedroptarget"), CreateFileDropTarget}, // FileDropTarget
        {TagHash("graduation"), CreateGraduation}, // GraduationComponent
        {TagHash("liveclock"), CreateLiveClock}, // LiveClock
        {TagHash("matrixhighlight"), CreateMatrixHighlight}, // MatrixHighlight
        {TagHash("matrixline"), CreateMatrixLine}, // MatrixLine
        {TagHash("modbutton"), CreateModulableButton}, // ModulableButton
        {TagHash("param-label"), CreateParamLabel}, // ParamLabel
        {TagHash("partialselector"), CreatePartialSelector}, // PartialSelector
        {TagHash("spinner"), CreateSpinner}, // Spinner
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::GeneralWidgets
