#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IBuilderServices;
}

namespace Norvane::JuceNorvaneLib::Assembly {

// The builder's services as the widget library gives them: the message line, the tooltips and
// their bubble, the colour selector window and the sample memories of the widgets, the about
// panel, and the debug window of the debugging tools. Installed with the library's tables
// (InstallWidgetLibraryTables).
const DeclarativeUI::IBuilderServices& WidgetLibraryServices();

} // namespace Norvane::JuceNorvaneLib::Assembly
