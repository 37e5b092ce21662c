#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Watches parameters and emits "oneParamChanged" once per burst of changes: at the first change,
// and again only for a change that comes after a whole interval without changes. Descriptions
// connect it to whatever must follow edits without running at every step of a drag (a preset's
// "modified" mark, a redraw of a summary).
//
// Thread: the message thread only (controllers report changes there; the timer runs there).
class ParamChangedNotifier : public DeclarativeUI::IViewControlled,
                             public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::Signals,
                             public juce::Timer
{
public:
    // Throws CException without a generator or without ids.
    ParamChangedNotifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& paramIds, int intervalMs);
    ~ParamChangedNotifier() override;

    // The creator of the "param_changed_notifier" action: watches the element's parameter list
    // (else its "param"), with the interval of "timer-interval" in milliseconds (default 1500).
    static std::unique_ptr<ParamChangedNotifier> Create(const rapidxml::xml_node<>& element, const std::string& title,
                                                        DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void timerCallback() override;

    bool IsPending() const { return mPending; }
    int GetIntervalMs() const { return mIntervalMs; }

private:
    boost::signals2::signal<void()> mOneParamChanged;
    bool mPending = false;
    int mIntervalMs;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
