/*
 * Turns a description tag into a macro widget through one constant table of tags and creator
 * functions. A lookup compares the tag with each entry in turn and passes the request to the
 * creator it finds, which returns a widget owned by the caller.
 */
#include "MacroViews/MacroWidgetCreators.h"

#include "MacroViews/MacroContentPanel.h"
#include "MacroViews/ParamSelector.h"

#include <algorithm>
#include <array>

namespace Norvane::WrapperLib {

namespace {

std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> CreateParamSelectorWidget(const MacroWidgetRequest& r)
{
    return ParamSelector::Create(r.mNode, r.mName, r.mManager, r.mShared, r.mPresets);
}

// The panel takes only the name, manager and presets; the node and shared state of the request are
// not used here.
std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> CreateMacroPanelWidget(const MacroWidgetRequest& r)
{
    return std::make_unique<MacroContentPanel>(r.mName, r.mManager, r.mPresets);
}

constexpr std::array kMacroWidgetEntries{
    MacroWidgetEntry{"param-selector", CreateParamSelectorWidget},
    MacroWidgetEntry{"macro-content-panel", CreateMacroPanelWidget},
};

} // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<const MacroWidgetEntry> MacroWidgetEntries()
{
    return kMacroWidgetEntries;
}

std::unique_ptr<JuceNorvaneLib::DeclarativeUI::SmartComponent> CreateMacroWidget(std::string_view tag,
                                                                                  const MacroWidgetRequest& request)
{
    // An unknown tag gives null and not an error, so the caller can tell that the tag belongs to
    // no macro widget.
    const auto entry = std::find_if(kMacroWidgetEntries.begin(), kMacroWidgetEntries.end(),
                                    [&](const MacroWidgetEntry& e) { return e.mTag == tag; });
    return entry == kMacroWidgetEntries.end() ? nullptr : entry->mCreator(request);
}

} // namespace Norvane::WrapperLib
