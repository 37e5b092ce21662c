#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "Widgets/Buttons/ButtonFeature.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

// The button of a group ("mousegroup"): it keeps its hover look while the mouse is over it or over
// anything nested in it, and loses it only when the mouse leaves the whole group.
//
// Thread: the message thread only.
class WithMouseOverGroup : public ButtonFeature
{
public:
    // Forces the button's hover look while the mouse is inside the group.
    class MouseOverListener : public MouseEnterGroup
    {
    public:
        explicit MouseOverListener(IButton& button);
        void GroupMouseEnter(const juce::MouseEvent& e) override;
        void GroupMouseExit(const juce::MouseEvent& e) override;

    private:
        IButton* mButton;
    };

    // A new listener replaces the one held before, which unregisters as it goes.
    void SetAttributes(const rapidxml::xml_node<>& element, const std::string& name, DeclarativeUI::SShared& shared);
    MouseOverListener* GetListener() const { return mListener.get(); }

private:
    std::unique_ptr<MouseOverListener> mListener;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
