#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Slots.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

struct PositionnerLayoutEntry
{
    std::string componentName;
    DeclarativeUI::SmartComponent* component = nullptr; // not owned; null once destroyed
    float relativeX = 0.0f;
    float relativeY = 0.0f;
    bool visible = true;
};

struct PositionnerLayout
{
    std::string name;
    std::vector<PositionnerLayoutEntry> entries;
};

// Switches a group of components between named layouts: each places its components' top-left
// corners as fractions of their parent's size and shows or hides them; sizes never change. The
// plain kind applies a layout by index through its slot "UseLayout" (void(int)).
//
// The components of the layouts are listened to: one destroyed before the positionner is left out
// of later layouts instead of being moved through a dangling reference.
//
// Thread: the message thread only.
class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    // Throws CException when a name of layoutList is no layout's name.
    Positionner(const std::string& name, std::vector<PositionnerLayout> layouts, std::vector<std::string> layoutList,
                DeclarativeUI::SmartComponent* parent);
    ~Positionner() override;

    // The creator of the "positionner" action: the controlled kind when the element has "param".
    // Throws CException on faults of the description.
    static std::unique_ptr<Positionner> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    // Applies the layout at that index of the layout list; an index outside it does nothing.
    void ApplyLayout(int index);

    bool RegisterSlotImpl(const std::string& name) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetParent() const { return mParent; }
    const std::vector<PositionnerLayout>& GetLayouts() const { return mLayouts; }
    const std::vector<std::string>& GetLayoutList() const { return mLayoutList; }

private:
    std::vector<PositionnerLayout> mLayouts;
    std::vector<std::string> mLayoutList;
    DeclarativeUI::SmartComponent* mParent;
};

} // namespace Norvane::JuceNorvaneLib::Actions
