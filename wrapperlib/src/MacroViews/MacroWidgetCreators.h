#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
class SShared;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::WrapperLib {

class ParamMappingMgr;

// What a creator of the macro widgets receives from the editor's builder.
struct MacroWidgetRequest
{
    const rapidxml::xml_node<>& mNode;
    const std::string& mName;
    ParamMappingMgr& mManager;
    JuceNorvaneLib::DeclarativeUI::SShared& mShared;
    // May be null: edits are then no undo steps.
    JuceNorvaneLib::IPresetManager* mPresets;
};

using MacroWidgetCreator =
    std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> (*)(const MacroWidgetRequest&);

struct MacroWidgetEntry
{
    std::string_view mTag;
    MacroWidgetCreator mCreator;
};

// The description tags of the macro widgets ("param-selector", "macro-content-panel"), compared
// exactly.
std::span<const MacroWidgetEntry> MacroWidgetEntries();
// The widget of the tag; null for a tag of no macro widget. Throws what the widget's reading
// of its attributes throws.
std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> CreateMacroWidget(std::string_view tag,
                                                                                  const MacroWidgetRequest& request);

} // namespace Norvane::WrapperLib
