#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

class OutputMidiManager;

// What the hardware's host adaptor asks of the plug-in beyond the parts it is handed: the preset and
// MIDI output managers, which come and go with initialize and terminate, the steps of the parts'
// settings, the browsing and like commands of the hardware, the screen reader and the editor's read-out.
// The plug-in object answers it for the adaptor it makes.
//
// Threads: the message thread.
class IOutputHWCommands
{
public:
    // Null before initialize and after terminate.
    virtual JuceNorvaneLib::IPresetManager* GetPresetManagerObject() const = 0;
    virtual OutputMidiManager* GetOutputMidiManager() const = 0;

    // A parameter stepped by whole encoder steps and a fraction of one.
    virtual void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) = 0;
    // The range editor's selected setting, the octave (transposition false) or transposition of
    // part 1 or 2, and its edited setting, each by whole steps.
    virtual void StepHardwareSelectorParam(std::int32_t steps) = 0;
    virtual void StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition) = 0;
    virtual void StepPartDiscreteParam(std::int32_t part, std::int32_t steps) = 0;

    virtual void ToggleLikeFromHardware() = 0;
    virtual void BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag) = 0;
    virtual void ValidateFilterFromHardware(bool pressed) = 0;
    // The editor's browser page made while it waits to be first shown; nothing without an editor.
    virtual void MakeWaitingBrowserPage() = 0;

    virtual void AnnounceForAccessibility(const std::string& text) const = 0;
    // What the editor shows of the hardware screen's read-out.
    virtual void SetHardwareDisplayText(const std::string& text) = 0;
    // Whether the instance runs in the maker's standalone application.
    virtual bool IsStandalone() const = 0;

protected:
    ~IOutputHWCommands() = default;
};

} // namespace Norvane::WrapperLib
