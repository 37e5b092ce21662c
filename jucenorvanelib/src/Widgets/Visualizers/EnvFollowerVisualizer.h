#pragma once

#include "Widgets/Visualizers/StreamFeedbackTracer.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// One envelope follower ("env-follower-visualizer"): its input as a band, its output as a line
// over four seconds, and its threshold (a parameter in dB, not a stream) as a horizontal bar.
// Parameters are titled "audio-in", "env-follower-out" and "threshold".
//
// Thread: the message thread.
class EnvFollowerVisualizer : public StreamFeedbackTracer
{
public:
    EnvFollowerVisualizer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          std::vector<std::uint32_t> streamIds, std::vector<TracerStreamLook> looks,
                          const Options& options, std::uint32_t thresholdId);

    static std::unique_ptr<EnvFollowerVisualizer> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    // The threshold as a linear amplitude.
    float GetThreshold() const { return mThreshold; }
    bool IsThresholdShown() const { return mShowThreshold; }
    juce::Colour GetThresholdColour() const { return mThresholdColour; }

private:
    std::uint32_t mThresholdId;
    float mThreshold = 0.0f;
    bool mShowThreshold = true;
    juce::Colour mThresholdColour{0xFFFFFFFF};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
