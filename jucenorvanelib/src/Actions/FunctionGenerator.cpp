/*
 * Reads a waveform's settings from an XML node and plays it from a timer on the message thread.
 * Create parses and checks the attributes, and the constructor works out how many ticks one period
 * holds and starts the timer. Each callback first re-reads the period when a second parameter is
 * bound, then computes one value from the tick counter and writes it to the first parameter, if
 * there is one. The last value written is kept as state, because the square wave derives its next
 * value from it.
 */
#include "Actions/FunctionGenerator.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

namespace {

// The order must match the enum Type, because TypeNamed casts the index found here straight to it:
// "sine" is at index 3, which is Sine.
constexpr std::array<std::string_view, 8> kTypeNames = {"square", "linear",    "exponential", "sine",
                                                        "cosine", "pure-sine", "pure-cosine", "random"};
constexpr float kTwoPi = 6.2831855f;

// The dereference relies on CheckRequiredAttribute not returning when the attribute is null.
const rapidxml::xml_attribute<>& Required(const rapidxml::xml_node<>& node, const char* name)
{
    const auto* attribute = FindXmlAttribute(&node, name);
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return *attribute;
}

FunctionGenerator::Type TypeNamed(std::string_view text)
{
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == text)
            return static_cast<FunctionGenerator::Type>(i);
    throw CException("Invalid function type : " + std::string(text), __FILE__, __LINE__);
}

// One generator serves every instance; it is created on the first random sample.
juce::Random& SharedRandom()
{
    static juce::Random random;
    return random;
}

// The halving is an integer division, so with an increment of 100 a function time of 201 is
// rejected (100 <= 100) and 202 is accepted (101 > 100).
void CheckIncrement(int incrementTime, int functionTime)
{
    // An increment below 1 ms would divide the period by zero.
    if (incrementTime < 1 || functionTime / 2 <= incrementTime)
        throw CException("Invalid increment time for this action", __FILE__, __LINE__);
}

} // namespace

std::unique_ptr<FunctionGenerator> FunctionGenerator::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // A list of ids takes precedence; the single id is used only when the list is empty. With
    // neither, the waveform runs without writing to a parameter.
    std::vector<std::uint32_t> params = attributes.mParamIds;
    if (params.empty() && attributes.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        params.push_back(attributes.mParamId);
    Settings settings;
    // atoi gives 0 for text that is not a number, which CheckIncrement then rejects.
    settings.incrementTimeMs = std::atoi(Required(node, "increment-time").value());
    settings.functionTimeMs = std::atoi(Required(node, "function-time").value());
    CheckIncrement(settings.incrementTimeMs, settings.functionTimeMs);
    const auto& type = Required(node, "function-type");
    settings.type = TypeNamed(std::string_view(type.value(), type.value_size()));
    if (const auto* reverse = FindXmlAttribute(&node, "reverse"))
        settings.reverse = ParseXmlBool(std::string_view(reverse->value(), reverse->value_size()), "function-generator",
                                        "reverse");
    if (const auto* maxTime = FindXmlAttribute(&node, "max-time"))
        settings.maxTimeMs = std::atoi(maxTime->value());
    // "max-val" is read only when "min-val" is present, and is then mandatory.
    if (const auto* minValue = FindXmlAttribute(&node, "min-val"))
    {
        settings.minValue = static_cast<float>(std::atof(minValue->value()));
        settings.maxValue = static_cast<float>(std::atof(Required(node, "max-val").value()));
        if (settings.maxValue < settings.minValue)
            throw CException("Invalid range : min is higher than max", __FILE__, __LINE__);
        settings.minValue = std::max(settings.minValue, 0.0f);
        settings.maxValue = std::min(settings.maxValue, 1.0f);
    }
    return std::make_unique<FunctionGenerator>(name, attributes.mGenerator, params, settings);
}

