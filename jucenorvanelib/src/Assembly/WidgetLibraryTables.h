#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class BuilderTables;
}

// The one place that knows every part of the widget library: it gathers each floor's tags into the
// builder's tables, which the builder below cannot name.
namespace Norvane::JuceNorvaneLib::Assembly {

// The component tags of the declarative core, the basic controls, the dialogs, every widget family,
// the browsers and the authoring tools, and the action tags of the actions, the basic controls and
// the tours; made at the first call. Throws CException when two parts
// register one tag.
const DeclarativeUI::BuilderTables& WidgetLibraryTables();

// Installs those tables and the builder's services the library gives (WidgetLibraryServices) for every
// builder of the process, has the authoring tools answer the preset toolbar's requests to open their
// windows, and makes the image manager the image file cache the models ask to forget a removed picture
// (Images::InstallImageFileCache). A program calls it at start, before its first build; a second call
// changes nothing. Thread: the message thread.
void InstallWidgetLibraryTables();

} // namespace Norvane::JuceNorvaneLib::Assembly
