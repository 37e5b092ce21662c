#include "Actions/UnisonPolyConstrainer.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "XMLUtils.h"
#include "stlutils/StringUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

namespace {

// The source the description's faults name, with the line each gives.
constexpr const char* kUnisonPolyConstrainerSource = "jucenorvanelib/src/actions/UnisonPolyConstrainer";

void Refuse(const std::string& message, int line)
{
    throw CException("[UnisonPolyConstrainer] " + message, kUnisonPolyConstrainerSource, line);
}

} // namespace

std::unique_ptr<UnisonPolyConstrainer> UnisonPolyConstrainer::Create(const rapidxml::xml_node<>& node,
                                                                      const std::string& name,
                                                                      DeclarativeUI::SShared& shared,
                                                                      LoadingQuery isLoading)
{
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Setup setup;
    setup.generator = attributes.mGenerator;
    setup.paramIds = attributes.mParamIds;
    setup.isLoading = std::move(isLoading);
    setup.invertPolyMode = XMLUtils::GetBoolAttributeValue("invert-poly-mode", &node, nullptr, false, shared.mVariables);
    if (const auto* voices = FindXmlAttribute(&node, "poly-voices"))
    {
        std::vector<std::string> texts;
        stlutils::SplitString(std::string_view(voices->value(), voices->value_size()), texts, ",");
        setup.polyValues.clear();
        for (const std::string& text : texts)
            setup.polyValues.push_back(std::atoi(text.c_str()));
    }
    return std::make_unique<UnisonPolyConstrainer>(name, std::move(setup));
}

UnisonPolyConstrainer::UnisonPolyConstrainer(const std::string& name, Setup setup)
    : ISmartComponentListener(name), IViewControlled(setup.generator, setup.paramIds, nullptr),
      mInvertPolyMode(setup.invertPolyMode), mParamIds(std::move(setup.paramIds)),
      mPolyValues(std::move(setup.polyValues)), mIsLoading(std::move(setup.isLoading))
{
    RegisterSignal("DisableItem", DeclarativeUI::SignatureOf<void(int, int)>, &mDisableItemSignal);
    if (mParamIds.size() < 4)
        Refuse("Four parameters are needed: poly mode, unison voices, polyphony and unison switch.", __LINE__);
    if (mPolyValues.empty())
        Refuse("The polyphony list is empty.", __LINE__);
    std::sort(mPolyValues.begin(), mPolyValues.end());
    const DeclarativeUI::IParameterController& unison = *GetParameterController(static_cast<int>(mParamIds[1]));
    if (!unison.IsDiscrete())
        Refuse("Unison voices parameter must be discrete.", 31);
    const auto& names = unison.GetValueNames();
    if (static_cast<int>(names.size()) != unison.GetNbDiscreteValues())
        Refuse("Unison voices list must have as many elements as unison voices parameters discrete values.", 35);
    for (const std::string& text : names)
    {
        int count = 0;
        try
        {
            count = std::stoi(text);
        }
        catch (const std::exception&)
        {
            count = 0;
        }
        // A count of 0 would divide the largest polyphony by zero.
        if (count < 1)
            Refuse("Error converting unison voices parameter list to number, ensure strings can be cast to integers.",
                   44);
        mUnisonCounts.push_back(count);
    }
}

void UnisonPolyConstrainer::WritePoly(int index)
{
    const auto n = static_cast<int>(mPolyValues.size());
    SetParamValueById(static_cast<int>(mParamIds[2]), false,
                      n <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1));
}

bool UnisonPolyConstrainer::UnisonChanged(std::uint32_t paramId)
{
    const bool loading = IsLoading();
    bool engaged = false;
    if (paramId == mParamIds[1])
    {
        const int index = DiscreteIndex(1);
        if (index >= 0 && static_cast<std::size_t>(index) < mUnisonCounts.size())
            mUnisonVoices = mUnisonCounts[static_cast<std::size_t>(index)];
        engaged = mUnisonVoices != 1;
    }
    else
        engaged = Value(3) > 0.5f;
    mUnisonActive = engaged;
    if (!loading && !engaged && !mAwaitingPoly && mRequestedPoly != mCurrentPoly)
    {
        mCurrentPoly = mRequestedPoly;
        const auto found = std::find(mPolyValues.begin(), mPolyValues.end(), mRequestedPoly);
        const auto index = found == mPolyValues.end() ? static_cast<int>(mPolyValues.size()) - 1
                                                      : static_cast<int>(found - mPolyValues.begin());
        WritePoly(index);
    }
    return !loading;
}

void UnisonPolyConstrainer::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("unisonpolyconstrainer", [&] {
        bool unisonChange = false;
        if (paramId == mParamIds[0])
        {
            const float v = Value(0);
            mPolyMode = mInvertPolyMode ? v < 0.5f : v > 0.0f;
        }
        else if (paramId == mParamIds[2])
        {
            const int index = std::clamp(DiscreteIndex(2), 0, static_cast<int>(mPolyValues.size()) - 1);
            mCurrentPoly = mRequestedPoly = mPolyValues[static_cast<std::size_t>(index)];
            mAwaitingPoly = false;
        }
        else if (paramId == mParamIds[1] || paramId == mParamIds[3])
            unisonChange = UnisonChanged(paramId);
        if (IsLoading() || (!mPolyMode && !unisonChange))
            return;
        Constrain();
    });
}

void UnisonPolyConstrainer::Constrain()
{
    const auto n = static_cast<int>(mPolyValues.size());
    const int allowed = mPolyValues.back() / mUnisonVoices;
    int index = n - 1;
    int limit = allowed;
    if (allowed < mPolyValues.front())
    {
        // More unison voices than the largest polyphony: the smallest choice is all that is left.
        index = 0;
        limit = mPolyValues.front();
    }
    else
        for (int i = 0; i + 1 < n; ++i)
            if (mPolyValues[static_cast<std::size_t>(i)] <= allowed && allowed < mPolyValues[static_cast<std::size_t>(i) + 1])
            {
                index = i;
                limit = mPolyValues[static_cast<std::size_t>(i)];
                break;
            }
    if (mUnisonActive && limit < mCurrentPoly)
    {
        mRequestedPoly = mCurrentPoly;
        mCurrentPoly = limit;
        WritePoly(index);
    }
    for (int j = 0; j < n; ++j)
        mDisableItemSignal(j, j > index && mUnisonActive ? 1 : 0);
}

} // namespace Norvane::JuceNorvaneLib
