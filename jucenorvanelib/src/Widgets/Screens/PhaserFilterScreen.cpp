/*
 * Draws the frequency response of a phaser from two inputs, the cutoff and a stage count. The
 * count arrives either from the bound "Order" parameter or, without one, through the "SetOrder"
 * slot, and both paths end in mStages, which the response reads.
 */
#include "Widgets/Screens/PhaserFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// 10 log10(2) - 6: the curve peaks just above 0 dB between its notches.
constexpr float kOffset = -2.9896998f;
// More stages than any phaser has would only make a comb of lines.
constexpr int kMaxStages = 64;

} // namespace

PhaserFilterScreen::PhaserFilterScreen(const std::string& name,
                                       DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<PhaserFilterScreen> PhaserFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Order"}};
    auto screen = std::make_unique<PhaserFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

bool PhaserFilterScreen::RegisterSlotImpl(const std::string& name)
{
    // With "Order" bound the slot is left to the base, so two sources cannot compete for mStages.
    if (name != "SetOrder" || RoleId(kFirstOwnRole) != kNoParam)
        return IFilterScreen::RegisterSlotImpl(name);
    CreateSlot<void(int)>(name, [this](int stages) { SetOrder(stages); });
    return true;
}

void PhaserFilterScreen::SetOrder(int stages)
{
    const int clamped = std::clamp(stages, 0, kMaxStages);
    if (clamped == mStages)
        return;
    mStages = clamped;
    MarkDirty();
    TriggerOpenGLRepaint();
    repaint();
}

void PhaserFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    // Step 0 gives 2 stages and step 2 gives 6; from step 31 on the cap of 64 holds.
    if (paramId == RoleId(kFirstOwnRole))
        Store(mStages, std::min(2 * StepIndexOf(paramId) + 2, kMaxStages), dirty);
}

void PhaserFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float fc = GetCutoff();
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float f = frequencies[i];
        // The phase falls from pi at 0 Hz through pi/2 at the cutoff towards 0, so two stages
        // reach pi, their one notch, exactly at the cutoff. The caller must have sized out to
        // match frequencies.
        const float phase = std::atan2(2.0f * fc * f, f * f - fc * fc);
        out[i] = 10.0f * std::log10(std::cos(static_cast<float>(mStages) * phase) + 1.0f) + kOffset;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