// With more than two parameters the base gets an empty list, so nothing is bound before the body
// throws.
FunctionGenerator::FunctionGenerator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& params, const Settings& settings)
    : IViewControlled(generator, params.size() > 2 ? std::vector<std::uint32_t>{} : params, nullptr),
      ISmartComponentListener(name), mValue(settings.reverse ? settings.maxValue : settings.minValue),
      mIncrementTime(settings.incrementTimeMs), mFunctionTime(settings.functionTimeMs), mMaxTime(settings.maxTimeMs),
      mReverse(settings.reverse), mMinValue(settings.minValue), mMaxValue(settings.maxValue),
      mCurrentType(settings.type), mFunctionType(settings.type), mParams(params)
{
    if (params.size() > 2)
        throw CException("Too many parameters attached to this function, only 2 parameters can be used", __FILE__,
                         __LINE__);
    CheckIncrement(mIncrementTime, mFunctionTime);
    // A bound period parameter replaces the configured function time before the first tick.
    if (mParams.size() == 2)
        FollowPeriodParameter();
    mTicksPerPeriod = mFunctionTime / mIncrementTime;
    startTimer(mIncrementTime);
}

FunctionGenerator::~FunctionGenerator()
{
    // No callback may arrive once the members it uses are being destroyed.
    stopTimer();
}

// The period runs from one increment (the second parameter at 0) to "max-time" (at 1).
void FunctionGenerator::FollowPeriodParameter()
{
    const float v = std::clamp(GetParameterController(static_cast<int>(mParams[1]))->GetValue(), 0.0f, 1.0f);
    // With an increment of 10, a maximum of 10000 and v at 0.5, this gives 10 + 4995 = 5005 ms, or
    // 500 ticks. A maximum below the increment leaves the period at one increment.
    mFunctionTime = mIncrementTime + static_cast<int>(v * static_cast<float>(std::max(0, mMaxTime - mIncrementTime)));
    mTicksPerPeriod = mFunctionTime / mIncrementTime;
    // A period of one tick has no room for a shape, so it alternates between the limits; the
    // configured type returns as soon as two ticks fit.
    mCurrentType = mTicksPerPeriod < 2 ? Square : mFunctionType;
}

float FunctionGenerator::RestartValue() const
{
    switch (mCurrentType)
    {
    case Cosine:
        return mMaxValue;
    case Sine:
        return (mMaxValue - mMinValue) * 0.5f + mMinValue;
    case Square:
        return Toggled();
    default:
        return mReverse ? mMaxValue : mMinValue;
    }
}

float FunctionGenerator::Sample(Type type, int tick) const
{
    const float t = static_cast<float>(tick);
    const float n = static_cast<float>(mTicksPerPeriod);
    const float range = mMaxValue - mMinValue;
    const float angle = t * kTwoPi / n;
    switch (type)
    {
    case Square:
        return Toggled();
    case Linear:
        // From 0 to 1 over 10 ticks, tick 3 gives 0.3, or 0.7 when reversed.
        return mReverse ? (mMinValue - mMaxValue) * t / n + mMaxValue : mMinValue + range * t / n;
    case Exponential:
    {
        // At the last tick g is exp(-5), about 0.007, so the curve ends just short of its limit.
        const float g = std::exp(-5.0f * t / n);
        return std::clamp((mReverse ? g : 1.0f - g) * range + mMinValue, mMinValue, mMaxValue);
    }
    case Sine:
        return (mMinValue + mMaxValue + range * std::sin(angle)) * 0.5f;
    case Cosine:
        return (mMinValue + mMaxValue + range * std::cos(angle)) * 0.5f;
    case PureSine:
        return range * std::sin(angle);
    case PureCosine:
        return range * std::cos(angle);
    case Random:
    {
        const float r = std::min(SharedRandom().nextFloat(), 0.9999999f);
        return mMinValue + range * r;
    }
    }
    return mValue;
}

void FunctionGenerator::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("function-generator", [this] {
        if (mParams.size() == 2)
            FollowPeriodParameter();
        // With 4 ticks per period, ticks 0 to 4 are sampled, then the restart value stands in for
        // tick 0 and counting resumes at 1. A period shortened below the current tick restarts at
        // once.
        if (mTick > mTicksPerPeriod)
        {
            mValue = RestartValue();
            mTick = 1;
        }
        else
            mValue = Sample(mCurrentType, mTick++);
        if (!mParams.empty())
            SetParamValueById(static_cast<int>(mParams.front()), true, mValue);
    });
}

} // namespace Norvane::JuceNorvaneLib
