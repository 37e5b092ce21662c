#pragma once

#include "Actions/FakeComponent.h"
#include "Actions/FakeSlider.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib {

// Plays the show or hide transition of a panel with stand-ins of its widgets, inside an overlay
// that lies over the panel: the fake knobs sweep between the middle and the real sliders' displayed
// positions while the other fakes fade. The real widgets and their parameters are never touched.
//
// The overlay and the real widgets are not owned and may go first: a run then does nothing.
// Thread: the message thread only.
class KnobMover : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    // Throws CException for a missing attribute, a type other than "show" or "hide", a step count
    // below 1, and for children that name no widget, a "knob" that is no slider or an unknown child.
    static std::unique_ptr<KnobMover> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SmartComponent& overlay, DeclarativeUI::SShared& shared);

    KnobMover(const std::string& name, DeclarativeUI::SmartComponent& overlay, int timeMs, int nbStep,
              const std::string& type);
    ~KnobMover() override;

    // Reads the "knob" and "smartcomponent" children and places their fakes, hidden, in the overlay.
    void GetComponents(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    void StartAnimation();
    void StopAnimation();

    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeSliders() const { return mFakeSliders; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const { return mFakeComponents; }
    int GetStep() const { return mStep; }

private:
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void()> mLastStep;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    int mTimeMs;
    int mNbStep;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mFakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> mFakeComponents;
    int mStep = 0;
};

} // namespace Norvane::JuceNorvaneLib
