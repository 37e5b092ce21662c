/*
 * Adds a threshold bar to a two-stream tracer. The factory resolves three required parameters: the
 * first two become the streams drawn by the base class, and the third drives the bar. A threshold
 * change is converted from the controller's normalised value to dB and then to a linear amplitude,
 * which the paint method turns into a height over the base class's picture.
 */
#include "Widgets/Visualizers/EnvFollowerVisualizer.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

// The threshold id is passed to the base beside the stream ids, not among them, and is kept here
// so that OnParamValueChanged can tell it apart.
EnvFollowerVisualizer::EnvFollowerVisualizer(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             std::vector<std::uint32_t> streamIds, std::vector<TracerStreamLook> looks,
                                             const Options& options, std::uint32_t thresholdId)
    : StreamFeedbackTracer(name, generator, std::move(streamIds), std::move(looks), options, {thresholdId}),
      mThresholdId(thresholdId)
{
    CreateSlot<void(int)>("DisplayEnvFollowerThreshold", [this](int show) {
        mShowThreshold = show > 0;
        repaint();
    });
}

std::unique_ptr<EnvFollowerVisualizer> EnvFollowerVisualizer::Create(const rapidxml::xml_node<>& element,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    // The order matters: ids come back by position, so 0 and 1 are used as the streams and 2 as
    // the threshold.
    parameters.mExpectedNames = {"audio-in", "env-follower-out", "threshold"};
    const std::vector<std::uint32_t> ids = DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == DeclarativeUI::IViewControlled::kNoParam)
            throw CException(name + ": no parameter for " + parameters.mExpectedNames[i], "widgets/EnvFollowerVisualizer",
                             __LINE__);
    Options options;
    // Set before ReadDisplay receives the options, so whatever that call writes takes precedence.
    options.mSeconds = 4.0f;
    ReadDisplay(element, shared, options);
    auto view = std::make_unique<EnvFollowerVisualizer>(name, parameters.mAttributes.mGenerator,
                                                        std::vector<std::uint32_t>{ids[0], ids[1]},
                                                        ReadLooks(element, shared, 1, 1), options, ids[2]);
    const NodeAttributes a(element, shared);
    view->mThresholdColour = a.Colour("threshold-color").value_or(view->mThresholdColour);
    // The attribute has the slot's name and gives the starting state; without it the member's
    // default stays.
    view->mShowThreshold = a.Bool("DisplayEnvFollowerThreshold", view->mShowThreshold);
    return view;
}

void EnvFollowerVisualizer::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId != mThresholdId)
        return StreamFeedbackTracer::OnParamValueChanged(paramId);
    const DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    const auto& holder = controller->GetValueMapping();
    float x = controller->GetValue();
    if (holder.IsReversed())
        x = 1.0f - x;
    // Clamped before the mapping, so the mapping receives a position within 0..1.
    x = std::clamp(x, 0.0f, 1.0f);
    float db = holder.GetMapping() != nullptr ? holder.GetMapping()->Map(x) : x;
    // A result that is not yet a plain value is a position in the range: with -60..0 dB, 0.5
    // becomes -30 dB.
    if (!holder.ProducesPlainValue())
        db = holder.GetMin() + (holder.GetMax() - holder.GetMin()) * db;
    // The factor is log2(10) / 20, so this equals 10^(dB / 20): 0 dB gives 1 and -30 dB about
    // 0.032.
    const float linear = std::pow(2.0f, db * 0.1660964f);
    // A hidden bar needs no repaint, but the value is still stored below, so the bar is at the
    // right height once shown.
    if (linear != mThreshold && mShowThreshold)
        repaint();
    mThreshold = linear;
}

void EnvFollowerVisualizer::PaintBackground(juce::Graphics& g)
{
    StreamFeedbackTracer::PaintBackground(g);
    if (!mShowThreshold)
        return;
    const float b = 2.0f * GetScale();
    const auto h = static_cast<float>(getHeight());
    // Up from the bottom edge: 0 on the bottom edge, 1 on the top one.
    const float y = (h - b) * mThreshold;
    g.setColour(mThresholdColour);
    g.fillRect(0.0f, h - y - b, static_cast<float>(getWidth()), b);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
