#pragma once

// The builder's creators of the general widgets, one per description tag.

#include "DeclarativeUI/Builder/ComponentTable.h"

#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::GeneralWidgets {

using DeclarativeUI::ComponentRequest;
using Created = std::unique_ptr<DeclarativeUI::SmartComponent>;

Created CreateGraduation(const ComponentRequest& r);
Created CreateParamLabel(const ComponentRequest& r);
Created CreateSpinner(const ComponentRequest& r);
Created CreateLiveClock(const ComponentRequest& r);
Created CreateCursor(const ComponentRequest& r);
Created CreateMatrixLine(const ComponentRequest& r);
Created CreateMatrixHighlight(const ComponentRequest& r);
Created CreateCopyIcon(const ComponentRequest& r);
Created CreateFileDropTarget(const ComponentRequest& r);
Created CreateDraggableSlotContainer(const ComponentRequest& r);
Created CreateDraggableSlot(const ComponentRequest& r);
Created CreateConfirmationButton(const ComponentRequest& r);
Created CreateCopyBlockComponent(const ComponentRequest& r);
Created CreateModulableButton(const ComponentRequest& r);
Created CreatePartialSelector(const ComponentRequest& r);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::GeneralWidgets
