/*
 * Lets the MIDI output manager call the plug-in object through a small interface, each call going
 * to the owner's method of the same name. It keeps nothing but a reference to that owner and adds
 * no lock and no thread hop, so a call runs on the thread it arrives on and the owner has to
 * outlive this object.
 */
#pragma once

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/IOutputMidiHost.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the MIDI output manager reaches of the plug-in object, answered by its output side
// (BaseControllerOutputMidi.cpp). Message thread.
struct BaseController::OutputMidiHost final : IOutputMidiHost
{
    explicit OutputMidiHost(BaseController& owner) : mOwner(owner) {}

    void OnOutputPortState(int state) override { mOwner.OnOutputPortState(state); }
    void OnCurrentControllerChanged(const ControllerDefinition& definition) override
    {
        mOwner.OnCurrentControllerChanged(definition);
    }
    void OnControllerClosing() override { mOwner.OnControllerClosing(); }
    void OnControllerReplaced() override { mOwner.OnControllerReplaced(); }
    bool IsHostAutomating() const override { return mOwner.IsHostAutomating(); }
    // An empty answer passes through as it is, so a missing value stays distinct from 0.
    std::optional<ParamValue> GetParamValue(std::uint32_t paramId) const override
    {
        return mOwner.GetParamValue(paramId);
    }
    void ListenToParam(std::uint32_t paramId) override { mOwner.ListenToParam(paramId); }
    void DisplayMissingFilePopup() override { mOwner.DisplayMissingFilePopup(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
