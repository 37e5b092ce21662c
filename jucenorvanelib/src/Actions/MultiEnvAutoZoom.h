#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"
#include "Widgets/DraggablePoint.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Answers, for the automatic zoom of several point editors ("multienvautozoom"), how far to the
// right the last point of any of them lies: "LastPtPositionAsked" emits "SendLastPtPosition" with
// the largest last-point position of the gathered editors, never below 0.
//
// Thread: the message thread only.
class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MultiEnvAutoZoom(const std::string& name);
    ~MultiEnvAutoZoom() override;

    // Every child must be "comp" naming a shared component that owns draggable points; otherwise
    // throws CException.
    static std::unique_ptr<MultiEnvAutoZoom> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // Editors that are no component are skipped when asked.
    void AddOwner(Widgets::DraggablePoint::Owner& owner);
    double LastPointPosition() const;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    std::size_t GetOwnerCount() const { return mOwners.size(); }

private:
    struct Entry
    {
        Widgets::DraggablePoint::Owner* mOwner;
        // Null once the editor is destroyed (the action does not listen to its editors).
        juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    };

    std::vector<Entry> mOwners;
    boost::signals2::signal<void(double)> mSendLastPtPosition;
};

} // namespace Norvane::JuceNorvaneLib::Actions
