#pragma once

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IBuilderServices;
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class MessageManager;
class ParamTooltipManager;
class TextTooltipManager;
}

namespace Norvane::JuceNorvaneLib::Assembly {

// The builder's services as the widget library gives them: the message line, the tooltips and
// their bubble, the colour selector window and the sample memories of the widgets, the about
// panel, and the debug window of the debugging tools. Installed with the library's tables
// (InstallWidgetLibraryTables).
const DeclarativeUI::IBuilderServices& WidgetLibraryServices();

// The widgets behind a build context's message line and tooltip managers, as these services made
// them (null while the context has none, or for objects other services made): for the code that
// knows the widget classes, such as tests that inspect what a line or a manager shows.
Widgets::MessageManager* MessageLineOf(const DeclarativeUI::SShared& context);
Widgets::ParamTooltipManager* ParamTooltipsOf(const DeclarativeUI::SShared& context);
Widgets::TextTooltipManager* TextTooltipsOf(const DeclarativeUI::SShared& context);

} // namespace Norvane::JuceNorvaneLib::Assembly
