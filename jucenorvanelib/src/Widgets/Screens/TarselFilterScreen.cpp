/*
 * Computes the curve of a biquad filter by evaluating its analogue prototype at bilinear-warped
 * frequencies. Two selector parameters together choose the filter kind and a third gives the gain;
 * these are cached as they change, and the response combines them with the cutoff, the resonance
 * and the sample rate fixed at construction. Each point of the curve goes through MagnitudeDb,
 * which builds the prototype for the kind and turns its magnitude into decibels.
 */
#include "Widgets/Screens/TarselFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/filterScreen/TarselFilterScreen";
// The engine never lets the cutoff below this nor above 0.45 x the rate.
constexpr double kMinCutoff = 30.0;
constexpr double kMaxCutoffRatio = 0.45;

// An analogue prototype (n0 + n1 S + n2 S^2) / (d0 + d1 S + d2 S^2), S the frequency over the
// pre-warped cutoff: what the engine's bilinear transform turns into its biquad.
struct Prototype
{
    // The index is the power of S, so n[0] and d[0] set the gain at 0 Hz and n[2] and d[2] the
    // gain towards the top.
    std::array<double, 3> n;
    std::array<double, 3> d;
};

// Numerator and denominator are equal, which gives a flat 0 dB.
constexpr Prototype kWire{{1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};

bool HasNarrowQ(TarselFilterScreen::Kind kind)
{
    return kind == TarselFilterScreen::kBell || kind == TarselFilterScreen::kBandPass
           || kind == TarselFilterScreen::kNotch;
}

// invQ is 1 / Q and must be finite. The gain matters only to the bell and the shelves; the other
// kinds ignore it.
Prototype PrototypeOf(TarselFilterScreen::Kind kind, double invQ, double gainDb)
{
    using K = TarselFilterScreen;
    const double gain = std::pow(10.0, gainDb / 20.0);
    switch (kind)
    {
    case K::kLowPass: return {{1.0, 0.0, 0.0}, {1.0, invQ, 1.0}};
    case K::kHighPass: return {{0.0, 0.0, 1.0}, {1.0, invQ, 1.0}};
    case K::kBandPass: return {{0.0, invQ, 0.0}, {1.0, invQ, 1.0}};
    case K::kNotch: return {{1.0, 0.0, 1.0}, {1.0, invQ, 1.0}};
    case K::kBell:
        if (gainDb == 0.0)
            return kWire;
        // At the cutoff S = j, so 1 + S^2 vanishes and only the middle terms remain: a boost gives
        // gain * invQ / invQ and a cut invQ / (invQ / gain), both equal to gain. Dividing below
        // for a cut makes it the mirror of the boost.
        if (gain < 1.0)
            return {{1.0, invQ, 1.0}, {1.0, invQ / gain, 1.0}};
        return {{1.0, gain * invQ, 1.0}, {1.0, invQ, 1.0}};
    case K::kLowShelf:
    case K::kHighShelf: {
        if (gainDb == 0.0)
            return kWire;
        // A cut is the boost's inverse, so that both shelves keep their shape.
        const bool cut = gain < 1.0;
        // For -20 dB, gain is 0.1 and g is 10; the shelf is built as a boost of 10 and then put in
        // the denominator. The low shelf has g in the constant term, the high shelf in the S^2
        // term.
        const double g = cut ? 1.0 / gain : gain;
        const std::array<double, 3> shelf = kind == K::kLowShelf ? std::array<double, 3>{g, std::sqrt(g) * invQ, 1.0}
                                                                : std::array<double, 3>{1.0, std::sqrt(g) * invQ, g};
        const std::array<double, 3> flat = {1.0, invQ, 1.0};
        return cut ? Prototype{flat, shelf} : Prototype{shelf, flat};
    }
    default: return kWire;
    }
}

std::complex<double> Evaluate(const std::array<double, 3>& c, std::complex<double> s)
{
    // Horner's form of c0 + c1 s + c2 s^2.
    return c[0] + s * (c[1] + s * c[2]);
}

} // namespace

