/*
 * Builds mappings from a kind number or from a text tag such as "Exp(3,0.5)" and installs them in
 * a holder. A tag is split into name and parameters, the name is looked up as a kind, and from
 * there both routes share MakePotardMappingOfKind. The mapping is complete before Build is called,
 * so a failed request leaves the holder as it was.
 */
#include "math/mapping/PotardMappingUtils.h"

#include "CException.h"

#include <stdexcept>
#include <string>

namespace Norvane::MappingTools {

namespace {

constexpr const char* kLocation = "basictools/math/mapping/PotardMappingUtils";
// Fixed numbers, one for each failure, handed to CException along with kLocation; they do not
// follow the position of the throwing code.
constexpr int kMalformedLine = 189;
constexpr int kUnknownKindLine = 231;
constexpr int kUnknownNameLine = 282;

// Names are compared exactly, case included: "linear" is found, "Linear" is not.
constexpr std::string_view kPotA = "PotA";
constexpr std::string_view kEnveloppeTime = "EnveloppeTime";
constexpr std::string_view kMixerTime = "MixerTime";
constexpr std::string_view kVuMeter = "VuMeter";
constexpr std::string_view kLinear = "linear";
constexpr std::string_view kReverse = "reverse";
constexpr std::string_view kX = "X";
constexpr std::string_view kInvX = "InvX";
constexpr std::string_view kExp = "Exp";
constexpr std::string_view kBipolarExp = "BipolarExp";
constexpr std::string_view kBipolarX = "BipolarX";
constexpr std::string_view kBipolarVariableCenterInvPow = "BipolarVariableCenterInvPow";
constexpr std::string_view kHarmonic = "Harmonic";
constexpr std::string_view kPiecewiseLinear = "PiecewiseLinear";
constexpr std::string_view kInverse = "Inverse";
constexpr std::string_view kStToFreq = "StToFreq";

struct NamedKind
{
    std::string_view name;
    PotardMappingKind kind;
};

// Laws without parameters: their names are recognised before the parentheses are read, so
// whatever follows them is ignored.
constexpr NamedKind kFixedLaws[] = {
    {kPotA, PotardMappingKind::PotA},
    {kEnveloppeTime, PotardMappingKind::EnveloppeTime},
    {kMixerTime, PotardMappingKind::MixerTime},
    {kVuMeter, PotardMappingKind::VuMeter},
};

// These names are looked up only after the parameters were read, so "linear(abc)" is malformed
// although the linear law uses no parameter, while "PotA(abc)" is accepted.
constexpr NamedKind kParameterisedLaws[] = {
    {kLinear, PotardMappingKind::Linear},
    {kReverse, PotardMappingKind::Reverse},
    {kX, PotardMappingKind::Polynomial},
    {kInvX, PotardMappingKind::InvPolynomial},
    {kExp, PotardMappingKind::Exponential},
    {kBipolarExp, PotardMappingKind::BipolarExp},
    {kBipolarX, PotardMappingKind::BipolarPolynomial},
    {kBipolarVariableCenterInvPow, PotardMappingKind::BipolarVariableCenterInvPow},
    {kHarmonic, PotardMappingKind::Harmonic},
    {kPiecewiseLinear, PotardMappingKind::PiecewiseLinear},
    {kInverse, PotardMappingKind::Inverse},
    {kStToFreq, PotardMappingKind::StToFreq},
};

// Returns a pointer into the table, or null when the name is absent, which callers must test.
template <std::size_t N>
const NamedKind* FindName(const NamedKind (&table)[N], std::string_view name)
{
    for (const auto& entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Quotes the whole tag in the message, so the faulty description can be found from the error
// alone.
[[noreturn]] void ThrowMalformed(std::string_view tag)
{
    std::string message = "Not well formed mapping tag ";
    message += tag;
    message += " - Expected: Type(Order,Center), where order is a float and type can be ";
    message += kX;
    for (const auto name : {kInvX, kExp, kBipolarExp, kBipolarX})
    {
        message += ',';
        message += name;
    }
    throw CException(message, kLocation, kMalformedLine);
}

// The standard text-to-float reading: leading blanks, sign and exponent accepted, trailing text
// ignored; no digits or a value outside the float range is an error.
float ReadFloat(std::string_view text)
{
    // The copy supplies the std::string that std::stof takes; a string_view need not end in a null
    // character.
    return std::stof(std::string(text));
}

void CheckKind(std::uint32_t kind)
{
    // Guards the cast to the enum: 16 passes, 17 throws. A new kind needs kLastPotardMappingKind
    // raised as well as a case in the switch.
    if (kind > kLastPotardMappingKind)
        throw CException("Potard Mapping not found.", kLocation, kUnknownKindLine);
}

} // namespace

// Besides an unknown kind, an Inverse whose two numbers do not form a valid range throws
// CException, from the mapping's constructor. Kinds without parameters ignore order and centre.
PotardMappingHolder::Storage MakePotardMappingOfKind(std::uint32_t kind, float order, float centre)
{
    CheckKind(kind);
    switch (static_cast<PotardMappingKind>(kind))
    {
    case PotardMappingKind::LinearUnitRange:
    // Both kinds give the same mapping; they differ only in the range that CreatePotardMapping
    // passes to the holder.
    case PotardMappingKind::Linear: return LinearPotardMapping{};
    case PotardMappingKind::Polynomial: return PolynomialPotardMapping{order};
    case PotardMappingKind::InvPolynomial: return InvPolynomialPotardMapping{order};
    case PotardMappingKind::Exponential: return ExponentialPotardMapping{order};
    case PotardMappingKind::BipolarExp: return BipolarExpPotardMapping{order};
    case PotardMappingKind::BipolarPolynomial: return BipolarPolynomialPotardMapping{order};
    case PotardMappingKind::BipolarVariableCenterInvPow: return BipolarVariableCenterInvPowPotardMapping{order, centre};
    // No class of its own: the holder will report the type index of the exponential mapping.
    case PotardMappingKind::PotA: return ExponentialPotardMapping::PotA();
    case PotardMappingKind::EnveloppeTime: return EnveloppeTimeMapping{};
    case PotardMappingKind::MixerTime: return MixerTimeMapping{};
    case PotardMappingKind::VuMeter: return VuMeterMapping{};
    case PotardMappingKind::Harmonic: return HarmonicMapping{order};
    case PotardMappingKind::Reverse: return ReversePotardMapping{};
    case PotardMappingKind::PiecewiseLinear: return PiecewiseLinearPotardMapping{order};
    // Here order and centre are the lower and upper end of the range. A bare "Inverse" tag
    // supplies 1 and 0.5, which the constructor refuses because 1 is not below 0.5.
    case PotardMappingKind::Inverse: return InversePotardMapping{order, centre};
    case PotardMappingKind::StToFreq: return SemiToneToFreqMapping{order, centre - 1.0f};
    }
    return LinearPotardMapping{}; // not reached: CheckKind bounds the kind
}

void CreatePotardMapping(PotardMappingHolder& holder, std::uint32_t kind, std::int32_t integerSetting, float min,
                         float max, float order, float centre)
{
    // Everything that can throw runs before the holder is touched.
    const auto mapping = MakePotardMappingOfKind(kind, order, centre);
    // The caller's min and max are dropped for this kind alone.
    if (kind == static_cast<std::uint32_t>(PotardMappingKind::LinearUnitRange))
        holder.Build(mapping, 0.0f, 1.0f, integerSetting);
    else
        holder.Build(mapping, min, max, integerSetting);
}

void CreatePotardMapping(PotardMappingHolder& holder, PotardMappingKind kind, std::int32_t integerSetting, float min,
                         float max, float order, float centre)
{
    CreatePotardMapping(holder, static_cast<std::uint32_t>(kind), integerSetting, min, max, order, centre);
}

// No name leads to LinearUnitRange, so the given min and max are the ones stored.
void CreatePotardMappingByName(PotardMappingHolder& holder, std::string_view tag, std::int32_t integerSetting,
                               float min, float max)
{
    // ParsePotardMappingTag splits at the same last parenthesis; the two searches must agree, or
    // name and parameters would overlap.
    const auto open = tag.rfind('(');
    const std::string_view name = open == std::string_view::npos ? tag : tag.substr(0, open);

    // These zeros reach only the fixed laws, which do not use them; for the others the parser sets
    // both.
    float order = 0.0f;
    float centre = 0.0f;
    const NamedKind* found = FindName(kFixedLaws, name);
    if (found == nullptr)
    {
        // Read even when the name turns out unknown: a malformed tag is reported as such first.
        ParsePotardMappingTag(tag, order, centre);
        found = FindName(kParameterisedLaws, name);
        if (found == nullptr)
            throw CException("Potard Mapping not found " + std::string(tag), kLocation, kUnknownNameLine);
    }
    // The argument is evaluated before Build runs, so an exception from it leaves the holder
    // unchanged.
    holder.Build(MakePotardMappingOfKind(static_cast<std::uint32_t>(found->kind), order, centre), min, max,
                 integerSetting);
}

void ParsePotardMappingTag(std::string_view tag, float& order, float& centre)
{
    const auto open = tag.rfind('(');
    if (open == std::string_view::npos)
    {
        // A bare name gets neutral defaults: "X" becomes x^1, the identity.
        order = 1.0f;
        centre = 0.5f;
        return;
    }
    // The last character is taken for the closing parenthesis without being checked.
    const std::size_t first = open + 1;
    // For "X(2)" first is 2 and the length is 4 - 1 - 2 = 1, giving "2". A tag ending in "(" has
    // nothing to read; the test keeps the unsigned length from wrapping, and the empty text is
    // then reported as malformed.
    const std::string_view parameters =
        first < tag.size() ? tag.substr(first, tag.size() - 1 - first) : std::string_view{};
    try
    {
        // The last comma separates the two numbers. In "X(1,2,3)" the order text is "1,2", of
        // which 1 is read, and the centre is 3.
        const auto comma = parameters.rfind(',');
        if (comma != std::string_view::npos)
        {
            // order is written before centre is read, so when the second number fails the caller's
            // order has already changed.
            order = ReadFloat(parameters.substr(0, comma));
            centre = ReadFloat(parameters.substr(comma + 1));
        }
        else
        {
            order = ReadFloat(parameters);
            // The same centre as for a tag without parentheses.
            centre = 0.5f;
        }
    }
    catch (const std::logic_error&) // what std::stof throws: no number, or outside the float range
    {
        ThrowMalformed(tag);
    }
}

} // namespace Norvane::MappingTools
