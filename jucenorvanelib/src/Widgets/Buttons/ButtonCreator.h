#pragma once

// The builder's creator of "ibutton" elements.

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "Widgets/Buttons/IButton.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <span>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The button an "ibutton" element names by its "type" (element, else its style; constants
// resolved): none or empty gives a plain IButton. Binds the element's parameter, registers its
// parameter tooltip and records "IButton" (and "IButton_<type>") among the used widgets. Throws
// CException "IButton: Button unknown type='<type>'" for a type it does not know (exact case).
std::unique_ptr<IButton> CreateButton(const rapidxml::xml_node<>& element, const std::string& name,
                                      DeclarativeUI::SShared& shared);

// The component table's entry: CreateButton; its own attributes follow the generic ones.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateButtonWidget(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
