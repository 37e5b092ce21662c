#include "Widgets/ParamChangedNotifier.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignatureTraits.h"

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

ParamChangedNotifier::~ParamChangedNotifier()
{
    stopTimer();
}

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
    mPending = false;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
