#pragma once

#include "MidiOut/OutputMidiManager.h"
#include "Params/ParamListener.h"

namespace Norvane::WrapperLib {

// The MIDI output manager's ear on the controller's listener tables: the changes of the
// parameters its controller has actions for reach it through the one parameter-change path.
// Message thread. Goes before the manager, so no change reaches a destroyed manager.
class OutputMidiParamListener final : public IParamListener
{
public:
    explicit OutputMidiParamListener(OutputMidiManager& manager)
        : mManager(manager)
    {
    }

    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;

private:
    OutputMidiManager& mManager;
};

} // namespace Norvane::WrapperLib
