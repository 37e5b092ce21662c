#pragma once

#include "Params/ParamIds.h"

#include <cstddef>
#include <optional>

namespace Steinberg::Vst {
class Parameter;
}

namespace Norvane::WrapperLib::UnitsAndProgramLists {
class IUnitTables;
}

namespace Norvane::WrapperLib {

struct ParameterDescriptor;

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
    // How many host parameters slot 0's descriptions declare; none while slot 0 has no
    // descriptions.
    virtual std::optional<std::size_t> HostParamCount() const = 0;
    // The description of slot 0's parameter of that id; null when it has none.
    virtual const ParameterDescriptor* FindDescriptor(ParamId id) const = 0;
    // Slot 0's host parameter of that id, null when there is none.
    virtual Steinberg::Vst::Parameter* FindHostParameter(ParamId id) = 0;

protected:
    ~IUnitTreeSite() = default;
};

} // namespace Norvane::WrapperLib
