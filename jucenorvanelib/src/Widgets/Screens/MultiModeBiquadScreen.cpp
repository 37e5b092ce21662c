/*
 * Computes the curve of a multimode filter over a list of frequencies. A mode number, from the
 * mode attribute, the SetMode slot or the Type parameter, goes through SetMode, which splits it
 * into a type and a slope; Family and Slope changes set those two directly and leave the mode
 * number as it is. ComputeResponse then reads all three: modes 0 and 4 take first-order formulas,
 * and the rest go by type and slope. SetMode requests a refit but no redraw, so a caller that
 * changes a live screen must mark it dirty itself.
 */
#include "Widgets/Screens/MultiModeBiquadScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/filterScreen/MultiModeBiquadScreen";
constexpr int kFirstOrderLowPass = 0;
constexpr int kFirstOrderHighPass = 4;

// The type is a MultiModeBiquadScreen::Type value and the slope is the number of cascaded sections
// less one. A slope of -1 fills the two rows that SetMode does not read.
struct ModeShape
{
    int type;
    int slope;
};

// Type and slope of the modes 1..16; modes 0 and 4 (first order) have their own response.
constexpr std::array<ModeShape, 17> kModeShapes = {{{3, -1},
                                                    {0, 0},
                                                    {0, 1},
                                                    {0, 2},
                                                    {3, -1},
                                                    {1, 0},
                                                    {1, 1},
                                                    {1, 2},
                                                    {2, 0},
                                                    {2, 1},
                                                    {2, 2},
                                                    {3, 0},
                                                    {3, 1},
                                                    {3, 2},
                                                    {4, 0},
                                                    {4, 1},
                                                    {4, 2}}};

// With a + jb as one section's denominator, an all-pass turns the phase by minus twice its angle.
// The cascades use the tangents of the double and triple angle, so results fold into -pi .. pi
// instead of adding up: at the cutoff, where a is 0, one section gives -pi and two give 0 rather
// than -2 pi.
float AllPassPhase(int slope, float a, float b)
{
    if (slope == 0)
        return -2.0f * std::atan(b / a);
    if (slope == 1)
        return -2.0f * std::atan(2.0f * a * b / (a * a - b * b));
    return -2.0f * std::atan((3.0f * a * a * b - b * b * b) / (a * a * a - 3.0f * a * b * b));
}

// Returns the power ratio of one section, where x is the squared frequency ratio and d the squared
// magnitude of the denominator. At x = 1 and q = 2, d is 0.25, so low-pass and high-pass give 4,
// band-pass 2 and notch 0.
float Magnitude(int type, float x, float q, float d)
{
    switch (type)
    {
    case MultiModeBiquadScreen::kHighPass: return x * x / d;
    case MultiModeBiquadScreen::kBandPass: return x / (q * d);
    case MultiModeBiquadScreen::kNotch: return (1.0f - x) * (1.0f - x) / d;
    default: return 1.0f / d;
    }
}

} // namespace

// The numbers index kModeShapes, so this table and the order of those rows must change together.
const std::map<std::string, int>& MultiModeBiquadScreen::ModeTable()
{
    static const std::map<std::string, int> table = {
        {"eLP6", 0},       {"eLP12", 1},      {"eLP24", 2},    {"eLP36", 3},    {"eHP6", 4},       {"eHP12", 5},
        {"eHP24", 6},      {"eHP36", 7},      {"eBP12", 8},    {"eBP24", 9},    {"eBP36", 10},     {"eNotch12", 11},
        {"eNotch24", 12},  {"eNotch36", 13},  {"eAllPass12", 14}, {"eAllPass24", 15}, {"eAllPass36", 16}};
    return table;
}

MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& name,
                                             DeclarativeUI::ParamAttributesWithExpectedNames parameters,
                                             Options options)
    : IFilterScreen(name, std::move(parameters)), mOptions(options)
{
    mQHolder.Build(MappingTools::ExponentialPotardMapping(5.0f), 0.5f, 15.0f, MappingTools::PotardMappingHolder::kUnset);
}

std::unique_ptr<MultiModeBiquadScreen> MultiModeBiquadScreen::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const NodeAttributes own(node, shared, true);
    Options options;
    options.withQ = own.Bool("with-q", false);
    options.slotModeOnly = own.Bool("slotModeOnly", false);
    // The order of these names matters: OnScreenParamChanged takes kFirstOwnRole as Type, the next
    // role as Family and the one after as Slope.
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Type", "Family", "Slope"}};
    auto screen = std::make_unique<MultiModeBiquadScreen>(name, std::move(parameters), options);
    // The length is passed along because a rapidxml value need not end in a zero.
    if (const rapidxml::xml_attribute<>* mode = node.first_attribute("mode"))
        screen->SetModeByName(std::string(mode->value(), mode->value_size()));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

