#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Slots.h"

#include <juce_events/juce_events.h>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib {

// Drives its first parameter with a periodic waveform, one sample every increment, as if the user
// moved the control; a second parameter, when bound, sets the length of the period.
//
// Thread: the message thread only.
class FunctionGenerator : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots,
                          public juce::Timer
{
public:
    enum Type : std::int32_t
    {
        Square = 0,
        Linear,
        Exponential,
        Sine,
        Cosine,
        PureSine,
        PureCosine,
        Random,
    };

    struct Settings
    {
        int incrementTimeMs = 0;
        int functionTimeMs = 0;
        int maxTimeMs = 10000;
        Type type = Square;
        bool reverse = false;
        float minValue = 0.0f;
        float maxValue = 1.0f;
    };

    // Throws CException on a missing or wrong attribute, or on more than two parameters.
    static std::unique_ptr<FunctionGenerator> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // Throws CException for more than two parameters or an increment that leaves fewer than two
    // samples per period.
    FunctionGenerator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& params, const Settings& settings);
    ~FunctionGenerator() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnParamValueChanged(std::uint32_t /*paramId*/) override {}
    void timerCallback() override;

    float GetValue() const { return mValue; }
    int GetFunctionTimeMs() const { return mFunctionTime; }
    int GetTicksPerPeriod() const { return mTicksPerPeriod; }

private:
    void FollowPeriodParameter();
    float Sample(Type type, int tick) const;
    float Toggled() const { return mValue == mMinValue ? mMaxValue : mMinValue; }
    float RestartValue() const;

    float mValue;
    int mTick = 0;
    int mIncrementTime;
    int mFunctionTime;
    int mMaxTime;
    bool mReverse;
    float mMinValue;
    float mMaxValue;
    int mTicksPerPeriod = 0;
    Type mCurrentType;
    Type mFunctionType;
    std::vector<std::uint32_t> mParams;
};

} // namespace Norvane::JuceNorvaneLib
