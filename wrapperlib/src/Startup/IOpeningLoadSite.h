#pragma once

#include "Preset/PresetData.h"

#include <pluginterfaces/vst/vsttypes.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the opening load reaches of the instrument: where the opening preset and the starting voice
// are found, the rest of the set-up that comes before the opening sound (the part slots, the MIDI
// output, the accessibility switch), the preset manager that loads it, the edit history kept out
// of it, the host's values set again after it, and the message thread it runs on. The plug-in
// object answers it.
//
// Threads: the folder queries on the host's thread that initializes, or on the message thread
// (a default preset the mono or stereo insert asks for); the thread queries and the calls to the
// message thread on the host's thread that initializes; the rest on the message thread.
class IOpeningLoadSite
{
public:
    // The presets root, where the browser lists the presets (a chosen path may be relative to it).
    virtual std::string GetPresetsRootFolder() const = 0;
    // The preset the user chose to open with (of the bank, when one is named), absolute or relative
    // to presetsRoot; empty when none is chosen.
    virtual std::string FindChosenPresetPath(const std::string& bankName, const std::string& presetsRoot) const = 0;
    // The bundle's resources folder, where the starting voice ships.
    virtual std::string GetResourcesFolder() const = 0;

    // What initialize leaves to the message thread before the opening sound, first: the macro
    // mappings and a restored state.
    virtual void CompleteSetUp() = 0;
    // The part slots, numbered from 1, and the instrument each holds, which switches it active.
    virtual std::uint32_t GetPartSlotCount() const = 0;
    virtual std::int32_t GetSlotInstrument(std::uint32_t slot) const = 0;
    virtual void SetSlotActive(std::uint32_t slot, std::int32_t instrument) = 0;
    // The host kind found at initialize, asked as initialize finishes (the host's thread that
    // initializes); whether the process-data manager is made, and its MIDI output switched (nothing
    // to switch without one).
    virtual std::int32_t GetHostApplication() const = 0;
    virtual bool HasProcessData() const = 0;
    virtual void SetMidiOutputEnabled(bool on) = 0;
    // The instance's accessibility switch (none when the instrument has no such parameter), set as
    // the instance's own internal change; the machine-wide file that keeps it.
    virtual std::optional<bool> GetAccessibilitySwitch() const = 0;
    virtual void SetAccessibilitySwitch(bool on) = 0;
    virtual std::string GetAccessibilityStatePath() const = 0;
    virtual bool HasPresetManager() const = 0;
    // Loaded as the browser loads a preset, listed under listedPath (empty: under none); false
    // when it did not load.
    virtual bool LoadPreset(const JuceNorvaneLib::PresetData& preset, const std::string& listedPath) = 0;
    // The sound now in force is the one an undo goes back to as unedited; nothing without a preset
    // manager.
    virtual void RememberLoadedSound() = 0;
    virtual bool IsRecordingHistory() const = 0;
    virtual void SetRecordingHistory(bool on) = 0;
    // Sets the value as the host sets it.
    virtual void SetHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) = 0;

    virtual bool IsMessageThread() const = 0;
    // Whether the host's own loop serves the message thread (which the host's thread may then be).
    virtual bool IsHostRunLoopAttached() const = 0;
    // Runs work on the message thread while the caller waits.
    virtual void RunOnMessageThreadAndWait(const std::function<void()>& work) = 0;
    // Posts work to the message thread without waiting, in order with the other requests.
    virtual void PostToMessageThread(std::function<void()> work) = 0;

protected:
    ~IOpeningLoadSite() = default;
};

} // namespace Norvane::WrapperLib
