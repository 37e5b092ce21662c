/*
 * Keeps two sets of parameter values, the one heard and the other one, and exchanges them on
 * request. Create reads the ids from the XML node, ParamsToBind narrows them to the parameters
 * worth keeping, and the constructor makes a pair of maps with equal keys for plain values and
 * another for data blocks. Parameter changes are then copied into the current maps, except while a
 * switch runs. A switch sends the other set to the parameters and swaps the maps; switching and
 * duplicating can each be recorded as an undo step.
 */
#include "Actions/ABComparison.h"

#include "Actions/UndoRecordingPause.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IUndoSystem.h"

#include <algorithm>
#include <cstring>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SignatureOf;

namespace {

// The switching flag and its signal pair, cleared however the switch ends.
class SwitchingScope
{
public:
    SwitchingScope(bool& flag, boost::signals2::signal<void(int)>& signal) : mFlag(flag), mSignal(signal)
    {
        // The signal comes before the flag: if a listener throws here, the destructor won't run,
        // and a flag already set would stay set and stop all recording of changes.
        mSignal(1);
        mFlag = true;
    }
    ~SwitchingScope()
    {
        mFlag = false;
        DeclarativeUI::GuiBorder::Run("StartSwitchingStates", [this] { mSignal(0); });
    }
    SwitchingScope(const SwitchingScope&) = delete;
    SwitchingScope& operator=(const SwitchingScope&) = delete;

private:
    bool& mFlag;
    boost::signals2::signal<void(int)>& mSignal;
};

} // namespace

// Returns the ids in the order the constructor relies on: the parameters to keep first, the view
// parameter last. Each controller made here only answers the two questions and is dropped again.
// If ids 0 to 2 are saved parameters and 1 is the bypass, the list starts 0, 2.
std::vector<std::uint32_t> ABComparison::ParamsToBind(DeclarativeUI::IParameterControllerGenerator& generator,
                                                      std::uint32_t lastVst, std::uint32_t lastInternal,
                                                      std::uint32_t abView)
{
    std::vector<std::uint32_t> ids;
    const auto probe = [&](std::uint32_t id) {
        const auto controller = generator.CreateParameterController(id, nullptr, nullptr);
        if (controller != nullptr && controller->IsSavedParam() && !controller->IsBypassParam())
            ids.push_back(id);
    };
    for (std::uint32_t id = 0; id < kFirstInternalId && id <= lastVst; ++id)
        probe(id);
    for (std::uint32_t id = kFirstInternalId; id >= kFirstInternalId && id <= lastInternal; ++id)
    {
        // When lastInternal is 0xFFFFFFFF the upper bound holds for every id, and the increment
        // after the last one would wrap to 0; the break below ends the loop before that.
        probe(id);
        if (id == 0xFFFFFFFFu)
            break;
    }
    ids.push_back(abView);
    return ids;
}

std::unique_ptr<ABComparison> ABComparison::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, UndoSystemGetter undo)
{
    const auto attributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::uint32_t lastVst = kNoParam, lastInternal = kNoParam, abView = kNoParam;
    bool haveVst = false, haveInternal = false, haveView = false;
    // Stops at the shorter of the two lists. Unknown names are skipped, and of a repeated name the
    // last id counts.
    for (std::size_t i = 0; i < attributes.mParamNames.size() && i < attributes.mParamIds.size(); ++i)
    {
        const std::string& entry = attributes.mParamNames[i];
        const std::uint32_t id = attributes.mParamIds[i];
        if (entry == "LastVSTParam")
            lastVst = id, haveVst = true;
        else if (entry == "LastInternalParam")
            lastInternal = id, haveInternal = true;
        else if (entry == "ABView")
            abView = id, haveView = true;
    }
    if (!haveVst || !haveInternal || !haveView || attributes.mGenerator == nullptr)
        throw CException("[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.",
                         __FILE__, __LINE__);
    return std::make_unique<ABComparison>(
        name, attributes.mGenerator, ParamsToBind(*attributes.mGenerator, lastVst, lastInternal, abView),
        std::move(undo));
}

ABComparison::ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& paramIds, UndoSystemGetter undo)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mUndo(std::move(undo))
{
    RegisterSlot("SwitchStates", SignatureOf<void()>, std::function<void()>([this] {
                     DeclarativeUI::GuiBorder::Run("SwitchStates", [this] { SwitchStates(); });
                 }));
    RegisterSlot("DuplicateState", SignatureOf<void()>, std::function<void()>([this] {
                     DeclarativeUI::GuiBorder::Run("DuplicateState", [this] { DuplicateCurrentState(); });
                 }));
    RegisterSignal("StartSwitchingStates", SignatureOf<void(int)>, &mStartSwitchingSignal);
    // Leaves out the last entry, the view parameter, which is no part of a state. Writing i + 1 on
    // the left also copes with an empty list, where size() - 1 would wrap to a huge number.
    for (std::size_t i = 0; i + 1 < paramIds.size(); ++i)
    {
        const std::uint32_t id = paramIds[i];
        const DeclarativeUI::IParameterController& controller = *GetParameterController(static_cast<int>(id));
        if (controller.IsDataParameter())
        {
            mCurrentData.try_emplace(id);
            mOtherData.try_emplace(id);
        }
        else
        {
            mCurrentValues.try_emplace(id, 0.0f);
            mOtherValues.try_emplace(id, controller.GetDefaultValue());
        }
    }
    if (!paramIds.empty())
        mAbViewParamId = paramIds.back();
}

