/*
 * Routes what the hardware's adaptor asks for to the part that carries it out. Encoder steps and
 * filter browsing go to the hardware commands, the like to the preset hosting, display text to the
 * output MIDI and the waiting page to the editor's builder. Values pass through unchanged, so
 * ranges and signs are for the receiving part to judge. Nothing is stored here but the reference
 * to the owner, which must outlive this object.
 */
#pragma once

#include "EditorViews/MainEditor.h"
#include "Hardware/HardwareCommands.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "PresetHosting/PresetHosting.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseController.h"
#include "VST3/IOutputHWCommands.h"
#include "EditorHost/JucedUIBuilder.h"
#include "HostLink/HostLink.h"

namespace Norvane::WrapperLib {

// What the hardware's host adaptor asks of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::OutputHWCommands final : IOutputHWCommands
{
    explicit OutputHWCommands(BaseController& owner) : mOwner(owner) {}

    // May be null: the opening load tests this same pointer before it counts on a preset manager.
    JuceNorvaneLib::IPresetManager* GetPresetManagerObject() const override { return mOwner.mPresetHosting->Manager(); }
    OutputMidiManager* GetOutputMidiManager() const override { return mOwner.OutputMidi().GetOutputMidiManager(); }

    // Whole steps and the fraction travel together, so the receiver gets both parts of one encoder
    // movement in a single call.
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) override
    {
        mOwner.Hardware().StepParamByEncoder(id, wholeSteps, fraction);
    }
    void StepHardwareSelectorParam(std::int32_t steps) override { mOwner.Hardware().StepHardwareSelectorParam(steps); }
    void StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition) override
    {
        mOwner.Hardware().StepPartTransposition(part, steps, transposition);
    }
    void StepPartDiscreteParam(std::int32_t part, std::int32_t steps) override
    {
        mOwner.Hardware().StepPartDiscreteParam(part, steps);
    }

    // Unlike the filter calls below, this goes to the preset hosting and not to the hardware
    // commands.
    void ToggleLikeFromHardware() override { mOwner.PresetHost().ToggleLikeFromHardware(); }
    void BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag) override
    {
        mOwner.Hardware().BrowseFiltersFromHardware(steps, fraction, flag);
    }
    void ValidateFilterFromHardware(bool pressed) override { mOwner.Hardware().ValidateFilterFromHardware(pressed); }
    void MakeWaitingBrowserPage() override
    {
        // No builder means no interface to put the page in, so the call then does nothing.
        if (JucedUIBuilder* builder = mOwner.mMainEditor->GetBuilder())
            builder->MakeWaitingBrowserPage();
    }

    void AnnounceForAccessibility(const std::string& text) const override { mOwner.mHardware->AnnounceForAccessibility(text); }
    void SetHardwareDisplayText(const std::string& text) override { mOwner.OutputMidi().SetHardwareDisplayText(text); }
    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