TarselFilterScreen::TarselFilterScreen(const std::string& name,
                                       DeclarativeUI::ParamAttributesWithExpectedNames parameters, float sampleRate)
    : IFilterScreen(name, std::move(parameters)), mSampleRate(sampleRate)
{
    // The negated comparison also rejects NaN, and isfinite rejects infinity.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        throw CException(name + ": sample-rate must be a positive number", kSource, __LINE__);
}

std::unique_ptr<TarselFilterScreen> TarselFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    const NodeAttributes own(node, shared, true);
    // The rate is read before the screen is made because the constructor takes it; the common
    // attributes need the finished screen and follow.
    const auto rate = static_cast<float>(own.Number("sample-rate", kDefaultSampleRate));
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Model", "Type", "Gain"}};
    auto screen = std::make_unique<TarselFilterScreen>(name, std::move(parameters), rate);
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

TarselFilterScreen::Kind TarselFilterScreen::KindFromSelectors(float model, float type)
{
    // The engine's thresholds, type compared in double as it does.
    if (!(model < 0.25f))
        return kNone;
    static constexpr std::array<Kind, 7> kKinds = {kLowPass, kBandPass, kNotch, kHighPass, kHighShelf, kLowShelf, kBell};
    const double t = type;
    std::size_t band = 0;
    // Seven equal bands: 0.5 is not below 3/7 but is below 4/7, so it stops at index 3, the
    // high-pass. The bound on band keeps a type of 1.0 in the last entry, the bell.
    while (band + 1 < kKinds.size() && !(t < static_cast<double>(band + 1) / 7.0))
        ++band;
    return kKinds[band];
}

double TarselFilterScreen::MagnitudeDb(Kind kind, double f, double cutoff, double resonance, double gainDb,
                                       double sampleRate)
{
    // No filter gives NaN rather than 0 dB, so it differs from a flat response.
    if (kind == kNone || !(sampleRate > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double pi = std::numbers::pi;
    // NaN is replaced first, since clamp would let it through.
    const double fc = std::clamp(std::isnan(cutoff) ? kMinCutoff : cutoff, kMinCutoff, kMaxCutoffRatio * sampleRate);
    const double k = std::max(std::tan(pi * fc / sampleRate), pi / sampleRate);
    // Resonance 0 gives Q 0.707 for the passes and shelves, which puts a low-pass about 3 dB down
    // at the cutoff, but only 0.01 for the bell, band-pass and notch. The floor keeps 1 / q finite
    // when the resonance is negative.
    const double q = std::max(resonance + (HasNarrowQ(kind) ? 0.01 : 0.707), 0.001);
    const Prototype p = PrototypeOf(kind, 1.0 / q, gainDb);
    // The bilinear transform maps f to S = j tan(pi f / rate) / k.
    const std::complex<double> s(0.0, std::tan(pi * std::min(f, 0.4999 * sampleRate) / sampleRate) / k);
    // The frequency in s was held just under half the rate, where the tangent has its pole, so
    // higher frequencies repeat the value at that limit.
    return 20.0 * std::log10(std::abs(Evaluate(p.n, s) / Evaluate(p.d, s)));
}

void TarselFilterScreen::ReadSelectors(bool& dirty)
{
    const std::uint32_t model = RoleId(kFirstOwnRole);
    const std::uint32_t type = RoleId(kFirstOwnRole + 1);
    // Both selectors are read whichever one changed, as the kind depends on the pair. An unbound
    // one counts as 0, so with neither bound the kind is the low-pass.
    Store(mKind, KindFromSelectors(model == kNoParam ? 0.0f : NormalizedValueOf(model),
                                   type == kNoParam ? 0.0f : NormalizedValueOf(type)),
          dirty);
}

void TarselFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId == RoleId(kFirstOwnRole) || paramId == RoleId(kFirstOwnRole + 1))
        ReadSelectors(dirty);
    else if (paramId == RoleId(kFirstOwnRole + 2))
        Store(mGainDb, MappingOfRole(kFirstOwnRole + 2, kFirstOwnRole + 2)
                           .NormalizedToPlain(std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f)),
              dirty);
}

void TarselFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    // Cutoff and resonance are read once, so the whole curve uses one pair of values.
    const double cutoff = GetCutoff();
    const double resonance = GetResonance();
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        out[i] = static_cast<float>(MagnitudeDb(mKind, frequencies[i], cutoff, resonance, mGainDb, mSampleRate));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
