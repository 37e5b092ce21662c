#pragma once

#include "OutputMidi/PortLockReport.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class IHardwareFilterParams;
class IHardwarePresets;
class IParamChanges;
class IParamReads;
class IPresetController;

// The timers a held hardware button is measured by: the validate buttons' like, the part button's page.
enum class HardwareTimer
{
    LikeLongPress,
    PartButtonLongPress,
};

// What the hardware controller's commands reach of the instrument: its parameters read and the road
// of their changes, the presets' browser and current preset with the filter browsing's parameters,
// the encoders' decoding, the macro pages the part button walks, the undo steps, the NKS
// host's keyboard, the MIDI mapping's learning, the port's lock report (IPortLockReportSite) and the
// timers of the held buttons. The port and the hardware manager they drive are handed to the
// commands (HardwareCommands::SetOutputs), never asked for here. The plug-in object answers it for
// the commands it holds.
//
// Threads: the message thread.
class IHardwareSite : public IPortLockReportSite
{
public:
    virtual const IParamReads& Params() const = 0;
    virtual IParamChanges& Changes() = 0;

    // The presets' browser and current preset, kept by the preset manager: null before initialize
    // and after terminate.
    virtual IHardwarePresets* GetHardwarePresets() const = 0;
    // The filter browsing's parameters, kept by the preset manager: null with it.
    virtual IHardwareFilterParams* GetHardwareFilterParams() const = 0;
    // What the browser's browse tree announces through; outlives the commands.
    virtual const IPresetController& GetAnnouncer() const = 0;

    // Origins the browsing commands ignore (the editor's preset save dialog showing among them).
    virtual bool IsCommandOriginIgnored(std::int32_t origin) const = 0;
    // The item of a value among the parameter's items: 0 for a list of none.
    virtual std::int32_t ItemIndexOf(ParamId id, float value) const = 0;
    // A relative encoder's value as whole steps (the encoder is set back to its rest).
    virtual std::int32_t GetRelativeEncoderStep(ParamId id, float value) = 0;
    // A parameter stepped by whole encoder steps and a fraction of one.
    virtual void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) = 0;

    // The like toggle of the browsed preset; false when there is no preset manager to like in (the
    // like timer then keeps running). Throws while the manager has no browser yet.
    virtual bool ToggleLikeFromHardware() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The macro page in force (0 main, 1 part 1, 2 part 2), and the move to another.
    virtual std::uint32_t GetMacroPage() const = 0;
    virtual void SelectMacroPageFromHardware(std::uint32_t current, std::uint32_t next) = 0;
    // A key of the on-screen keyboard held (down) or released, told to an NKS host.
    virtual void SendNksKeyState(std::uint8_t key, bool down) = 0;
    // While the MIDI mapping learns, the controller's buttons only pick what to learn.
    virtual bool IsMidiLearnActive() const = 0;

    // Nothing while the message listener is gone.
    virtual void StartTimer(HardwareTimer timer) = 0;
    virtual void StopTimer(HardwareTimer timer) = 0;

protected:
    ~IHardwareSite() = default;
};

} // namespace Norvane::WrapperLib
