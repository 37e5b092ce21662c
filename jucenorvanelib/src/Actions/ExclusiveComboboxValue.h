#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class Combobox;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Over a group of discrete parameters choosing from the same items: marks the items the group
// holds as disabled in the target comboboxes, so a menu offers only the items no other member
// holds. Items listed in "non-excl-values" are never marked. It changes no parameter.
//
// Thread: the message thread only.
class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    // Throws CException when the parameters do not all have the same number of items.
    ExclusiveComboboxValue(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& paramIds);
    // Stops listening to the remaining targets.
    ~ExclusiveComboboxValue() override;

    // Throws CException for a missing or unknown target and for an unknown child element.
    static std::unique_ptr<ExclusiveComboboxValue> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    void AddTarget(Widgets::Combobox& combobox);
    void AddNonExclusiveItem(int item) { mNonExclusiveItems.insert(item); }

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    std::map<std::uint32_t, int> mLastIndexes;
    std::vector<Widgets::Combobox*> mTargets;
    std::set<int> mNonExclusiveItems;
};

} // namespace Norvane::JuceNorvaneLib::Actions