bool MultiModeBiquadScreen::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetMode")
        return IFilterScreen::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& mode) { SetModeFromSlot(mode); });
    return true;
}

void MultiModeBiquadScreen::SetModeByName(const std::string& name)
{
    const auto found = ModeTable().find(name);
    if (found == ModeTable().end())
        throw CException("Unknown filter mode " + name, kSource, __LINE__);
    SetMode(found->second);
}

void MultiModeBiquadScreen::SetModeFromSlot(const std::string& name)
{
    if (!mOptions.slotModeOnly)
        return;
    // A signal's emitter cannot handle a refusal: an unknown name is reported and changes nothing.
    if (ModeTable().count(name) == 0)
    {
        ::LogWarning("gui", getName().toStdString() + ": Unknown filter mode " + name);
        return;
    }
    // The name is known by now, so the exception for unknown names cannot reach the emitter. The
    // redraw below is requested even if the mode stays the same.
    SetModeByName(name);
    MarkDirty();
    TriggerOpenGLRepaint();
    repaint();
}

void MultiModeBiquadScreen::SetMode(int mode)
{
    // Choosing the current mode again keeps a type or slope that Family or Slope has set in the
    // meantime.
    if (mode == mMode)
        return;
    mMode = mode;
    RequestRefit();
    // Mode 11, for example, becomes type 3 with slope 0, a notch of one section. The remaining
    // modes get a type other than all-pass, which keeps phase mode off, and their slope keeps its
    // last value.
    if (mode >= 1 && mode <= 16 && mode != kFirstOrderHighPass)
    {
        mType = kModeShapes[static_cast<std::size_t>(mode)].type;
        mSlope = kModeShapes[static_cast<std::size_t>(mode)].slope;
    }
    else
        mType = kNotch;
}

// The dirty flag is only raised here, never cleared, so a change the caller has already noted
// survives.
void MultiModeBiquadScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId == RoleId(kFirstOwnRole))
    {
        // This skips the mode number alone; Family and Slope changes still apply.
        if (mOptions.slotModeOnly)
            return;
        const int mode = StepIndexOf(paramId);
        if (mode != mMode)
        {
            SetMode(mode);
            dirty = true;
        }
        return;
    }
    const bool family = paramId == RoleId(kFirstOwnRole + 1);
    if (!family && paramId != RoleId(kFirstOwnRole + 2))
        return;
    int& member = family ? mType : mSlope;
    const int step = StepIndexOf(paramId);
    if (step != member)
    {
        member = step;
        RequestRefit();
        dirty = true;
    }
}

// Takes the resonance back to its normalised position and reads that position on the screen's own
// Q scale, so the result does not depend on the parameter's unit. The clamp keeps a resonance
// outside its range on that scale.
float MultiModeBiquadScreen::AllPassQ() const
{
    const float position = std::clamp(ResonanceHolder().PlainToNormalized(GetResonance()), 0.0f, 1.0f);
    return mQHolder.NormalizedToPlain(position);
}

float MultiModeBiquadScreen::GetQ() const
{
    return mOptions.withQ ? GetResonance() : AllPassQ();
}

void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const bool phase = mType == kAllPass && mMode != kFirstOrderLowPass && mMode != kFirstOrderHighPass;
    SetPhaseMode(mType == kAllPass);
    const float fc = GetCutoff();
    // The phase uses the 0.5 .. 15 scale even when withQ is set; only the magnitudes then take the
    // resonance value as Q.
    const float q = phase ? AllPassQ() : GetQ();
    // Ten times the number of sections, as the logarithm below is of one section's power. A
    // low-pass at w = 2 with q = 1 has d = 13, giving -11.1 dB for one section and -22.3 dB for
    // two.
    const float sections = mSlope == 1 ? 20.0f : (mSlope == 2 ? 30.0f : 10.0f);
    // Results are stored by index, so out must already be as long as frequencies.
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float w = frequencies[i] / fc;
        // The first-order modes are tested before the type and ignore both Q and slope; each is at
        // -3.01 dB where w is 1.
        if (mMode == kFirstOrderLowPass)
            out[i] = 10.0f * std::log10(1.0f / (1.0f + w * w));
        else if (mMode == kFirstOrderHighPass)
            out[i] = 10.0f * std::log10(w * w / (1.0f + w * w));
        else if (phase)
            out[i] = AllPassPhase(mSlope, 1.0f - w * w, w / q);
        else
        {
            const float x = w * w;
            const float d = (1.0f - x) * (1.0f - x) + x / (q * q);
            out[i] = sections * std::log10(Magnitude(mType, x, q, d));
        }
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
