#pragma once

#include "ParamModel/VstParam.h"
#include "Params/InstrumentParamDescArray.h"
#include "Units/IUnitTreeSite.h"
#include "VST3/BaseController.h"
#include "Params/ParameterDescriptors.h"
#include "Units/UnitsAndProgramLists.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the host's unit tree reaches of the plug-in object: the format base's own unit and
// program-list tables, and slot 0's host parameters. Message thread only.
struct BaseController::UnitTreeSite final : IUnitTreeSite, UnitsAndProgramLists::IUnitTables
{
    explicit UnitTreeSite(BaseController& owner) : mOwner(owner) {}

    UnitsAndProgramLists::IUnitTables& Tables() override { return *this; }
    std::optional<ParamId> FirstProgramChangeId() const override
    {
        return mOwner.mParams.GetReservedVstParamId(kVstProgramChange0, 0);
    }
    std::optional<std::size_t> HostParamCount() const override
    {
        const ParameterDescriptors* descriptors = FindParameterDescriptors(mOwner.mParams.GetSlotInstrument(0, false));
        return descriptors ? std::optional<std::size_t>(descriptors->GetNbVstParams()) : std::nullopt;
    }
    const ParameterDescriptor* FindDescriptor(ParamId id) const override
    {
        return mOwner.mParams.GetParamDescriptorById(id);
    }
    Steinberg::Vst::Parameter* FindHostParameter(ParamId id) override { return mOwner.mParams.FindHostParameter(id); }

    void AddUnit(Steinberg::Vst::Unit* unit) override { mOwner.addUnit(unit); }
    void AddProgramList(Steinberg::Vst::ProgramList* list) override { mOwner.addProgramList(list); }
    void Clear() override
    {
        mOwner.units.clear();
        mOwner.programLists.clear();
        mOwner.programIndexMap.clear();
    }

private:
    // The reserved parameter of MIDI channel 1's program change.
    static constexpr std::int32_t kVstProgramChange0 = 3;

    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
