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

// Keeps one component placed against another: above, below, left or right of a reference, with a
// gap measured in the placed component's own size, optionally taking over the reference's size on
// the other axis and its visibility. Of several rules (each may require another component to be
// visible) the first that applies wins. Rules run when a reference or condition component is
// resized, moved or shown or hidden, once the whole GUI is loaded, and through the slot
// "reposition".
//
// The placed component is listened to as well: once it, or any reference or condition component,
// is destroyed, the action places nothing any more.
//
// Thread: the message thread only.
class RelativePositionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    struct SRelativePositionnerInfo
    {
        enum Direction : int
        {
            kAbove = 0,
            kBelow = 1,
            kLeftOf = 2,
            kRightOf = 3,
        };
        DeclarativeUI::SmartComponent* reference = nullptr;
        int direction = kAbove;
        float offset = 0.0f;
        bool adaptSize = false;
        bool adaptVisibility = true;
        DeclarativeUI::SmartComponent* condition = nullptr;
    };

    RelativePositionner(const std::string& name, DeclarativeUI::SmartComponent* component,
                        std::vector<SRelativePositionnerInfo> rules);
    ~RelativePositionner() override;

    // The creator of the "relative-positionner" action. Throws CException on faults of the
    // description.
    static std::unique_ptr<RelativePositionner> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    static SRelativePositionnerInfo GetInfo(const rapidxml::xml_node<>& rule, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    // Runs the rules in order until one applies.
    void Reposition();
    bool ApplyRule(const SRelativePositionnerInfo& rule);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component, bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override { Reposition(); }

    bool IsDeleted() const { return mDeleted; }
    const std::vector<SRelativePositionnerInfo>& GetRules() const { return mRules; }

private:
    // Only the references and conditions move the placed component; its own changes (made by the
    // rules themselves) do not run them again.
    void RepositionFor(const DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SmartComponent* mComponent;
    std::vector<SRelativePositionnerInfo> mRules;
    bool mDeleted = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
