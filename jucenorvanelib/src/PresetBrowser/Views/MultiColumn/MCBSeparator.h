#pragma once

// The separator a browser puts between the rows of its columns ("MCBItemseparator"): declared, it is
// a template naming the columns it serves ("list-names") and whether it is vertical. A column makes
// one widget of the template's look (its fill, border sides, background image and text) before each
// of its rows but the first; its height is the gap between rows, a vertical one's width the gap a
// grid column leaves between the entries of a row.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class MCBSeparator : public DeclarativeUI::SmartComponent
{
public:
    explicit MCBSeparator(const std::string& name) : SmartComponent(name) {}
    // A missing "list-names" is logged and leaves the list empty.
    static std::unique_ptr<MCBSeparator> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    std::vector<std::string> mListNames;
    bool mIsVertical = false;
    // The entry this separator follows in its column; -1 for a template.
    std::int64_t mIndex = -1;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
