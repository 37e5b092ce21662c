// The reserved parameters of slot 0 as commands: learn mode, the MIDI input channels, the MIDI
// controller, accessibility, the takeover mode, the editor's size and renderer, the part slots'
// threads, the latency notice, and the preview mode they mirror. Message thread only: changes made
// elsewhere reach here posted.

#include "VST3/BaseController.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/HardwareControllerChoice.h"

#include "Preset/PresetManager.h"
#include "Standalone/StandaloneHost.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "VST3/JucedUIBuilder.h"
#include "Widgets/NTopLevelComponent.h"


#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>

namespace Norvane::WrapperLib {

namespace {

constexpr std::int32_t kInternalLearnTarget = 3;
constexpr std::int32_t kInternalPreviewMode = 10;
constexpr std::int32_t kInternalTakeOverMode = 13;
constexpr std::int32_t kInternalGlobalInputMidiChannel = 24;
constexpr std::int32_t kStateLatencyUpdated = 49;

bool IsPresetSaveDialogShowing(const JucedUIBuilder* builder)
{
    // The save dialog saves the sound it was opened on under the name typed: a preset browsed or
    // loaded from a hardware controller meanwhile would be saved in its place, the edits lost. The
    // toolbar's own previous and next wait too. A dialog inside a popup container shows with it.
    if (builder == nullptr)
        return false;
    const auto* dialog = dynamic_cast<const JuceNorvaneLib::Browser::Views::PresetSavePopup*>(
        builder->FindComponent(JuceNorvaneLib::Browser::Views::BrowserToolbarPreset::kSavePopupName));
    if (dialog == nullptr)
        return false;
    const auto* container = dialog->findParentComponentOfClass<JuceNorvaneLib::Widgets::NTopLevelComponent>();
    return dialog->isVisible() || (container != nullptr && container->isVisible());
}

} // namespace

std::int32_t BaseController::ItemIndexOf(ParamId id, float value) const
{
    const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    const auto n = static_cast<std::int32_t>(parameter ? parameter->GetValueCount() : 0);
    if (n < 1)
        return 0;
    return std::clamp(static_cast<std::int32_t>(value * static_cast<float>(n)), 0, n - 1);
}

bool BaseController::IsCommandOriginIgnored(std::int32_t origin) const
{
    return origin > 11 || (origin != kOriginHost && origin != kOriginMidiController && origin != kOriginMacroRecorded)
           || IsPresetSaveDialogShowing(GetGuiBuilder());
}

void BaseController::HandleInternalParamChange(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A ghost value is shown, never acted on.
    if (origin == kOriginMidiTakeover)
        return;
    const ReservedIdTables& tables = mParams.Live().mReserved[0];
    const auto is = [id](ParamId reserved) { return reserved != kNoParamId && id == reserved; };

    const bool learnMode = is(tables.mInternal[ReservedInternal::MidiAssign]);
    if (learnMode)
        mMidi->TakeLearnSwitch(value);
    if (learnMode || is(tables.mInternal[kInternalLearnTarget]))
        // The audio thread learns too, for hosts that hand controllers to the processor alone.
        mMidi->FollowLearnOnAudioThread();
    if (!learnMode && mMidi->IsMidiLearnActive() && !is(tables.mInternal[ReservedInternal::MidiController]))
        // While learning, the controls only pick the parameter to learn.
        return;

    if (is(tables.mInternal[ReservedInternal::MidiChannel]))
    {
        const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        const std::int32_t index = parameter ? ItemIndexOf(id, parameter->GetValue().GetFloat()) : 0;
        if (index == mMidiInputChannel)
            return;
        mMidiInputChannel = index;
        RestartHostComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
        return;
    }
    if (is(tables.mInternal[kInternalGlobalInputMidiChannel]))
        mStandalone->SendGlobalInputMidiChannel(static_cast<std::uint8_t>(ItemIndexOf(id, value.GetFloat())));
    else if (is(tables.mInternal[ReservedInternal::MidiController]))
    {
        mMidi->SetControllerSwitch(value.IsFloat() && value.GetFloat() >= 0.5f);
        // The controller chosen names itself to the browser and in the state as it becomes the
        // output's current one (OnCurrentControllerChanged): every item is a model of the file.
        mControllerChoice->OpenSelectedMidiController(id, value, origin);
        mHardware->CopyControllerFlagsToBrowser();
    }
    else if (is(tables.mInternal[ReservedInternal::EnableAccessibility]))
    {
        // Its own writes mirror the switch file; they must not write it back.
        if (origin == kOriginInternal)
            return;
        WriteAccessibilityState(value.GetFloat() > 0.5f);
    }
    else if (is(tables.mInternal[kInternalTakeOverMode]))
        mMidi->TakeGlobalTakeoverMode(ItemIndexOf(id, value.GetFloat()));

    if (HandleEditorCommand(id, value, origin) == EditorCommandFlow::Stop)
        return;
    if (mHardware->HandleHardwareBrowsingCommand(id, value, origin))
        return;
    if (mHardware->HandleFilterAndPartCommand(id, value, origin))
        return;

    // Tail: what every command path ends in.
    if (UpdateMpeSettings(id))
    {
        RestartHostComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
        return;
    }
    if (is(tables.mState[ReservedState::MultiCore]))
    {
        mMultiCore.Take(&value);
        return;
    }
    if (is(tables.mState[kStateLatencyUpdated]))
    {
        const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
        const bool on = parameter != nullptr && parameter->GetValue().GetFloat() > 0.5f;
        if (!mLatencyUpdated && on)
            RestartHostComponent(Steinberg::Vst::kLatencyChanged);
        mLatencyUpdated = on;
        return;
    }
    // "UrlAudioStreamerPlay" and "StartPage" have nothing to drive here: the instrument streams no
    // audio from an address and its browser has no start page (its description declares neither,
    // nor "LatencyUpdated"). "MidiEvent", the editor's MIDI activity, only lights the editor; it
    // lights no key either.
    UpdateKeyboardLights(static_cast<std::int32_t>(id));
}

void BaseController::SetPreviewMode(bool on)
{
    mPreviewMode.store(on);
    PreviewModeChanged();
}

void BaseController::PreviewModeChanged()
{
    const bool on = mPreviewMode.load();
    const auto notify = [this, on] {
        if (mPresetManager != nullptr)
        {
            const std::vector<JuceNorvaneLib::IPresetManager::IListener*> listeners(
                mPresetManager->mListeners.begin(), mPresetManager->mListeners.end());
            for (JuceNorvaneLib::IPresetManager::IListener* listener : listeners)
                if (mPresetManager->mListeners.contains(listener))
                    listener->OnPresetManagerChanged();
        }
        // An auditioned preset is not the sound the parts' views are bound to: they are taken down.
        if (on)
            for (const std::uint32_t part : {1u, 2u})
                if (IsSlotViewOpen(part) || GetSlotGuiBuilder(part) != nullptr)
                    CloseSlotView(part, true);
    };
    if (IsMessageThread())
        notify();
    else
    {
        const std::weak_ptr<const void> alive = mAliveToken;
        juce::MessageManager::callAsync([alive, notify] {
            if (alive.lock())
                notify();
        });
    }
    if (const std::optional<ParamId> mode = mParams.GetReservedInternalParamId(kInternalPreviewMode, 0))
    {
        ParamValue mirrored(on ? 1.0f : 0.0f);
        mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *mode, mirrored);
    }
}

} // namespace Norvane::WrapperLib
