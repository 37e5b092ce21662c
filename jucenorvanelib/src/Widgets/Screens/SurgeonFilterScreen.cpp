/*
 * Computes the curve of a steep filter from the cutoff, a mode and a width. The mode comes from a
 * bound parameter or, without one, from the "SetMode" slot. Because the width's range depends on
 * the mode, each mode change is followed by a fresh reading of the width, and the order of the two
 * matters.
 */
#include "Widgets/Screens/SurgeonFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// These offsets follow the order of the names given in Create: "Mode", "Width", "Width_Cont".
// Change both together.
constexpr std::size_t kSurgeonMode = IFilterScreen::kFirstOwnRole;
constexpr std::size_t kSurgeonWidth = IFilterScreen::kFirstOwnRole + 1;
constexpr std::size_t kSurgeonWidthCont = IFilterScreen::kFirstOwnRole + 2;

} // namespace

SurgeonFilterScreen::SurgeonFilterScreen(const std::string& name,
                                         DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<SurgeonFilterScreen> SurgeonFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Mode", "Width", "Width_Cont"}};
    auto screen = std::make_unique<SurgeonFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

bool SurgeonFilterScreen::RegisterSlotImpl(const std::string& name)
{
    // A bound mode parameter decides the mode alone.
    if (name != "SetMode" || RoleId(kSurgeonMode) != kNoParam)
        return IFilterScreen::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& mode) { SetMode(mode); });
    return true;
}

void SurgeonFilterScreen::SetMode(const std::string& name)
{
    static const std::map<std::string, int> kModes = {
        {"eLP", kLowPass}, {"eHP", kHighPass}, {"eNotch", kNotch}, {"eBP", kBandPass}};
    const auto found = kModes.find(name);
    if (found == kModes.end() || found->second == mMode)
        return;
    mMode = found->second;
    // The width's range depends on the mode.
    bool dirty = true;
    // ReadWidth can only raise the flag, and the redraw below happens regardless, so the flag's
    // value is not used afterwards.
    ReadWidth(dirty);
    MarkDirty();
    TriggerOpenGLRepaint();
    repaint();
}

void SurgeonFilterScreen::ReadWidth(bool& dirty)
{
    const std::uint32_t id = RoleId(kSurgeonWidth);
    if (id == kNoParam)
        return;
    const float p = std::clamp(NormalizedValueOf(id), 0.0f, 1.0f);
    // At p = 0.5 the notch gets a width of 27.5 and the other modes 135.
    const float w = mMode == kNotch ? 5.0f + 45.0f * p : 70.0f + 130.0f * p;
    // The width shows only in the notch and the band; the others keep it for when they switch.
    if (w != mWidth && (mMode == kNotch || mMode == kBandPass))
        dirty = true;
    mWidth = w;
}

void SurgeonFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId == RoleId(kSurgeonMode))
    {
        // The mode is stored first, as ReadWidth picks the range from mMode.
        Store(mMode, StepIndexOf(paramId), dirty);
        ReadWidth(dirty);
    }
    else if (paramId == RoleId(kSurgeonWidth))
        ReadWidth(dirty);
}

std::uint32_t SurgeonFilterScreen::VerticalDragParamId() const
{
    return mMode == kNotch || mMode == kBandPass ? RoleId(kSurgeonWidthCont) : kNoParam;
}

void SurgeonFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    // A step index outside the four modes leaves out untouched.
    if (mMode < kLowPass || mMode > kBandPass)
        return;
    const float fc = GetCutoff();
    // The width is in fiftieths of an octave to each side: 50 gives k = 2, so the corners lie at
    // half and twice the cutoff, and 200 gives k = 16. With k = 1 both corners fall on the cutoff.
    const float k = mMode == kNotch || mMode == kBandPass ? std::exp2(0.02f * mWidth) : 1.0f;
    const float up = std::pow(fc * k, 4.0f);
    const float down = std::pow(fc / k, 4.0f);
    // The band puts the low-pass corner above the high-pass one so that they overlap; the notch
    // swaps them, which leaves a gap around the cutoff.
    const float a = mMode == kBandPass ? up : down;
    const float b = mMode == kBandPass ? down : up;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float x = std::pow(frequencies[i], 4.0f);
        const float lowPass = a / (x + a);
        const float highPass = x / (x + b);
        float v = 0.0f;
        switch (mMode)
        {
        case kLowPass: v = lowPass; break;
        case kHighPass: v = highPass; break;
        case kNotch: v = std::max(lowPass, highPass); break;
        default: v = lowPass * highPass; break;
        }
        // At the cutoff the low-pass has v = 0.5, drawn as about -30.1; far above it the curve
        // drops by about 120 per octave.
        out[i] = 100.0f * std::log10(v);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
