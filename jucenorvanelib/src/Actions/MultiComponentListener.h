#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

// Watches the visibility of an ordered list of components and emits "sendfirstvisible" with the
// position of the first visible one whenever one of them has its visibility set. A description
// lets a selector follow whichever of a set of alternative pages is shown.
//
// The destruction of any listed component empties the list: nothing is emitted afterwards.
//
// Thread: the message thread only.
class MultiComponentListener : public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots
{
public:
    explicit MultiComponentListener(const std::string& name);

    // The creator of the "multicomponentlistener" action, with the builder's array expansion (its
    // <replace> and <group> children belong to the expansion; every other child is a
    // "smartcomponent"). Throws CException on faults of the description.
    static std::unique_ptr<MultiComponentListener> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    void AddComponent(DeclarativeUI::SmartComponent* component);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    // Sent whenever a listed component's visibility is set (changed or not) and to the listeners of
    // its visible children.
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component, bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<DeclarativeUI::SmartComponent*>& GetComponents() const { return mComponents; }

private:
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
    boost::signals2::signal<void(int)> mSendFirstVisible;
};

} // namespace Norvane::JuceNorvaneLib::Actions
