/*
 * Builds knob mappings from XML attributes and records the roles a param plays in mapping.
 * ReadNodeMapping and ReadKnobMapping both gather their attributes into a MappingAttributeSet and
 * hand it to ReadMappingAttributes, which returns a filled holder or nothing. ReadKnobMapping
 * stores the result in the descriptor, where MappedToNormalized later uses it to turn a default
 * given in mapping units into a knob position, so mappings must be read before defaults.
 * ReadMappingRoles keeps its results as bits in mMappingRoles.
 */
#include "CException.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/ParamReading.h"
#include "XMLUtils.h"
#include "math/mapping/PotardMappingUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;
using A = ParamAttribute;

namespace {

constexpr std::uint64_t kMappableBit = 1u << 0;
constexpr std::uint64_t kMapAssignableBit = 1u << 1;
constexpr std::uint64_t kIsMappingParamBit = 1u << 2;
// First of six adjacent bits, 3 to 8, that ReadMappingRoles derives by shifting; a new constant
// must not reuse bits 4 to 8.
constexpr std::uint64_t kIsMappingAmountBit = 1u << 3;
constexpr std::uint64_t kIsMacroNameBit = 1u << 9;

void SetBit(std::uint64_t& bits, std::uint64_t bit, bool on)
{
    bits = on ? (bits | bit) : (bits & ~bit);
}

} // namespace

// Any of mapping, mapping-min and mapping-max selects a named mapping, "linear" if no name is
// given; otherwise mapping-table selects a custom one. With none of the four the result is empty,
// and precision, flipped and units are then ignored without an error.
std::optional<MappingTools::PotardMappingHolder>
ContentLoader::ReadMappingAttributes(const MappingAttributeSet& set, std::string_view context, SPredefinedInfo& info)
{
    std::optional<MappingTools::PotardMappingHolder> holder;
    if (set.mMapping || set.mMin || set.mMax)
    {
        if (set.mTable)
            NORVANE_THROW("mapping-table is not compatible with mapping, mapping-min, and mapping-max.");
        const std::string_view type = set.mMapping ? ValueOf(set.mMapping) : std::string_view("linear");
        // Without a loader the mapping is created here with a range of 0 to 1, which the code
        // below replaces if the mapping uses a range.
        if (info.mLoader)
        {
            holder = info.mLoader->CreateMapping(type);
        }
        else
        {
            holder.emplace();
            MappingTools::CreatePotardMappingByName(*holder, type, -1, 0.0f, 1.0f);
        }
        // Mappings that produce the plain value don't use the limits, so given ones are ignored.
        // The others need both: mapping-min alone throws.
        if (!holder->ProducesPlainValue())
        {
            XMLUtils::CheckRequiredAttribute(set.mMin, __FILE__, __LINE__, "mapping-min", context);
            XMLUtils::CheckRequiredAttribute(set.mMax, __FILE__, __LINE__, "mapping-max", context);
            const float minimum = static_cast<float>(Evaluate(ValueOf(set.mMin), info.mArithmeticConstants));
            const float maximum = static_cast<float>(Evaluate(ValueOf(set.mMax), info.mArithmeticConstants));
            holder->SetRange(minimum, maximum);
        }
    }
    else if (set.mTable)
    {
        const std::string tableName(ValueOf(set.mTable));
        const MappingTools::IPotardMappingCustom* table =
            info.mDescriptors ? info.mDescriptors->FindCustomMapping(tableName) : nullptr;
        if (!table)
            NORVANE_THROW("mapping-table '" + tableName + "' not found.");
        holder.emplace();
        holder->Build(table, table->GetMinValue(), table->GetMaxValue(), MappingTools::PotardMappingHolder::kUnset);
    }
    else
    {
        return std::nullopt;
    }

    if (set.mPrecision)
    {
        const auto precision = static_cast<std::int32_t>(LeadingInteger(ValueOf(set.mPrecision)));
        // Finetune follows precision unless given, and -1 also means follow: precision 2 with
        // finetune -1 gives {2, 2}. A finetune without a precision is not read.
        std::int32_t finetune = precision;
        if (set.mPrecisionFinetune)
        {
            finetune = static_cast<std::int32_t>(LeadingInteger(ValueOf(set.mPrecisionFinetune)));
            if (finetune == -1)
                finetune = precision;
        }
        holder->SetIntegerSettings({precision, finetune});
    }
    if (set.mFlipped)
        holder->SetReversed(ParseXmlBool(ValueOf(set.mFlipped), set.mLabel, "mapping-flipped"));
    if (set.mUnits)
    {
        const std::string_view units = ValueOf(set.mUnits);
        if (units != "down" && units != "nearest")
            NORVANE_THROW(std::string(context) + ": mapping-units is 'down' or 'nearest', not '" + std::string(units) +
                          "'");
        holder->SetShowsWholeUnitsDown(units == "down");
    }
    return holder;
}

