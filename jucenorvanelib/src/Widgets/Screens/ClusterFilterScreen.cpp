/*
 * Computes the curve of several filters grouped around one cutoff. Parameter changes, or the
 * SetMode slot, update the mode, spread and filter count, and ComputeResponse turns these into one
 * value per frequency. It first sets the decibel range for the mode and gets the filters' Q from
 * the resonance through ModeQ. Peaks, bands and notches are then evaluated filter by filter at the
 * centres given by CentreOf, while the low-pass and high-pass modes go to ComputePair.
 */
#include "Widgets/Screens/ClusterFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// These three follow the order of the names listed in Create; a change to one needs the same
// change in the other.
constexpr std::size_t kClusterMode = IFilterScreen::kFirstOwnRole;
constexpr std::size_t kClusterSpread = IFilterScreen::kFirstOwnRole + 1;
constexpr std::size_t kClusterCount = IFilterScreen::kFirstOwnRole + 2;

// Where each filter of a cluster of n sits, from -1 (lowest) to 1, row n - 1 for n filters.
constexpr std::array<std::array<float, ClusterFilterScreen::kMaxFilters>, ClusterFilterScreen::kMaxFilters>
    kClusterSpreadTable = {{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                            {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                            {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                            {-1.0f, -0.3333f, 0.3333f, 1.0f, 0.0f},
                            {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}}};

// The value of an exponential knob of order 5 at position p over min .. max.
float ClusterExponentialKnob(float p, float min, float max)
{
    // The ends give min and max, and the middle stays low: p = 0.5 over 1.5 .. 8 gives about 1.99.
    // Clamping p keeps the result inside the range.
    return min + (max - min) * (std::exp(5.0f * std::clamp(p, 0.0f, 1.0f)) - 1.0f) / (std::exp(5.0f) - 1.0f);
}

bool IsClusterPeak(int mode)
{
    return mode == ClusterFilterScreen::kPeak9 || mode == ClusterFilterScreen::kPeak18;
}

bool IsClusterBand(int mode)
{
    return mode == ClusterFilterScreen::kBandPass12 || mode == ClusterFilterScreen::kBandPass24;
}

} // namespace

ClusterFilterScreen::ClusterFilterScreen(const std::string& name,
                                         DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<ClusterFilterScreen> ClusterFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Mode", "Spread", "NbFilters"}};
    auto screen = std::make_unique<ClusterFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    // The axis follows the mode; fitting its top to the curve would undo that.
    screen->SetAdaptiveAxis(false);
    return screen;
}

bool ClusterFilterScreen::RegisterSlotImpl(const std::string& name)
{
    // The slot exists only when no parameter fills the mode role, so the two do not compete for
    // mMode.
    if (name != "SetMode" || RoleId(kClusterMode) != kNoParam)
        return IFilterScreen::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& mode) { SetMode(mode); });
    return true;
}

void ClusterFilterScreen::SetMode(const std::string& name)
{
    static const std::map<std::string, int> kModes = {{"ePeak9", kPeak9},       {"ePeak18", kPeak18},
                                                      {"eBP12", kBandPass12},   {"eBP24", kBandPass24},
                                                      {"eLPHP12", kPair12},     {"eLPHP24", kPair24},
                                                      {"eNotch24", kNotch24}};
    const auto found = kModes.find(name);
    if (found == kModes.end() || found->second == mMode)
        return;
    // The new mode is stored before the curve is marked dirty, and both kinds of repaint are
    // requested because the screen can be drawn by OpenGL or by the toolkit.
    mMode = found->second;
    MarkDirty();
    TriggerOpenGLRepaint();
    repaint();
}

void ClusterFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    // The step index is used directly as a Mode value, so the enum's order has to match the steps
    // of the parameter.
    if (paramId == RoleId(kClusterMode))
        Store(mMode, StepIndexOf(paramId), dirty);
    else if (paramId == RoleId(kClusterSpread))
        Store(mSpread, std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f), dirty);
    else if (paramId == RoleId(kClusterCount))
        // The spread table has rows for one to five filters: a longer list shows five.
        Store(mFilterCount, std::clamp(StepIndexOf(paramId) + 1, 1, kMaxFilters), dirty);
}

float ClusterFilterScreen::ModeQ() const
{
    // The resonance is brought to 0 .. 1 by its own parameter holder and then mapped to a range
    // that depends on the mode. At 0.5 a notch gets a Q of about 1.53 and a peak about 1.99.
    const float p = ResonanceHolder().PlainToNormalized(GetResonance());
    if (IsClusterPeak(mMode) || IsClusterBand(mMode))
        return ClusterExponentialKnob(p, 1.5f, 8.0f);
    return mMode == kNotch24 ? ClusterExponentialKnob(p, 1.0f, 8.0f) : ClusterExponentialKnob(p, 1.5f, 5.0f);
}

