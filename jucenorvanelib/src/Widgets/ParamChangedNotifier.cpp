/*
 * Reduces a run of parameter changes to one signal. OnParamValueChanged emits only while mPending
 * is false, then sets it and restarts the timer; timerCallback clears it once a whole interval has
 * passed quietly. Create turns the element's attributes into the ids and interval that the
 * constructor takes.
 */
#include "Widgets/ParamChangedNotifier.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

ParamChangedNotifier::ParamChangedNotifier(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::uint32_t>& paramIds, int intervalMs)
    : IViewControlled(generator, {}, nullptr), ISmartComponentListener(name), mIntervalMs(intervalMs)
{
    // An empty list is refused here, as the creator requires parameters.
    CreateParameterControllers(paramIds);
    RegisterSignal("oneParamChanged", DeclarativeUI::SignatureOf<void()>, &mOneParamChanged);
}

std::unique_ptr<ParamChangedNotifier> ParamChangedNotifier::Create(const rapidxml::xml_node<>& element,
                                                                   const std::string& title,
                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, title, shared, "param");
    std::vector<std::uint32_t> ids = attributes.mParamIds;
    // The single parameter counts only when the list is empty. If neither is given, the empty list
    // goes on to the constructor.
    if (ids.empty() && attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(attributes.mParamId);
    const double interval =
        XMLUtils::GetAttributeValue<double>("timer-interval", &element, shared.GetStyleOf(&element), shared.mVariables,
                                            1500.0, std::numeric_limits<double>::max());
    // Whole milliseconds, at least one: a timer cannot run faster, nor longer than an int holds.
    const double clamped = std::clamp(std::trunc(interval), 1.0, static_cast<double>(std::numeric_limits<int>::max()));
    return std::make_unique<ParamChangedNotifier>(title, attributes.mGenerator, ids, static_cast<int>(clamped));
}

ParamChangedNotifier::~ParamChangedNotifier()
{
    stopTimer();
}

// With an interval of 1500, changes at 0, 400 and 1800 ms emit once, at 0, since each restarts the
// wait. It runs out at 3300, so a change at 4000 emits again.
void ParamChangedNotifier::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!mPending)
        DeclarativeUI::GuiBorder::Run("oneParamChanged", [this] { mOneParamChanged(); });
    mPending = true;
    stopTimer();
    startTimer(mIntervalMs);
}

void ParamChangedNotifier::timerCallback()
{
    // The timer keeps running; further ticks change nothing until the next change restarts it.
    mPending = false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
