/*
 * Turns a frequency shift, a Q factor and a vowel position into the summed response of four
 * resonances, in decibels. Parameter changes arrive in OnScreenParamChanged, which stores plain
 * values and passes on the base's dirty flag. When the base next needs its curve, it hands
 * ComputeResponse its frequency grid and an output of the same size. The role numbers, the names
 * listed in Create and the base's four leading roles must stay in step.
 */
#include "Widgets/Screens/FormantFilterScreen.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The base puts its four role names in front, so the first name listed in Create has index 4. A
// name added or moved there must be moved here too.
enum OwnRole : std::size_t { kShift = 4, kShiftCont = 5, kQ = 6, kQCont = 7, kVowel = 8 };

struct Vowel
{
    std::array<float, 4> frequency;
    std::array<float, 4> level;
    std::array<float, 4> bandwidth;
};

constexpr std::array<Vowel, 5> kVowels = {{
    {{650, 1080, 2650, 2900}, {0, -6, -7, -8}, {80, 90, 120, 130}},
    {{400, 1620, 2400, 2800}, {0, -12, -9, -12}, {40, 80, 100, 120}},
    {{290, 1870, 2800, 3250}, {0, -15, -18, -20}, {40, 90, 100, 120}},
    {{400, 800, 2600, 2800}, {0, -10, -12, -12}, {40, 80, 100, 120}},
    {{202, 1400, 2200, 3800}, {0, -12, -19, -20}, {40, 60, 100, 120}},
}};

} // namespace

FormantFilterScreen::FormantFilterScreen(const std::string& name,
                                         DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<FormantFilterScreen> FormantFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    // The order of these names fixes the role indices above.
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"),
        {"FreqShift", "FreqShift_Cont", "Q", "Q_Cont", "Vowel"}};
    auto screen = std::make_unique<FormantFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

void FormantFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    // A lambda, so the controller's mapping is looked up just for the roles that use it. The vowel
    // skips it and scales 0..1 to 0..4: 0.375 gives 1.5, halfway between rows 1 and 2.
    const auto mapped = [&] {
        const float v = std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f);
        return GetParameterController(static_cast<int>(paramId))->GetValueMapping().NormalizedToPlain(v);
    };
    if (paramId == RoleId(kShift))
        Store(mShift, mapped(), dirty);
    else if (paramId == RoleId(kQ))
        Store(mQ, mapped(), dirty);
    else if (paramId == RoleId(kVowel))
        Store(mVowel, 4.0f * std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f), dirty);
}

void FormantFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    // At mVowel 4 the row is 4 and t is 0; the neighbour wraps to row 0, which keeps the index
    // inside the table and has no weight.
    const int i = std::clamp(static_cast<int>(std::floor(mVowel)), 0, 4);
    const float t = mVowel - static_cast<float>(i);
    const Vowel& a = kVowels[static_cast<std::size_t>(i)];
    const Vowel& b = kVowels[static_cast<std::size_t>((i + 1) % 5)];
    const auto mix = [t](float x, float y) { return x + t * (y - x); };
    std::array<float, 4> frequency{};
    std::array<float, 4> q{};
    std::array<float, 4> gain{};
    for (std::size_t k = 0; k < 4; ++k)
    {
        const float f0 = mix(a.frequency[k], b.frequency[k]);
        frequency[k] = mShift * f0;
        // Q is centre over bandwidth, from the unshifted centre, so a shift leaves it alone: 650
        // over 80 gives 8.125 times mQ.
        q[k] = mQ * f0 / mix(a.bandwidth[k], b.bandwidth[k]);
        // The factor is log2(10) / 20, which turns decibels into a linear gain: -6 gives about
        // 0.5. The first level is 0 in each row, hence the plain 1.
        gain[k] = k == 0 ? 1.0f : std::pow(2.0f, mix(a.level[k], b.level[k]) * 0.1660964f);
    }
    for (std::size_t n = 0; n < frequencies.size(); ++n)
    {
        float sum = 0.0f;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const float x = frequencies[n] / frequency[k];
            const float r = x / q[k];
            // At the centre x is 1 and the quotient is 1, so a band peaks at its gain. Magnitudes
            // are added without regard to phase.
            sum += gain[k] * r / std::sqrt((1.0f - x * x) * (1.0f - x * x) + r * r);
        }
        out[n] = 20.0f * std::log10(sum) + 15.0f;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
