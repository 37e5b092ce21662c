#pragma once

#include "Widgets/Screens/IFilterScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The response of the instrument's own multimode filter as its engine computes it: the model and
// type selectors chosen as the engine chooses them (low-pass, band-pass, notch, high-pass, the two
// shelves and the bell), the cutoff limited as the engine limits it, Q from the resonance with the
// engine's offset, and each type's bilinear biquad evaluated on the unit circle at the sample rate
// the screen assumes. The other models (the ladder and the cascades) are not biquads: for them the
// screen draws no curve rather than a wrong one.
//
// Own roles: "Model", "Type", "Gain" (the gain's own mapping gives decibels).
//
// Thread: the message thread (drawing as the base).
class TarselFilterScreen final : public IFilterScreen
{
public:
    // The engine's biquad kinds; kNone for a model the screen cannot show.
    enum Kind : int
    {
        kLowPass = 0,
        kBandPass,
        kNotch,
        kHighPass,
        kHighShelf,
        kLowShelf,
        kBell,
        kNone
    };
    static constexpr float kDefaultSampleRate = 48000.0f;

    TarselFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters,
                       float sampleRate);

    // Throws CException for a sample rate that is not a positive number, and as the base.
    static std::unique_ptr<TarselFilterScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // The kind the engine makes of the two selectors' normalised values.
    static Kind KindFromSelectors(float model, float type);
    // The magnitude (dB) of the engine's biquad of that kind at frequency f; NaN for kNone.
    static double MagnitudeDb(Kind kind, double f, double cutoff, double resonance, double gainDb, double sampleRate);

    Kind GetKind() const { return mKind; }
    float GetGainDb() const { return mGainDb; }
    float GetSampleRate() const { return mSampleRate; }
    bool HasCurve() const { return mKind != kNone; }

protected:
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnScreenParamChanged(std::uint32_t paramId, bool& dirty) override;

private:
    void ReadSelectors(bool& dirty);

    float mSampleRate = kDefaultSampleRate;
    Kind mKind = kLowPass;
    float mGainDb = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
