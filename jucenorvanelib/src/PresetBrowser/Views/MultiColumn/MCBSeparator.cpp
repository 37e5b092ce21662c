#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"

#include "Widgets/ListsMeters/NodeAttributes.h"

#include <CLog.h>
#include <stlutils/StringUtils.h>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

std::vector<std::string> SplitListNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::unique_ptr<MCBSeparator> MCBSeparator::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    auto separator = std::make_unique<MCBSeparator>(name);
    separator->mListNames = SplitListNames(a.Text("list-names"));
    if (separator->mListNames.empty())
        NORVANE_LOG("GUI", CLog::Debug, "Mandatory attribute list-names not found or is empty for component : ", name);
    separator->mIsVertical = a.Bool("is-vertical", false);
    if (const auto colour = a.Colour("bg-color"))
        separator->mColour = *colour;
    return separator;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
