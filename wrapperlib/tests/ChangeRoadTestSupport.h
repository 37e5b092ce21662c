#pragma once

// A road of parameter changes on its own: the routes it reaches besides the parameters, each call
// written down in order, and the core its undo steps set their parameters back through.

#include "HostValues/EditHistory.h"
#include "HostValues/IChangePoster.h"
#include "HostValues/IControllerCore.h"
#include "HostValues/IEditedSound.h"
#include "HostValues/IEngineFeed.h"
#include "HostValues/IHostEdits.h"
#include "HostValues/IMacroRouting.h"
#include "HostValues/IProgramChanges.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamValue.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ChangeRoadTestSupport {

using namespace Norvane::WrapperLib;

// What the road reaches besides the parameters, each call written down in order: the host, the
// macros, the engine, the preset, the MIDI input and the message queue.
class RecordedRoutes final : public IHostEdits,
                             public IMacroRouting,
                             public IEngineFeed,
                             public IEditedSound,
                             public IProgramChanges,
                             public IChangePoster
{
public:
    void BeginHostGesture(ParamId id) override { mCalls.push_back("begin " + std::to_string(id)); }
    bool PerformHostEdit(ParamId id, float) override
    {
        mCalls.push_back("perform " + std::to_string(id));
        return true;
    }
    void EndHostGesture(ParamId id) override { mCalls.push_back("end " + std::to_string(id)); }

    bool IsMacroDriven(ParamId id) const override { return mDriven.contains(id); }
    bool IsMacroSource(ParamId id) const override { return mSources.contains(id); }
    std::optional<ParamId> FirstDestinationOf(ParamId source, std::uint64_t) const override
    {
        const auto found = mSources.find(source);
        return found == mSources.end() ? std::nullopt : std::optional<ParamId>(found->second);
    }
    ParamId HostEditParamId(const ParameterDescriptor&, ParamId id) const override
    {
        const auto found = mRecordedUnder.find(id);
        return found == mRecordedUnder.end() ? id : found->second;
    }
    bool IsReloadingMappings() const override { return false; }
    bool IsManagerLoadingMappings() const override { return false; }
    void HandChangeToMacros(std::uint32_t, ParamId id, const ParamValue&, const ParameterDescriptor&) override
    {
        mCalls.push_back("macros " + std::to_string(id));
    }

    void PushParamToProcessor(ParamId id, const ParamValue&) override
    {
        mCalls.push_back("engine " + std::to_string(id));
    }
    void HoldWholeUnitValue(ParamId, float) override {}

    bool HasPresets() const override { return true; }
    bool IsPresetBeingApplied() const override { return false; }
    bool IsApplyingState() const override { return mApplyingState; }
    void MarkPresetModified(ParamId id, std::uint32_t) override
    {
        mCalls.push_back("modified " + std::to_string(id));
    }

    bool HandleProgramChange(ParamId, float) override { return false; }

    bool PostChange(std::uint32_t, ParamId id, ParamValue&& value, bool) override
    {
        mPosted.emplace_back(id, value.GetFloat());
        return true;
    }

    std::vector<std::string> mCalls;
    std::set<ParamId> mDriven;
    // A macro source and its first destination.
    std::map<ParamId, ParamId> mSources;
    // A parameter whose edits the host records under another.
    std::map<ParamId, ParamId> mRecordedUnder;
    bool mApplyingState = false;
    std::vector<std::pair<ParamId, float>> mPosted;
};

// The undo steps set their parameter back through the road, as the controller's core does.
class RoadCore final : public IControllerCore
{
public:
    RoadCore(ParameterModel& params, ParamChangePath*& road) : mParams(params), mRoad(road) {}
    void BeginEdit(std::int32_t origin, ParamId id) override { mRoad->BeginEdit(origin, id); }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        ParamValue copy(value);
        mRoad->SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
    }
    void EndEdit(std::int32_t origin, ParamId id) override { mRoad->EndEdit(origin, id); }
    BaseParameter& GetParamInterface(ParamId id) override { return mParams.GetParamInterface(id); }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return mParams.GetParamDescriptorById(id);
    }
    Norvane::JuceNorvaneLib::IPresetManager* GetPresetManager() override { return nullptr; }
    InstrumentId GetSlotInstrument(std::uint32_t slot, bool prepared) const override
    {
        return mParams.GetSlotInstrument(slot, prepared);
    }
    bool IsAsyncLoadOnCallingThread() const override { return false; }
    void TryOpenMidiPort(const std::string&) override {}
    void SendNKSKeyColors(std::int32_t) override {}

private:
    ParameterModel& mParams;
    ParamChangePath*& mRoad;
};

// A parameter model of one instrument with the road of changes and the history over it, reaching
// recorded routes, wired as the controller wires its own.
struct RoadOverModel
{
    explicit RoadOverModel(InstrumentId instrument) : mModel(mHostParameters, instrument) {}

    // Once the model's slots are made: the road and the history reach the routes, and the instance
    // counts as initialised.
    void Connect()
    {
        mLife.mInitialized = true;
        mHistory.Connect(mRoutes, mRoutes);
        mRoad.Connect({mRoutes, mRoutes, mRoutes, mRoutes, mRoutes, mRoutes});
        mRoadOfCore = &mRoad;
    }

    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel;
    InstanceLife mLife;
    RecordedRoutes mRoutes;
    ParamChangePath* mRoadOfCore = nullptr;
    RoadCore mCore{mModel, mRoadOfCore};
    EditHistory mHistory{{mModel, mLife, mCore}};
    ParamChangePath mRoad{mModel, mHistory, mLife};
};

} // namespace ChangeRoadTestSupport
