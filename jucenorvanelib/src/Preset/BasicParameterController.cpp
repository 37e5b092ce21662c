/*
 * Serves a widget's reads and writes of one parameter from the shared descriptor singleton and
 * keeps no value of its own. Getters look the record up again by mParamId, so a change made
 * elsewhere shows at the next call, and an unregistered id reads the default record. Writes and
 * listener registration go through Find instead and do nothing for an unregistered id.
 * Construction registers the listener, Retarget moves it and destruction removes it.
 */
#include "Preset/BasicParameterController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib {

namespace {

BasicParametersDescriptors& Descriptors()
{
    return BasicParametersDescriptors::GetInstance();
}

// Written the same whatever the global locale: display texts end up in files and logs.
std::string FormatFixed(float value, int precision)
{
    // The longest fixed text of a float has 39 integer digits, a sign, a point and the nine
    // decimals GetValueText allows at most: 50 characters, so 64 are enough.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

} // namespace

BasicParameterController::BasicParameterController(std::uint32_t paramId, IBoundListener* listener)
    : IParameterController(paramId), mListener(listener)
{
    Register();
}

BasicParameterController::~BasicParameterController()
{
    Unregister();
}

void BasicParameterController::Retarget(std::uint32_t paramId)
{
    // Unregister finds the record through mParamId, so it has to run before the id changes;
    // otherwise the listener would stay in the old record's set.
    Unregister();
    mParamId = paramId;
    Register();
}

void BasicParameterController::Register()
{
    if (!mListener)
        return;
    // With an unregistered id the listener is kept nowhere; a record added for that id later does
    // not pick it up until Retarget or a new controller registers again.
    if (BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(mParamId))
        descriptor->mListeners.insert(mListener);
}

void BasicParameterController::Unregister()
{
    if (!mListener)
        return;
    if (BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(mParamId))
        descriptor->mListeners.erase(mListener);
}

const BasicParametersDescriptors::Descriptor& BasicParameterController::Descriptor() const
{
    // Get falls back to mDefault, so there is a record for any id. Getters that return references
    // hand out members of this record, which stay valid only while its map entry exists.
    return Descriptors().Get(mParamId);
}

float BasicParameterController::GetValue() const
{
    return Descriptor().mValue;
}

BasicParameterController::DataView BasicParameterController::GetDataValue() const
{
    const auto& data = Descriptor().mData;
    if (!data)
        return {};
    return {data->data(), static_cast<std::uint32_t>(data->size())};
}

std::string BasicParameterController::GetDataText() const
{
    const auto& data = Descriptor().mData;
    if (!data)
        return {};
    // Going through c_str cuts the text at the first zero byte: the five bytes "ab", zero, "cd"
    // give "ab" here while GetDataSize still answers 5.
    return std::string(data->c_str());
}

bool BasicParameterController::HasName() const
{
    return !Descriptor().mName.empty();
}

bool BasicParameterController::IsDiscrete() const
{
    return Descriptor().mStepped;
}

int BasicParameterController::GetNbDiscreteValues() const
{
    return static_cast<int>(Descriptor().mValueNames.size());
}

int BasicParameterController::GetDiscreteIndex() const
{
    return DeclarativeUI::DiscreteIndexOf(GetValue(), GetNbDiscreteValues());
}

float BasicParameterController::GetPlainValue() const
{
    // A stepped parameter's plain value is its index, so the mapping is not consulted: index 2
    // gives 2.0.
    if (IsDiscrete())
        return static_cast<float>(GetDiscreteIndex());
    return Descriptor().mMapping.NormalizedToPlain(GetValue());
}

bool BasicParameterController::HasDefaultValue() const
{
    return Descriptor().mResettable;
}

float BasicParameterController::GetDefaultValue() const
{
    return Descriptor().mDefaultValue;
}

const std::string& BasicParameterController::GetName() const
{
    return Descriptor().mName;
}

std::string BasicParameterController::GetParamText() const
{
    return Descriptor().mShortName;
}

std::string BasicParameterController::GetValueText() const
{
    const auto& descriptor = Descriptor();
    std::string text;
    // The presence of names decides here, not mStepped, so a record with names shows one of them
    // even when GetPlainValue would use the mapping.
    if (!descriptor.mValueNames.empty())
        text = descriptor.mValueNames[static_cast<std::size_t>(GetDiscreteIndex())];
    else
    {
        // The mapping's display precision when the description gives one, six decimals otherwise.
        const std::int32_t precision = descriptor.mMapping.GetIntegerSettings()[0];
        // Precisions outside 0 to 9 are replaced by 6: a plain value of 0.5 gives "0.50" with
        // setting 2, and "0.500000" with -1 or 12.
        text = FormatFixed(GetPlainValue(), precision >= 0 && precision <= 9 ? precision : 6);
    }
    if (!descriptor.mUnit.empty())
        text += " " + descriptor.mUnit;
    return text;
}

const std::string& BasicParameterController::GetDescription() const
{
    return Descriptor().mDescription;
}

std::string BasicParameterController::GetUnitText() const
{
    return Descriptor().mUnit;
}

const std::vector<std::string>& BasicParameterController::GetValueNames() const
{
    return Descriptor().mValueNames;
}

const MappingTools::PotardMappingHolder& BasicParameterController::GetValueMapping() const
{
    return Descriptor().mMapping;
}

bool BasicParameterController::IsDataParameter() const
{
    return Descriptor().mHoldsData;
}

std::uint32_t BasicParameterController::GetDataSize() const
{
    const auto& data = Descriptor().mData;
    return data ? static_cast<std::uint32_t>(data->size()) : 0u;
}

void BasicParameterController::SetDataValueFromGui(const void* data, std::uint32_t size, bool /*refresh*/)
{
    // The default record answers for every unknown id; writing into it would show the value on
    // all of them.
    BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(mParamId);
    if (!descriptor)
        return;
    // A null pointer and a zero size both clear the block. The copy goes by size, so zero bytes
    // inside the data are kept.
    if (data && size > 0)
        descriptor->mData = std::string(static_cast<const char*>(data), size);
    else
        descriptor->mData.reset();
    // Set even after clearing, so that StoreParam saves an empty data entry for this parameter
    // rather than its numeric value.
    descriptor->mHoldsData = true;
}

void BasicParameterController::SetValueFromGui(bool /*refresh*/, float value)
{
    // The value is stored as given, with no clamping or snapping to a step, and the listeners are
    // not called from here.
    if (BasicParametersDescriptors::Descriptor* descriptor = Descriptors().Find(mParamId))
        descriptor->mValue = value;
}

} // namespace Norvane::JuceNorvaneLib
