/*
 * Builds a separator from its XML node, splitting one attribute into the names of the columns it
 * serves.
 */
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"

#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CLog.h>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// An empty column list is only logged, so the caller still receives a separator. The index is not
// set here and stays at the template's -1.
std::unique_ptr<MCBSeparator> MCBSeparator::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    auto separator = std::make_unique<MCBSeparator>(name);
    separator->mListNames = SplitFields(a.Text("list-names"));
    if (separator->mListNames.empty())
        NORVANE_LOG("GUI", CLog::Debug, "Mandatory attribute list-names not found or is empty for component : ", name);
    separator->mIsVertical = a.Bool("is-vertical", false);
    return separator;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
