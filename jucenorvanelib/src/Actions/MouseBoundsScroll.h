#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Visualizers/TimeRuler.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {
class IMouseBoundsScrollComp;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Scrolls a time ruler while a point of a point editor is dragged close to or past the ruler's
// visible edges ("mouseboundsscroll"): every 33 ms until the mouse is released, the ruler moves by
// the distance the point lies outside (half a point inside) the visible part, and the last drag is
// replayed with the point's origin moved by the same amount, so the point follows.
//
// Thread: the message thread only (listener notifications and the timer).
class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kIntervalMs = 33;

    // Throws CException for a missing editor or one that cannot scroll.
    MouseBoundsScroll(const std::string& name, Widgets::TimeRuler& ruler, DeclarativeUI::SmartComponent* dragged);

    // Throws CException for a missing attribute, an unknown component, an editor that cannot scroll
    // or a ruler that is no time ruler.
    static std::unique_ptr<MouseBoundsScroll> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { stopTimer(); }
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    int GetScrollAmount() const { return mScrollAmount; }

private:
    bool IsConnected() const { return mScrollComp != nullptr && mRuler != nullptr; }
    int ComputeScrollAmount() const;
    void Scroll();

    juce::Component::SafePointer<Widgets::TimeRuler> mRuler;
    Widgets::IMouseBoundsScrollComp* mScrollComp = nullptr;
    DeclarativeUI::SmartComponent* mDragged = nullptr;
    int mScrollAmount = 0;
    bool mInTimer = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
