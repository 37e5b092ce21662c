/*
 * Lights a child for a short hold when a parameter changes. OnParamValueChanged works out the
 * child's index, Light keeps its foreground colour, writes the highlight and starts the timer, and
 * the timer's callback puts the kept colour back. mLit has one flag per child and is empty until
 * UpdateAfterChildrenLoading has run, so earlier parameter changes do nothing.
 */
#include "Widgets/Visualizers/VoiceModulator.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

VoiceModulator::VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids, bool perVoice)
    : SmartComponent(name), IViewControlled(generator, ids, this), mFirstId(perVoice && !ids.empty() ? ids[0] : 0),
      mPerVoice(perVoice)
{
}

VoiceModulator::~VoiceModulator()
{
    stopTimer();
}

std::unique_ptr<VoiceModulator> VoiceModulator::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const bool perVoice = !parameters.mParamIds.empty();
    if (!perVoice && parameters.mParamId == DeclarativeUI::SParameterAttribute::kNoParam)
        throw CException(name + ": a voice indicator needs its parameters", "widgets/VoiceModulator", __LINE__);
    auto widget = std::make_unique<VoiceModulator>(
        name, parameters.mGenerator, perVoice ? parameters.mParamIds : std::vector<std::uint32_t>{parameters.mParamId},
        perVoice);
    // The node's own colour only: a style does not light voices.
    const NodeAttributes own(element, shared, true);
    widget->mHighlight = own.Colour("active-color").value_or(widget->mHighlight);
    return widget;
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    mLit.assign(static_cast<std::size_t>(getNumChildComponents()), false);
}

DeclarativeUI::SmartComponent* VoiceModulator::Voice(std::size_t index) const
{
    // Null for an index past the last child and for a child that is not a SmartComponent; callers
    // test for it.
    return dynamic_cast<DeclarativeUI::SmartComponent*>(getChildComponent(static_cast<int>(index)));
}

void VoiceModulator::Light(std::size_t index)
{
    DeclarativeUI::SmartComponent* voice = Voice(index);
    if (voice == nullptr)
        return;
    stopTimer();
    // The colour is read before the highlight is written; in the other order the highlight itself
    // would be kept and restored.
    mSaved = voice->GetCurrentDrawable().GetForeground().GetColour();
    voice->GetCurrentDrawable().GetForeground().WriteColour(mHighlight);
    voice->repaint();
    repaint();
    mLit[index] = true;
    mLastLit = static_cast<long long>(index);
    startTimer(kHoldMs);
}

void VoiceModulator::Restore(std::size_t index)
{
    mLit[index] = false;
    if (DeclarativeUI::SmartComponent* voice = Voice(index))
    {
        voice->GetCurrentDrawable().GetForeground().WriteColour(mSaved);
        voice->repaint();
    }
}

void VoiceModulator::RestoreAll()
{
    for (std::size_t i = 0; i < mLit.size(); ++i)
        if (mLit[i])
            Restore(i);
}

void VoiceModulator::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes the hold run once.
    stopTimer();
    RestoreAll();
}

void VoiceModulator::OnParamValueChanged(std::uint32_t paramId)
{
    const std::size_t n = mLit.size();
    if (n == 0 || !isShowing())
        return;
    const float v = GetParameterController(static_cast<int>(paramId))->GetValue();
    if (!mPerVoice)
    {
        // A value outside 0..1 (or not a number) still picks a voice that exists.
        const float scaled = std::isfinite(v) ? std::round(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n - 1)) : 0.0f;
        // With 5 children a value of 0.6 gives 0.6 * 4 = 2.4, rounded to child 2; 1 gives child 4.
        const auto index = static_cast<std::size_t>(scaled) % n;
        // Needed before Light: if the same child is still lit, Light would otherwise save the
        // highlight as its colour.
        RestoreAll();
        Light(index);
        return;
    }
    // Ids count on from the first one: with first id 100 and 4 children, id 102 is child 2 and id
    // 105 wraps to child 1.
    const std::size_t index = static_cast<std::size_t>(static_cast<std::uint32_t>(paramId - mFirstId)) % n;
    if (v == 1.0f && !mLit[index])
        Light(index);
    else if (static_cast<long long>(index) != mLastLit)
    {
        if (mLit[index])
            Restore(index);
    }
    else
    {
        // The child lit last is not put out when its value drops; its hold starts afresh and the
        // timer ends it.
        stopTimer();
        startTimer(kHoldMs);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