// At most the capacity of a state: a longer value is cut there.
void ABComparison::ReadData(std::uint32_t id, Block& block)
{
    const auto view = GetParameterController(static_cast<int>(id))->GetDataValue();
    // Switch passes on this length with the bytes, so what remains of a longer earlier value
    // behind it is not used.
    block.length = std::min(view.mSize, kDataCapacity);
    if (block.length > 0 && view.mData != nullptr)
        std::memcpy(block.bytes.data(), view.mData, block.length);
}

void ABComparison::OnParamValueChanged(std::uint32_t paramId)
{
    // A change written to the current map during a switch would be swapped into the other state.
    // With 0.2 current and 0.8 in the other, recording the 0.8 just sent would leave 0.8 in both
    // and lose the 0.2.
    if (mIsSwitching)
        return;
    DeclarativeUI::GuiBorder::Run("abcomparison", [&] {
        if (const auto found = mCurrentValues.find(paramId); found != mCurrentValues.end())
            found->second = GetParameterController(static_cast<int>(paramId))->GetValue();
        else if (const auto data = mCurrentData.find(paramId); data != mCurrentData.end())
            ReadData(paramId, data->second);
    });
}

void ABComparison::onAllGUILoaded()
{
    // The call overwrites values found by key and inserts nothing, so the map can be walked
    // meanwhile.
    for (const auto& [id, value] : mCurrentValues)
        OnParamValueChanged(id);
    for (const auto& [id, block] : mCurrentData)
        OnParamValueChanged(id);
    // Both states start as the sound heard; opening the editor is nothing the user could undo.
    mOtherValues = mCurrentValues;
    mOtherData = mCurrentData;
}

void ABComparison::SwitchStates()
{
    IUndoSystem* undo = UndoSystem();
    const bool record = undo != nullptr && undo->IsEnabled() && !undo->IsBusy();
    if (record)
    {
        // Serves both directions, since switching twice restores the start. SwitchStates leaves
        // the view parameter alone, so the step turns it over itself: 0 becomes 1 and 1 becomes 0.
        // The lambda holds this as a plain pointer and can run only while the object lives.
        const auto flip = [this] {
            SwitchStates();
            SetParamValueById(static_cast<int>(mAbViewParamId), false,
                              1.0f - GetParameterController(static_cast<int>(mAbViewParamId))->GetValue());
            return true;
        };
        // A switch is a step of its own, however soon after the last edit it comes.
        undo->SetPendingName("Switch A / B");
        undo->AddLambdaChange(flip, flip, "Switch A / B");
    }
    // Begins after the step was added and lasts until Switch returns, so the step is the record of
    // the whole switch.
    const Actions::UndoRecordingPause pause(record ? undo : nullptr);
    Switch();
}

void ABComparison::Switch()
{
    const SwitchingScope switching(mIsSwitching, mStartSwitchingSignal);
    // Only values that differ are sent. Both maps have the same keys, so the lookup by [] adds no
    // entry.
    for (const auto& [id, value] : mOtherValues)
        if (value != mCurrentValues[id])
            SetParamValueById(static_cast<int>(id), false, value);
    std::swap(mCurrentValues, mOtherValues);
    for (auto& [id, other] : mOtherData)
    {
        // Points into the map's own bytes, so the swap has to wait until the blocks have been
        // sent.
        const DataBlock data{other.bytes.data(), other.length};
        SetParamDataById(static_cast<int>(id), &data, false);
    }
    std::swap(mCurrentData, mOtherData);
}

void ABComparison::DuplicateCurrentState()
{
    IUndoSystem* undo = UndoSystem();
    if (undo != nullptr && !undo->IsBusy())
    {
        // Copied before the overwrite below, so the step can put the old state back. With 0.7
        // current and 0.3 in the other, both hold 0.7 afterwards and the second lambda restores
        // the 0.3.
        auto values = mOtherValues;
        auto data = mOtherData;
        undo->SetPendingName("Duplicate A / B");
        undo->AddLambdaChange(
            [this] {
                DuplicateCurrentState();
                return true;
            },
            [this, values, data] {
                mOtherValues = values;
                mOtherData = data;
                return true;
            },
            "Duplicate A / B");
    }
    mOtherValues = mCurrentValues;
    mOtherData = mCurrentData;
}

} // namespace Norvane::JuceNorvaneLib
