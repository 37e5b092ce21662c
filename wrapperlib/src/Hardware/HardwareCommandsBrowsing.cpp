// The hardware controller's browsing, part and held-key commands, arriving as reserved parameters
// of slot 0. Message thread only: changes made elsewhere reach here posted.

#include "Hardware/HardwareCommands.h"

#include "HostValues/IParamChanges.h"
#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/IControllerPortCommands.h"
#include "MidiOut/IHardwareSurface.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IHardwarePresets.h"
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;

namespace Command = ReservedVst;

constexpr ParamId kKeyCount = 128;

// The relative encoder's rest position, 64/127.
constexpr float kEncoderRest = 64.0f / 127.0f;

Browser* ReadyBrowser(const IHardwarePresets* presets)
{
    if (presets == nullptr || presets->GetPresetBrowser() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return dynamic_cast<Browser*>(presets->GetPresetBrowser());
}

} // namespace

bool HardwareCommands::HandleHardwareBrowsingCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    const ReservedIdTables& tables = mSite.Params().GetReservedTables(0, false);
    const auto vst = [&tables](std::int32_t index) { return tables.mVst[static_cast<std::size_t>(index)]; };
    const auto state = [&tables](std::int32_t index) { return tables.mState[static_cast<std::size_t>(index)]; };
    // Read once a command needs it: a data parameter (a screen's text, the controller's name) is
    // none of these commands.
    std::optional<float> read;
    const auto v = [&] { return read ? *read : *(read = value.GetFloat()); };

    // Held keys of the on-screen keyboard go to an NKS host.
    if (const ParamId first = state(ReservedState::KeyboardNote1); first != kNoParamId && id >= first &&
                                                                  id < first + kKeyCount)
    {
        mSite.SendNksKeyState(static_cast<std::uint8_t>(id - first), v() > 0.0f);
        return true;
    }

    // Controllers whose browse and validate controls are fixed: the shift button picks presets or
    // filters.
    ParamId command = id;
    if (mOutputs.mPort != nullptr && !mOutputs.mControllerName.empty() && id != kNoParamId &&
        (id == vst(Command::BrowsePreset) || id == vst(Command::BrowseFilter) || id == vst(Command::ValidatePreset) ||
         id == vst(Command::ValidateFilter)))
    {
        const auto flags = mOutputs.mPort->FindController(mOutputs.mControllerName).mFlags;
        if ((flags & ControllerFlags::FixBrowsingParams) != 0)
        {
            ReadyBrowser(mSite.GetHardwarePresets());
            const bool browse = id == vst(Command::BrowsePreset) || id == vst(Command::BrowseFilter);
            if (IsHardwareShiftHeld())
                command = vst(browse ? Command::BrowseFilter : Command::ValidateFilter);
            else
                command = vst(browse ? Command::BrowsePreset : Command::ValidatePreset);
        }
    }
    if (command == kNoParamId)
        return false;

    const bool gated = mSite.IsCommandOriginIgnored(origin);
    const bool fromMidi = origin == kOriginMidiController;

    if (command == vst(Command::SelectPresetTimeout))
    {
        if (gated)
            return true;
        Browser* browser = ReadyBrowser(mSite.GetHardwarePresets());
        if (v() == kEncoderRest || v() == 0.0f || browser == nullptr)
            return false;
        const long r = std::min(std::lround(v() * 127.0f), 65L);
        const int step = r < 64 ? -1 : (r == 64 ? 0 : 1);
        if (step != 0)
            browser->GetPresetAtOffset(step, 0.0f);
        ParamValue rest(kEncoderRest);
        mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, rest);
        return false;
    }
    if (command == vst(Command::BrowsePreset))
    {
        if (gated)
            return true;
        if (const std::int32_t step = mSite.GetRelativeEncoderStep(id, v()); step != 0)
            if (IHardwareSurface* hardware = mOutputs.mSurface)
                hardware->OnBrowseEncoder(step, v());
        return false;
    }
    if (command == vst(Command::ValidatePreset))
    {
        if (gated)
            return true;
        if (mOutputs.mSurface != nullptr)
            mOutputs.mSurface->OnValidateButton(v() >= 0.5f);
        return false;
    }
    if (command == vst(Command::BrowseFilter))
    {
        if (gated)
            return true;
        if (const std::int32_t step = mSite.GetRelativeEncoderStep(id, v()); step != 0)
            BrowseFiltersFromHardware(step, 0.0f, true);
        return false;
    }
    if (command == vst(Command::ValidateFilter))
    {
        if (gated)
            return true;
        ValidateFilterFromHardware(v() >= 0.5f);
        return false;
    }
    // The buttons load the neighbouring preset on every controller. A controller that chooses its
    // filtering mode would step the filter categories with them in the browser's browsing mode
    // (StartBrowsing), which nothing starts here: the browse encoder walks the filter tree without
    // it. A press that sends the value of the last one is heard as well, so nothing sets the button
    // back under Shift.
    if (command == vst(Command::PreviousPreset) || command == vst(Command::NextPreset))
    {
        if (gated)
            return true;
        Browser* browser = ReadyBrowser(mSite.GetHardwarePresets());
        if (v() == 0.0f)
            return true;
        if (browser != nullptr)
            browser->StepAndLoadPreset(command == vst(Command::NextPreset) ? 1 : -1);
        if (mOutputs.mSurface != nullptr)
            mOutputs.mSurface->ShowBrowsedPreset();
        return false;
    }
    if (command == vst(Command::HwControllerShift))
    {
        if (gated)
            return true;
        Browser* browser = ReadyBrowser(mSite.GetHardwarePresets());
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Warning, "[MidiController] SHIFT ", v());
        if (browser != nullptr)
            browser->GetHardwareButtons().mShift = v() != 0.0f;
        // Released: the screen shows again what changed while it was held. The browser keeps no
        // list of its own open for the shift (the controller's screens close theirs with their
        // own buttons), so there is none to close here.
        if (v() == 0.0f && mOutputs.mSurface != nullptr)
            mOutputs.mSurface->OnShiftReleased();
        return false;
    }
    if (command == vst(Command::ClearFilters))
    {
        if (!fromMidi)
            return true;
        Browser* browser = ReadyBrowser(mSite.GetHardwarePresets());
        if (v() >= 0.5f && browser != nullptr)
            browser->ClearFilters(true);
        return false;
    }
    if (command == vst(Command::BrowseBack))
    {
        if (gated)
            return true;
        ReadyBrowser(mSite.GetHardwarePresets());
        if (v() >= 0.5f && mOutputs.mSurface != nullptr)
            mOutputs.mSurface->LeaveFilters();
        return false;
    }

    // The controller asks for the values of everything it has a control for (its screens and
    // LEDs start over).
    if (command == vst(Command::SendValuesToMidiController))
    {
        if (!fromMidi || v() < 0.5f)
            return true;
        ReadyBrowser(mSite.GetHardwarePresets());
        if (mOutputs.mPort != nullptr)
            mOutputs.mPort->SendCurrentValues();
        return false;
    }
    // The undo and redo buttons act on their release; the press only lights them (the hardware
    // manager's LEDs follow every change of the two parameters).
    if (command == vst(Command::HardwareUndoControl) || command == vst(Command::HardwareRedoControl))
    {
        if (!fromMidi || v() > 0.5f)
            return true;
        if (command == vst(Command::HardwareUndoControl))
            mSite.Undo();
        else
            mSite.Redo();
        return false;
    }

    // Octave and transposition buttons act on the parts the hardware has in hand.
    struct PartStep
    {
        ParamId mId;
        std::int32_t mDelta;
        bool mTranspose;
    };
    const PartStep partSteps[] = {
        {vst(Command::OctMinus), -1, false},
        {vst(Command::OctPlus), 1, false},
        {state(ReservedState::TransposePlus), 1, true},
        {state(ReservedState::TransposeMinus), -1, true},
    };
    for (const PartStep& step : partSteps)
    {
        if (step.mId == kNoParamId || command != step.mId)
            continue;
        if (!fromMidi)
            return true;
        if (v() <= 0.0f)
            return false;
        for (std::int32_t part = 1; part <= 2; ++part)
        {
            const bool focused = mPartSelected[static_cast<std::size_t>(part)];
            const IHardwareSurface* hardware = mOutputs.mSurface;
            const bool controlled =
                hardware != nullptr && hardware->IsTonedeckMk3() && hardware->GetBrowsedPart() == part;
            if (focused || controlled)
                StepPartTransposition(part, step.mDelta, step.mTranspose);
        }
        return false;
    }
    return false;
}

} // namespace Norvane::WrapperLib