float ClusterFilterScreen::CentreOf(int j) const
{
    const int n = std::clamp(mFilterCount, 1, kMaxFilters);
    const float position = kClusterSpreadTable[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(std::clamp(j, 0, n - 1))];
    // The count is also the base of the spacing: three filters at cutoff 1000 and full spread sit
    // at about 333, 1000 and 3000. At spread 0 they all fall on the cutoff. The clamp also keeps
    // the centre above zero for the division in ComputeResponse.
    return std::clamp(GetCutoff() * std::pow(static_cast<float>(n), position * mSpread), 20.0f, 20000.0f);
}

// Expects out to be as long as frequencies and, for the notch mode, to arrive filled with zeros,
// because notches add to what is there while the other modes overwrite it with the first filter.
// The decibel range is set even when there are no frequencies.
void ClusterFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    if (IsClusterPeak(mMode))
        SetDecibelRange(-1.0f, 5.0f);
    else if (IsClusterBand(mMode))
        SetDecibelRange(-20.0f, 20.0f);
    else if (mMode == kNotch24)
        SetDecibelRange(-60.0f, 10.0f);
    else
        SetDecibelRange(-40.0f, 30.0f);
    if (frequencies.empty())
        return;
    const float q = ModeQ();
    if (!IsClusterPeak(mMode) && !IsClusterBand(mMode) && mMode != kNotch24)
    {
        ComputePair(frequencies, out, q);
        return;
    }
    // At the centre the peak formula reduces to (gain - 1) * scale whatever the Q: about 1.91 for
    // kPeak9 and 4.17 for kPeak18, both within the axis of -1 to 5.
    const float gain = std::exp(0.057564627f * (mMode == kPeak9 ? 18.0f : 36.0f));
    const float scale = mMode == kPeak9 ? 1.05f : 0.6f;
    const float bandFactor = mMode == kBandPass12 ? 10.0f : 20.0f;
    for (int j = 0; j < mFilterCount; ++j)
    {
        const float fc = CentreOf(j);
        for (std::size_t i = 0; i < frequencies.size(); ++i)
        {
            const float w = frequencies[i] / fc;
            const float x = w * w;
            const float d = (1.0f - x) * (1.0f - x);
            float v = 0.0f;
            if (IsClusterPeak(mMode))
                v = (std::sqrt((d + x * gain / (q * q)) / (d + x / (gain * q * q))) - 1.0f) * scale;
            else if (IsClusterBand(mMode))
                v = bandFactor * std::log10(x / (q * (d + x / (q * q))));
            else
                v = 20.0f * std::log10((x - 1.0f) * (x - 1.0f) / (d + x / (q * q)));
            // Notches add in decibels; peaks and bands show the highest filter.
            if (mMode == kNotch24)
                out[i] += v;
            else
                out[i] = j == 0 ? v : std::max(out[i], v);
        }
    }
}

void ClusterFilterScreen::ComputePair(const std::vector<float>& frequencies, std::vector<float>& out, float q) const
{
    // Maps the spread from 0 .. 1 to 0.014 .. 1.6, so the corners stay slightly apart even at 0.
    // With a cutoff of 1000 they lie near 978 and 1023 at spread 0, and near 76 and 13130 at
    // spread 1.
    const float spread = 1.586f * mSpread + 0.014f;
    const float factor = mMode == kPair24 ? 20.0f : 10.0f;
    const float low = std::clamp(GetCutoff() * std::exp2(-2.321928f * spread), 20.0f, 20000.0f);
    const float high = std::clamp(GetCutoff() * std::exp2(2.321928f * spread), 20.0f, 20000.0f);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float wl = frequencies[i] / low;
        const float xl = wl * wl;
        const float wh = frequencies[i] / high;
        const float xh = wh * wh;
        const float lowPass = factor * std::log10(1.0f / ((1.0f - xl) * (1.0f - xl) + xl / (q * q)));
        const float highPass = factor * std::log10(xh * xh / ((1.0f - xh) * (1.0f - xh) + xh / (q * q)));
        // The low-pass is flat below its corner and the high-pass above its own, so the larger
        // value follows whichever filter passes the frequency and leaves a dip between them.
        out[i] = std::max(lowPass, highPass);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
