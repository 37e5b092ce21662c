/*
 * Registers the tour editor's one widget with the UI builder: the table pairs the tag's hash with
 * a creator that passes the request's node and name and the builder's context on to
 * TutoZoneSelection.
 */
#include "Authoring/TutorialEditor/TutoEditorCreators.h"

#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::TutoEditor::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> ZoneSelection(const DeclarativeUI::ComponentRequest& r)
{
    return TutoZoneSelection::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static, because the returned span only points at the table.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("tuto_zones_selection"), ZoneSelection}, // TutoZoneSelection
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor::Creators
