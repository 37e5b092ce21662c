#pragma once

#include "Actions/ResizableTabbedGroupBase.h"
#include "Actions/TabbedGroup.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {

// A tabbed group of one page per entry whose base component is fitted to the page on screen.
//
// Thread: the message thread only.
class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    static std::unique_ptr<ResizableTabbedGroup> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    using TabbedGroup::TabbedGroup;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    // Throws CException when an entry has more than one page.
    void onAllGUILoaded() override;
    void SetActivePage(int index, bool byClick) override;
    void SetToggleActive(bool on) override;
};

} // namespace Norvane::JuceNorvaneLib
