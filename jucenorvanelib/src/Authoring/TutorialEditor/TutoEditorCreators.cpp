#include "Authoring/TutorialEditor/TutoEditorCreators.h"

#include "Authoring/TutorialEditor/TutoZoneSelection.h"
#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::TutoEditor::Creators {

std::unique_ptr<DeclarativeUI::SmartComponent> ZoneSelection(const DeclarativeUI::ComponentRequest& r)
{
    return TutoZoneSelection::Create(r.node, r.name, r.builder.GetContext());
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor::Creators
