#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

struct MouseDispatcherTarget
{
    enum EventType : int
    {
        kRightClick = 0,
        kLeftButton = 1,
    };
    DeclarativeUI::SmartComponent* component = nullptr; // not owned; dropped when destroyed
    int eventType = kLeftButton;
};

// Hands the mouse presses, releases and drags that a mask component receives to the components
// under it, as if they had received them: right clicks (or control clicks) to the right-click
// targets, left-button events to the others, right-click targets first.
//
// Targets are listened to as well as the mask, so a destroyed target is dropped instead of being
// called through a dangling reference; the mask's destruction empties the dispatcher for good.
//
// Thread: the message thread only.
class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    MouseDispatcher(const std::string& name, DeclarativeUI::SmartComponent* mask);

    // The creator of the "mouse_dispatcher" action. Throws CException on faults of the description.
    static std::unique_ptr<MouseDispatcher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void AddTarget(DeclarativeUI::SmartComponent* component, int eventType);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetMask() const { return mMask; }
    const std::vector<MouseDispatcherTarget>& GetTargets() const { return mTargets; }

private:
    void GetDispatcherTargets(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    // Calls pass with every selected target: right-click targets first, then left-button ones.
    template <class Pass>
    void ForSelectedTargets(const juce::MouseEvent& e, Pass&& pass);

    DeclarativeUI::SmartComponent* mMask;
    std::vector<MouseDispatcherTarget> mTargets;
    // A mask listed among its own targets would hand its events back to itself without end.
    bool mDispatching = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
