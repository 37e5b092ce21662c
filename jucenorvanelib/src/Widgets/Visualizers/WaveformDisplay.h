#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One period of a modulation shape ("waveformdisplay"): sine, triangle, rising ramp, falling ramp
// or square, chosen by the parameter titled "WaveForm" and shifted by the one titled "Phase",
// drawn as a glowing line over a faint fill, with its axes.
//
// Thread: the message thread.
class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Look
    {
        juce::Colour mWave{0xff7f0000};
        juce::Colour mAxis{0xff000000};
        bool mCentred = true;
    };

    // titles: one per id, in order.
    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles, const Look& look);

    static std::unique_ptr<WaveformDisplay> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // The shape's value in each of width columns; empty for an index without a shape.
    static std::vector<float> Samples(int wave, float phase, bool centred, int width);

    int GetWave() const { return mWave; }
    float GetPhase() const { return mPhase; }

private:
    std::map<std::uint32_t, std::string> mTitles;
    Look mLook;
    float mPhase = 0.0f;
    int mWave = 0;
    int mReferenceHeight = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
