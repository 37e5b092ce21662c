#pragma once

#include "Params/ParamIds.h"
#include "Units/ParameterGroups.h"

#include <optional>
#include <vector>

namespace Steinberg::Vst {
class Parameter;
}

namespace Norvane::WrapperLib::UnitsAndProgramLists {
class IUnitTables;
}

namespace Norvane::WrapperLib {

// What the host's unit tree reaches of the instrument: the format's own tables it fills, and slot
// 0's host side it is built from. The plug-in object answers it.
//
// Threads: message thread only (initialize).
class IUnitTreeSite
{
public:
    virtual UnitsAndProgramLists::IUnitTables& Tables() = 0;
    // Slot 0's program-change parameter of MIDI channel 1, the other channels' following it; none
    // when the instrument has no program-change parameters.
    virtual std::optional<ParamId> FirstProgramChangeId() const = 0;
    // The groups of slot 0's host parameters; none while slot 0 has no descriptions.
    virtual std::vector<ParameterGroup> ParameterGroups() const = 0;
    // Slot 0's host parameter of that id, null when there is none.
    virtual Steinberg::Vst::Parameter* FindHostParameter(ParamId id) = 0;

protected:
    ~IUnitTreeSite() = default;
};

} // namespace Norvane::WrapperLib
