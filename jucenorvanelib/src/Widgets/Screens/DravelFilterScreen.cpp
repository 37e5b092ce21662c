/*
 * Computes a filter's response in dB from a cutoff, a resonance and a mode held as a band-pass
 * flag plus a mix. The mode comes either from the bound "Mode" parameter or from the "SetMode"
 * slot; both end in the same two fields, which ComputeResponse reads.
 */
#include "Widgets/Screens/DravelFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"

#include <cmath>
#include <map>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

DravelFilterScreen::DravelFilterScreen(const std::string& name,
                                       DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<DravelFilterScreen> DravelFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Mode"}};
    auto screen = std::make_unique<DravelFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

bool DravelFilterScreen::RegisterSlotImpl(const std::string& name)
{
    // A bound mode parameter decides the mode alone.
    if (name != "SetMode" || RoleId(kFirstOwnRole) != kNoParam)
        return IFilterScreen::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& mode) { SetMode(mode); });
    return true;
}

void DravelFilterScreen::SetMode(const std::string& name)
{
    static const std::map<std::string, std::pair<bool, float>> modes = {
        {"lp", {false, 0.0f}}, {"hp", {false, 1.0f}}, {"bp", {true, 0.0f}}, {"notch", {false, 0.5f}}};
    if (const auto found = modes.find(name); found != modes.end())
    {
        mBandPass = found->second.first;
        mMix = found->second.second;
    }
    // An unknown name leaves both fields alone, yet still asks for a new curve and drawing.
    MarkDirty();
    TriggerOpenGLRepaint();
    repaint();
}

void DravelFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId != RoleId(kFirstOwnRole))
        return;
    const float v = NormalizedValueOf(paramId);
    const bool bandPass = v < 0.175f;
    // Maps 0.175 .. 1 onto 0 .. 1: 0.175 gives 0 (low-pass), 0.5875 gives 0.5 (notch) and 1 gives
    // 1 (high-pass).
    const float mix = bandPass ? 0.0f : v * 1.2121212f - 0.21212121f;
    Store(mBandPass, bandPass, dirty);
    Store(mMix, mix, dirty);
}

// Writes out by index, so it must already have room for one value per frequency.
void DravelFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    // This is 1/Q: 2 at resonance 0 and about 0.036 at 1, which puts the band-pass at the cutoff
    // at about -6 dB and +29 dB.
    const float damping = 2.0f - 1.9636412f * GetResonance();
    const float d = damping * damping;
    const float fc = GetCutoff();
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float w = frequencies[i] / fc;
        const float x = w * w;
        const float den = x * d + (1.0f - x) * (1.0f - x);
        // Mix 0 leaves -1 (low-pass) and mix 1 leaves x (high-pass). Mix 0.5 gives (x - 1) / 2,
        // which is zero at the cutoff, so a column exactly there is minus infinity dB.
        const float num = mMix * x + mMix - 1.0f;
        out[i] = mBandPass ? 10.0f * std::log10(x / den) : 10.0f * std::log10(num * num / den);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
