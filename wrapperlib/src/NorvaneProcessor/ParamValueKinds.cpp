/*
 * Decides what sort of value a param holds and fills its default. ReadValueKind chooses between
 * raw data and a discrete item list, and leaves the descriptor untouched if neither applies.
 * ReadDefaults comes later, once the knob mapping is known, and ReadAudioSampleAndRpn later still.
 * All three can write mDefaultValue, so the last one with something to store wins. Several checks
 * read mProcessorTarget, which must have been set beforehand.
 */
#include "CException.h"
#include "NorvaneProcessor/AudioSampleReference.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "NorvaneProcessor/ParamReading.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;
using A = ParamAttribute;

namespace {

constexpr std::size_t kAudioSamplePathBytes = 260;

// Builds the initial bytes, exactly size of them, from datainitval: one byte value repeated, one
// float repeated, or a comma-separated list with one value per byte. Float is the type if none is
// given.
std::vector<std::byte> FillData(const ParamReadState& state, std::size_t size)
{
    const std::string& N = state.mFullName;
    std::vector<std::byte> bytes(size);
    const std::string_view text = state.Text(A::DataInitVal);
    const std::string_view type = state.Has(A::DataInitType) ? state.Text(A::DataInitType) : "float";
    if (type == "byte")
    {
        // A negative number becomes a huge unsigned one, so the single test against 255 also
        // refuses -1.
        const auto value = static_cast<unsigned long>(LeadingInteger(text));
        if (value > 255)
            NORVANE_THROW(N + ": byte datainitval must be between 0 and 255.");
        std::fill(bytes.begin(), bytes.end(), static_cast<std::byte>(value));
    }
    else if (type == "float")
    {
        // The float is copied whole every 4 bytes: a datasize of 8 holds two copies, while 6 would
        // make the second copy run past the buffer.
        if (size % 4 != 0)
            NORVANE_THROW(N + ": When using datainitval, the datasize should be a multiple of " + std::to_string(4));
        const auto value = static_cast<float>(LeadingDouble(text));
        for (std::size_t at = 0; at < size; at += sizeof value)
            std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    else if (type == "bytes")
    {
        std::vector<std::string> pieces;
        stlutils::SplitString(text, pieces, ",");
        // A datasize of 3 needs three values, such as "1,2,3". The loop below indexes pieces up to
        // size, so the counts must agree.
        if (pieces.size() != size)
            NORVANE_THROW(N + ": you need to provide as many values as there are bytes in the data. Expected `" +
                          std::to_string(size) + "` but found `" + std::to_string(pieces.size()) + "`");
        for (std::size_t i = 0; i < size; ++i)
        {
            const auto value = static_cast<unsigned long>(LeadingInteger(pieces[i]));
            if (value > 255)
                NORVANE_THROW(N + ": bytes datainitval must be between 0 and 255.");
            bytes[i] = static_cast<std::byte>(value);
        }
    }
    else
    {
        NORVANE_THROW(N + ": unknown value `" + std::string(type) + "` for attribute `datainittype`");
    }
    return bytes;
}

// A size the data can have: a whole number of bytes that fits the 32-bit size of the format.
std::size_t ReadDataSize(const ParamReadState& state)
{
    // Fractions are cut off, so 16.9 gives 16. The test is written in the negative so that NaN
    // fails it too.
    const double size = std::trunc(state.Expression(A::DataSize));
    if (!(size >= 0.0 && size <= std::numeric_limits<std::int32_t>::max()))
        NORVANE_THROW(state.mFullName + ": datasize must be a number from 0 to 2147483647, not " +
                      std::string(state.Text(A::DataSize)));
    return static_cast<std::size_t>(size);
}

void ReadVariableSize(ParamReadState& state)
{
    if (!state.Has(A::VariableSize) || !state.Bool(A::VariableSize))
        return;
    if (state.mDescriptor.mProcessorTarget != ProcessorTarget::NotTransmitted)
        NORVANE_THROW(state.mFullName + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
    state.mDescriptor.mFlags |= ParamFlags::VariableSize;
}

// Stores the items, or the versioned item lists, and turns default_item into a normalized value.
// The descriptor holds pointers to lists kept elsewhere, so those must outlive it.
void ReadDiscrete(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    d.mDiscrete = true;
    d.mItemList = nullptr;
    d.mVersionedList.clear();

    bool versioned = false;
    bool plain = false;
    // A child that is not an item_list with a version counts as plain, a mapping child included.
    // Such a child therefore can't stand beside versioned lists.
    ForEachChildElement(state.mNode, [&](const rapidxml::xml_node<>* child) {
        if (NameOf(child) == "item_list" && FindXmlAttribute(child, "version"))
            versioned = true;
        else
            plain = true;
    });
    if (versioned && plain)
        NORVANE_THROW(N + ": can't have versionned item_list and normal items in the same param.");

    if (!versioned)
    {
        const bool strict = d.mProcessorTarget != ProcessorTarget::NotTransmitted;
        d.mItemList = &ContentLoader::ReadUnversionnedItemList(state.mNode, state.mInfo, N, strict);
    }
    else
    {
        ForEachChildElement(state.mNode, [&](const rapidxml::xml_node<>* child) {
            const rapidxml::xml_attribute<>* name = FindXmlAttribute(child, "name");
            XMLUtils::CheckRequiredAttribute(name, __FILE__, __LINE__, "name");
            // Versioned entries refer by name to lists already in mItemLists, so those must be
            // read before this param.
            const auto found = state.mInfo.mItemLists.find(std::string(ValueOf(name)));
            if (found == state.mInfo.mItemLists.end())
                NORVANE_THROW("Item List " + std::string(ValueOf(name)) + " not existing");
            const rapidxml::xml_attribute<>* version = FindXmlAttribute(child, "version");
            XMLUtils::CheckRequiredAttribute(version, __FILE__, __LINE__, "version");
            const stlutils::Version number(
                XMLUtils::ResolveStringConstants(ValueOf(version), state.mInfo.mStringConstants));
            if (!d.mVersionedList.empty() && number < d.mVersionedList.back().mVersion)
                NORVANE_THROW("Versionned item lists must be ordered by version number");
            if (d.mVersionedList.capacity() < 3)
                d.mVersionedList.reserve(3);
            VersionedParamInfo& entry = d.mVersionedList.emplace_back();
            entry.mVersion = number;
            entry.mItemList = found->second;
            // Versions come in ascending order, equal ones allowed, and this is overwritten for
            // each entry, so it ends on the newest list. default_item is counted against that one.
            d.mItemList = found->second;
        });
    }

    const rapidxml::xml_attribute<>* defaultItem = FindXmlAttribute(state.mNode, "default_item");
    const std::size_t count = d.mItemList ? d.mItemList->mTexts.size() : 0;
    // With no items to choose from, default_item is ignored and the default is 0.
    if (defaultItem && count > 0)
    {
        const std::int32_t index =
            TruncateToInt32(Evaluate(ValueOf(defaultItem), state.mInfo.mArithmeticConstants), N);
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            NORVANE_THROW(N + ": default_item " + std::to_string(index) + " invalid. Parameter has " +
                          std::to_string(count) + " discrete values.");
        // Spreads the indices evenly over 0 to 1: index 2 of 5 items gives 2 / 4 = 0.5. A single
        // item would give 0 / 0, so it gets 0.
        const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
        d.mDefaultValue.SetFloat(value);
        d.resetvalnorm = value;
    }
    else
    {
        d.mDefaultValue.SetFloat(0.0f);
    }
}

} // namespace

namespace ParamReading {

// The first match wins: string data, then datasize, then items. A param with datasize has its item
// children ignored, and one with none of these keeps the value its descriptor started with.
void ReadValueKind(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    const bool hasItems =
        FindXmlChildElement(state.mNode, "item") || FindXmlChildElement(state.mNode, "item_list");

    if (state.Has(A::DataInitType) && state.Text(A::DataInitType) == "string")
    {
        if (state.mFlags.mHostVisible)
            NORVANE_THROW("Param Data not allowed in vst params " + N);
        const std::string_view text = state.Text(A::DataInitVal);
        // The size is the length of the text, without a terminating zero; datasize is not looked
        // at in this branch.
        d.mDefaultValue.SetData(text.data(), text.size());
        ReadVariableSize(state);
    }
    else if (state.Has(A::DataSize))
    {
        if (state.mFlags.mHostVisible)
            NORVANE_THROW("Param Data not allowed in vst params " + N);
        const std::size_t size = ReadDataSize(state);
        if (!state.Has(A::DataInitVal))
        {
            d.mDefaultValue.SetData(nullptr, size);
        }
        else
        {
            const std::vector<std::byte> bytes = FillData(state, size);
            d.mDefaultValue.SetData(bytes.data(), bytes.size());
        }
        ReadVariableSize(state);
    }
    else if (hasItems)
    {
        ReadDiscrete(state);
    }
}

// Accepts one of three ways to give the default, and without one keeps what earlier steps stored,
// such as the default_item value. A given default also becomes the reset value.
void ReadDefaults(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    const bool norm = state.Has(A::DefaultValNorm);
    const bool normEval = state.Has(A::DefaultValNormEval);
    const bool mapped = state.Has(A::DefaultValMapped);
    if (norm && normEval)
        NORVANE_THROW("Param " + N + ": can't have both defaultvalnorm and defaultvalnormeval.");
    if ((norm || normEval) && mapped)
        NORVANE_THROW("Param " + N + ": can't have both defaultvalnorm and defaultvalmapped.");

    // Normalized values are taken as they are, with no clamp; a mapped one goes through the knob
    // mapping and is clamped to 0 to 1 there.
    std::optional<float> value;
    if (norm)
        value = static_cast<float>(LeadingDouble(state.Text(A::DefaultValNorm)));
    else if (normEval)
        value = static_cast<float>(state.Expression(A::DefaultValNormEval));
    else if (mapped)
        value = MappedToNormalized(d.mMapping, static_cast<float>(LeadingDouble(state.Text(A::DefaultValMapped))));
    if (value)
    {
        d.mDefaultValue.SetFloat(*value);
        d.resetvalnorm = *value;
    }
    if (state.Has(A::Resetable))
        d.resetable = state.Bool(A::Resetable);
    // Comes last so that an explicit reset value overrides the one copied from the default.
    if (state.Has(A::ResetValNorm))
        d.resetvalnorm = static_cast<float>(LeadingDouble(state.Text(A::ResetValNorm)));
}

// A sample object holds a serialized reference, a sample path a block of fixed size. If both
// attributes are on, the object wins and the path attribute is not looked at.
void ReadAudioSampleAndRpn(ParamReadState& state)
{
    ParameterDescriptor& d = state.mDescriptor;
    const std::string& N = state.mFullName;
    if (state.Has(A::IsAudioSampleObject) && state.Bool(A::IsAudioSampleObject))
    {
        AudioSampleReference reference;
        if (state.Has(A::DefaultSamplePath))
        {
            // A longer path is cut, not refused.
            reference.mPath = std::string(state.Text(A::DefaultSamplePath).substr(0, AudioSampleReference::kMaxPathLength));
            reference.mFirst = 0;
        }
        const std::string bytes = SerializeAudioSampleReference(reference);
        d.mFlags |= ParamFlags::IsAudioSampleObject | ParamFlags::VariableSize;
        if (d.mProcessorTarget != ProcessorTarget::NotTransmitted)
            NORVANE_THROW(N + ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        d.mDefaultValue.SetData(bytes.data(), bytes.size());
    }
    else if (state.Has(A::IsAudioSamplePath) && state.Bool(A::IsAudioSamplePath))
    {
        if (state.Has(A::DefaultSamplePath))
            NORVANE_THROW(N + ": default_sample_path must be on the audio_sample_object, not on the audio_sample_path.");
        d.mFlags |= ParamFlags::IsAudioSamplePath;
        d.mDefaultValue.SetData(nullptr, kAudioSamplePathBytes);
    }
    if (state.Has(A::RpnScaleFactor))
    {
        const auto factor = static_cast<float>(LeadingDouble(state.Text(A::RpnScaleFactor)));
        // A factor of 0 is dropped, and the descriptor keeps the one it has.
        if (factor != 0.0f)
            d.rpnscalefactor = factor;
    }
}

} // namespace ParamReading

} // namespace Norvane::WrapperLib
