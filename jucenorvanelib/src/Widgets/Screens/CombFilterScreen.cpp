/*
 * Computes the response curve of a comb filter from a frequency, a gain and a feed-forward switch.
 * OnScreenParamChanged turns parameter values into these three cached fields and marks the screen
 * dirty through Store, and ComputeResponse later reads just the cache. The frequency and gain
 * mappings are built in the constructor, before a value can be converted.
 */
#include "Widgets/Screens/CombFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// These places follow the order of the names in Create, and the header's drag ids rely on it too:
// kFirstOwnRole + 1 and + 3 are the two _Cont roles.
enum OwnRole : std::size_t { kFreq = 4, kFreqCont = 5, kGain = 6, kGainCont = 7, kFeedFwd = 8 };

} // namespace

CombFilterScreen::CombFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters,
                                   bool withQ)
    : IFilterScreen(name, std::move(parameters)), mWithQ(withQ)
{
    mFrequencyHolder = MappingOfRole(kFreqCont, kFreq);
    mGainHolder = MappingOfRole(kGainCont, kGain);
}

std::unique_ptr<CombFilterScreen> CombFilterScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const bool withQ = NodeAttributes(node, shared, true).Bool("with-q", false);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"),
        {"Freq", "Freq_Cont", "Gain", "Gain_Cont", "FeedFwd"}};
    auto screen = std::make_unique<CombFilterScreen>(name, std::move(parameters), withQ);
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

void CombFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId == RoleId(kFreq))
        Store(mFrequency, mFrequencyHolder.NormalizedToPlain(std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f)),
              dirty);
    else if (paramId == RoleId(kGain))
    {
        const float v = std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f);
        // With Q the gain never reaches 1, where a feedback comb has infinite peaks.
        const float g = mWithQ ? v * 0.99f : mGainHolder.NormalizedToPlain(v);
        // The comparison needs the old gain, so it has to come before Store overwrites mGain.
        if (g != mGain)
            RequestRefit();
        Store(mGain, g, dirty);
    }
    else if (paramId == RoleId(kFeedFwd))
        Store(mFeedForward, StepIndexOf(paramId) == 1, dirty);
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float g = mGain;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        // The cosine is 1 at multiples of mFrequency and -1 halfway between. With g = 0.5 a
        // multiple gives 10 log10(2.25), about 3.5 dB, feed-forward and 10 log10(4), about 6 dB,
        // with feedback.
        const float c = std::cos(6.2831855f * frequencies[i] / mFrequency);
        out[i] = mFeedForward ? 10.0f * std::log10(1.0f + g * g + 2.0f * g * c)
                              : 10.0f * std::log10(1.0f / (1.0f + g * g - 2.0f * g * c));
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