std::optional<MappingTools::PotardMappingHolder>
ContentLoader::ReadNodeMapping(const rapidxml::xml_node<>* node, std::string_view context, SPredefinedInfo& info)
{
    MappingAttributeSet set;
    set.mLabel = NameOf(node);
    set.mMapping = FindXmlAttribute(node, "mapping");
    set.mMin = FindXmlAttribute(node, "mapping-min");
    set.mMax = FindXmlAttribute(node, "mapping-max");
    set.mPrecision = FindXmlAttribute(node, "mapping-precision");
    set.mPrecisionFinetune = FindXmlAttribute(node, "mapping-precision-finetune");
    set.mFlipped = FindXmlAttribute(node, "mapping-flipped");
    set.mUnits = FindXmlAttribute(node, "mapping-units");
    set.mTable = FindXmlAttribute(node, "mapping-table");
    return ReadMappingAttributes(set, context, info);
}

namespace ParamReading {

// Several roles may be on at once, except where a check below forbids it. The roles are tested in
// code order, not XML order, so the mapping-param bit is already known when the roles in kRoles
// are checked against it.
void ReadMappingRoles(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    // Used by is_mapping_param and the six roles in kRoles as soon as the attribute is present, so
    // even a role set to "0" needs a mappable_param.
    const auto readMappableParam = [&] {
        state.Require(A::MappableParam);
        d.mappable_param = ContentLoader::ExpandBlockIndices(state.Text(A::MappableParam), N, 0);
    };

    if (state.Has(A::Mappable))
    {
        SetBit(d.mMappingRoles, kMappableBit, state.Bool(A::Mappable));
        // Required as soon as mappable is present, even for mappable="0".
        state.Require(A::MappingParam);
        d.mapping_param = ContentLoader::ExpandBlockIndices(state.Text(A::MappingParam), N, 0);
        if (state.Has(A::NbMapping))
        {
            const double count = std::trunc(state.Expression(A::NbMapping));
            // The limit is 2 to the power 64, since converting a double outside the target range
            // is undefined. The negated test also catches NaN. 3.9 becomes 3, while -0.5 truncates
            // to zero and passes.
            if (!(count >= 0.0 && count < 18446744073709551616.0))
                NORVANE_THROW(N + ": invalid nb_mapping " + std::string(state.Text(A::NbMapping)));
            d.nb_mapping = static_cast<std::uint64_t>(count);
        }
        if (state.Has(A::MappedSlot))
            d.mapped_slot = std::stoi(ContentLoader::ExpandBlockIndices(state.Text(A::MappedSlot), N, 0));
        SetBit(d.mMappingRoles, kMapAssignableBit, state.Has(A::MapAssignable) ? state.Bool(A::MapAssignable) : true);
    }

    if (state.Has(A::IsMappingParam))
    {
        const bool on = state.Bool(A::IsMappingParam);
        SetBit(d.mMappingRoles, kIsMappingParamBit, on);
        if (on)
        {
            d.mFlags |= ParamFlags::SavedInState | ParamFlags::SavedInPreset;
            // No mapping yet: the 32-bit integer -1.
            const std::int32_t none = -1;
            d.mDefaultValue.SetData(&none, sizeof none);
        }
        readMappableParam();
    }

    static constexpr A kRoles[] = {A::IsMappingAmountParam,    A::IsMappingAmountEnvParam, A::IsMappingBaseValueParam,
                                   A::IsMappingTotalValueParam, A::IsMappingMinValueParam,  A::IsMappingMaxValueParam};
    for (std::size_t i = 0; i < std::size(kRoles); ++i)
    {
        if (!state.Has(kRoles[i]))
            continue;
        // The position in kRoles picks the bit: entry 0 gives bit 3 and entry 5 gives bit 8, just
        // below kIsMacroNameBit. Reordering the array changes the meaning of the bits.
        const std::uint64_t bit = kIsMappingAmountBit << i;
        if (state.Bool(kRoles[i]))
        {
            d.mMappingRoles |= bit;
            if (d.mMappingRoles & kIsMappingParamBit)
                NORVANE_THROW("Param " + N + " can't have is_mapping_param and " +
                              std::string(ParamAttributes::NameOf(kRoles[i])) + " at the same time.");
        }
        else
        {
            d.mMappingRoles &= ~bit;
        }
        readMappableParam();
        state.Require(A::MappingIndex);
        // Block markers are expanded first, so the evaluator sees digits in their place.
        d.mapping_index = TruncateToInt32(
            Evaluate(ContentLoader::ExpandBlockIndices(state.Text(A::MappingIndex), N, 0),
                     state.mInfo.mArithmeticConstants),
            N);
    }

    if (state.Has(A::IsMacroNameParam))
    {
        const bool on = state.Bool(A::IsMacroNameParam);
        SetBit(d.mMappingRoles, kIsMacroNameBit, on);
        if (on && (d.mMappingRoles & (kIsMappingParamBit | kIsMappingAmountBit)))
            NORVANE_THROW("Param " + N +
                          " can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the "
                          "same time.");
        // Tested even when the attribute is "0". It relies on ReadValueKind having already stored
        // the data default.
        if (d.mDefaultValue.IsFloat())
            NORVANE_THROW("Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)");
    }
}

// Mapping attributes fill mMapping directly, mapping children fill the versioned list, and with
// neither the descriptor keeps the mapping it has.
void ReadKnobMapping(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    MappingAttributeSet set;
    set.mLabel = NameOf(state.mNode);
    set.mMapping = state.mAttributes.Get(A::Mapping);
    set.mMin = state.mAttributes.Get(A::MappingMin);
    set.mMax = state.mAttributes.Get(A::MappingMax);
    set.mPrecision = state.mAttributes.Get(A::MappingPrecision);
    set.mPrecisionFinetune = state.mAttributes.Get(A::MappingPrecisionFinetune);
    set.mFlipped = state.mAttributes.Get(A::MappingFlipped);
    set.mUnits = state.mAttributes.Get(A::MappingUnits);
    set.mTable = state.mAttributes.Get(A::MappingTable);

    const rapidxml::xml_node<>* firstChild = FindXmlChildElement(state.mNode, "mapping");
    // The clash with child nodes arises only if the attributes yield a mapping; a lone
    // mapping-precision does not, and the children are then used.
    if (std::optional<MappingTools::PotardMappingHolder> holder =
            ContentLoader::ReadMappingAttributes(set, N, state.mInfo))
    {
        d.mMapping = std::move(*holder);
        if (firstChild)
            NORVANE_THROW(N + ": can't have <mapping> child node if the param already has mapping attributes");
        return;
    }
    if (!firstChild)
        return;

    for (const rapidxml::xml_node<>* child = firstChild; child; child = NextSiblingElement(child, "mapping"))
    {
        const rapidxml::xml_attribute<>* version = FindXmlAttribute(child, "version");
        XMLUtils::CheckRequiredAttribute(version, __FILE__, __LINE__, "version", N);
        VersionedParamInfo entry;
        entry.mVersion =
            stlutils::Version(XMLUtils::ResolveStringConstants(ValueOf(version), state.mInfo.mStringConstants));
        std::optional<MappingTools::PotardMappingHolder> mapping =
            ContentLoader::ReadNodeMapping(child, N, state.mInfo);
        if (!mapping)
            NORVANE_THROW(N + ": missing mapping info in <mapping> child node.");
        entry.mMapping = std::move(*mapping);
        // Equal versions pass; a lower one after a higher one throws. ReadDiscrete fills the same
        // list with item lists, but refuses versioned ones beside other children, so the two kinds
        // of entry do not mix.
        if (!d.mVersionedList.empty() && entry.mVersion < d.mVersionedList.back().mVersion)
            NORVANE_THROW("Versionned mappings must be ordered by version number");
        d.mVersionedList.push_back(std::move(entry));
    }
    // The last entry has the highest version and serves as the current mapping. The list can't be
    // empty here, since firstChild was not null.
    d.mMapping = d.mVersionedList.back().mMapping;
}

// Scales the value into 0 to 1, asks the mapping for the position and mirrors it if reversed. With
// a range of 20 to 220, 70 gives x = 50 / 200 = 0.25; should Unmap return 0.25 for that, a
// reversed mapping ends at 0.75.
float MappedToNormalized(const MappingTools::PotardMappingHolder& mapping, float mappedValue)
{
    float x = mappedValue;
    if (!mapping.ProducesPlainValue())
    {
        // A range may run downwards, and std::clamp needs its bounds in order. For 10 down to 0,
        // the value 2 gives (2 - 10) / (0 - 10) = 0.8.
        const float low = std::min(mapping.GetMin(), mapping.GetMax());
        const float high = std::max(mapping.GetMin(), mapping.GetMax());
        const float clamped = std::clamp(mappedValue, low, high);
        // A range of zero width would divide by zero, so it yields 0.
        x = mapping.GetMax() == mapping.GetMin() ? 0.0f : (clamped - mapping.GetMin()) / (mapping.GetMax() - mapping.GetMin());
    }
    float position = mapping.GetMapping()->Unmap(x);
    if (mapping.IsReversed())
        position = 1.0f - position;
    return std::clamp(position, 0.0f, 1.0f);
}

} // namespace ParamReading

} // namespace Norvane::WrapperLib
