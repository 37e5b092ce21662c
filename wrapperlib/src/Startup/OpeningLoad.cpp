// The opening preset read at initialize and loaded at its end on the message thread.

#include "Startup/OpeningLoad.h"

#include "NorvaneProcessor/HostApplication.h"
#include "Params/DiagnosticLog.h"
#include "Preset/DefaultPresetPath.h"
#include "Preset/PresetArchive.h"
#include "Startup/AccessibilityStateFile.h"

#include "CLog.h"
#include "UserFolder.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

namespace Norvane::WrapperLib {

namespace {

CLog& OpeningLog()
{
    return CSingleton<CLog>::GetInstance();
}

// The preset file at chosen (absolute, or relative to the presets root), read and upgraded; none
// when it cannot be read.
std::optional<JuceNorvaneLib::PresetData> ReadOpeningPresetFile(const std::string& chosen, const std::string& root)
{
    std::string path = chosen;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !root.empty())
        path = root + "/" + path;
    // Never waits on a FIFO or device in place of the file, and never reads a giant one.
    const FileText text = ReadRegularFile(path);
    if (!text.IsRead())
    {
        OpeningLog().Log("init", CLog::Error, "Load preset failed [", text.Reason(path),
                         "] \n[LOG] ## initPresetPath = ", chosen, "\n[LOG] ## path = ", path,
                         "\n[LOG] ## presetDBFolder = ", root);
        return std::nullopt;
    }
    std::istringstream file(text.text, std::ios::binary);
    // Only read: a damaged file stays for the user to replace, and never keeps the instrument from
    // starting.
    JuceNorvaneLib::PresetData preset;
    try
    {
        JuceNorvaneLib::ReadPresetDataArchive(preset, file);
        preset.UpgradeToCurrentVersion();
    }
    catch (const std::exception& e)
    {
        DiagnosticLog::LogReadPresetFailed(e, chosen, path);
        return std::nullopt;
    }
    return preset;
}

} // namespace

OpeningLoad::OpeningLoad(IOpeningLoadSite& site) : mSite(site) {}

bool OpeningLoad::ReadOpeningPreset()
{
    // No bank name: only effect products look for their default sound in the "Stereo" bank, and
    // this product is an instrument.
    return !mHostStateGiven.load() && ReadDefaultPreset({});
}

bool OpeningLoad::ReadDefaultPreset(const std::string& bankName)
{
    const std::string root = mSite.GetPresetsRootFolder();
    const std::string chosen = mSite.FindChosenPresetPath(bankName, root);
    // An instance opening with nothing chosen, or with a chosen file that no longer reads, starts
    // from the factory bank's starting voice, which plays in tune; the named default presets (mono,
    // stereo) have no such stand-in.
    const std::string startingVoice =
        bankName.empty() ? FindStartingVoicePath(mSite.GetResourcesFolder()) : std::string();
    DiagnosticLog::LogStateCall("[InitDefaultPreset] Bank:", bankName, chosen);
    std::optional<JuceNorvaneLib::PresetData> preset;
    bool startingVoiceRead = !chosen.empty() && chosen == startingVoice;
    if (!chosen.empty())
        preset = ReadOpeningPresetFile(chosen, root);
    if (!preset && !startingVoice.empty() && startingVoice != chosen)
    {
        if (!chosen.empty())
            OpeningLog().Log("init", CLog::Warning, "The opening preset ", chosen,
                             " is passed over (left as it is); the instance opens with the starting voice");
        preset = ReadOpeningPresetFile(startingVoice, root);
        startingVoiceRead = true;
    }
    if (!preset)
    {
        if (chosen.empty() && startingVoice.empty())
            OpeningLog().Log("init", CLog::Error, "Load default preset failed - init preset path empty");
        return false;
    }
    mPreset = std::move(*preset);
    mIsStartingVoice = startingVoiceRead;
    mListedPath = startingVoiceRead ? FindInstalledStartingVoicePath(root) : std::string();
    return true;
}

void OpeningLoad::ForgetPreset()
{
    mPreset = JuceNorvaneLib::PresetData();
    mIsStartingVoice = false;
}

void OpeningLoad::FinishInitialize(bool openingPreset)
{
    mHostApplication = mSite.GetHostApplication();
    if (mSite.IsMessageThread())
    {
        CompleteOnMessageThread(openingPreset);
        return;
    }
    // Run there, what fails is logged: nothing thrown may reach the toolkit's loop, or leave the
    // caller waiting.
    const auto finish = [this, openingPreset] {
        try
        {
            CompleteOnMessageThread(openingPreset);
        }
        catch (const std::exception& e)
        {
            OpeningLog().Log("init", CLog::Error, "The end of initialize failed on the message thread: ", e.what());
        }
        // Even when it failed before the opening load: the host's values are no longer kept.
        std::lock_guard lock(mMutex);
        mWaiting = false;
        mHostValues.clear();
    };
    if (!mSite.IsHostRunLoopAttached())
    {
        mSite.RunOnMessageThreadAndWait(finish);
        return;
    }
    {
        std::lock_guard lock(mMutex);
        if (openingPreset)
        {
            mWaiting = true;
            mHostValues.clear();
        }
        mTail = finish;
    }
    mSite.PostToMessageThread([this] { RunInitializeTail(); });
}

void OpeningLoad::RunInitializeTail()
{
    std::function<void()> tail;
    {
        std::lock_guard lock(mMutex);
        tail = std::exchange(mTail, nullptr);
    }
    if (tail)
        tail();
}

void OpeningLoad::KeepHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value)
{
    std::lock_guard lock(mMutex);
    if (mWaiting)
        mHostValues.emplace_back(id, value);
}

bool OpeningLoad::IsWaiting() const
{
    std::lock_guard lock(mMutex);
    return mWaiting;
}

std::optional<JuceNorvaneLib::PresetData> OpeningLoad::FindQueuedPreset(const std::function<bool()>& wanted) const
{
    std::lock_guard lock(mMutex);
    if (!mWaiting || !wanted())
        return std::nullopt;
    return mPreset;
}

void OpeningLoad::Abandon()
{
    std::lock_guard lock(mMutex);
    mWaiting = false;
    mHostValues.clear();
    mTail = nullptr;
}

void OpeningLoad::CompleteOnMessageThread(bool openingPreset)
{
    CompleteSetUp();
    if (openingPreset)
        ApplyOpeningPreset();
    // Also the sound of an instance that opens with no preset: an undo back to it is no edit.
    mSite.RememberLoadedSound();
}

void OpeningLoad::CompleteSetUp()
{
    mSite.CompleteSetUp();
    for (std::uint32_t slot = 1; slot <= mSite.GetPartSlotCount(); ++slot)
        mSite.SetSlotActive(slot, mSite.GetSlotInstrument(slot));

    // One host kind must get no MIDI from the instrument; the process-data manager needs no flag
    // for any other.
    if (mSite.HasProcessData() && mHostApplication == kHostDigitalPerformer)
        mSite.SetMidiOutputEnabled(false);

    SettleAccessibility();
}

void OpeningLoad::SettleAccessibility()
{
    // The machine's file wins over the instance's value once it holds one, so every instrument of
    // the maker opens with the switch the user last chose.
    if (const std::optional<bool> instanceValue = mSite.GetAccessibilitySwitch())
    {
        const AccessibilityStateFile machineFile(mSite.GetAccessibilityStatePath());
        mSite.SetAccessibilitySwitch(machineFile.Settle(*instanceValue));
    }
}

std::vector<OpeningLoad::HostValue> OpeningLoad::TakeHostValues()
{
    std::lock_guard lock(mMutex);
    mWaiting = false;
    return std::exchange(mHostValues, {});
}

void OpeningLoad::ApplyOpeningPreset()
{
    if (mHostStateGiven.load() || !mSite.HasPresetManager())
    {
        TakeHostValues();
        return;
    }
    // The opening sound is a preset like any the browser loads: what it leaves out (the macros it
    // assigns nothing) keeps the instrument's defaults, where a state would reset it. The history
    // starts at the opening sound: no undo takes an instance back to nothing. The load is kept out
    // of it rather than cleared away after it, which would drop the user's first edits of the next
    // seconds too.
    const bool recording = mSite.IsRecordingHistory();
    mSite.SetRecordingHistory(false);
    // Loaded under the path the browser lists it by, so that its list marks the opening sound.
    bool loaded = mSite.LoadPreset(mPreset, mListedPath);
    if (!loaded && !mIsStartingVoice)
        loaded = LoadStartingVoiceInstead();
    if (!loaded)
        OpeningLog().Log("init", CLog::Warning, "The default preset could not be applied: ", mPreset.mId.mName);
    mSite.SetRecordingHistory(recording);
    for (const HostValue& value : TakeHostValues())
        mSite.SetHostValue(value.first, value.second);
}

// A saved opening preset that reads but does not load is passed over like one that does not read.
bool OpeningLoad::LoadStartingVoiceInstead()
{
    OpeningLog().Log("init", CLog::Warning, "The opening preset could not be applied: ", mPreset.mId.mName,
                     "; the instance opens with the starting voice");
    const std::string root = mSite.GetPresetsRootFolder();
    const std::string voice = FindStartingVoicePath(mSite.GetResourcesFolder());
    if (voice.empty())
        return false;
    const std::optional<JuceNorvaneLib::PresetData> starting = ReadOpeningPresetFile(voice, root);
    return starting && mSite.LoadPreset(*starting, FindInstalledStartingVoicePath(root));
}

} // namespace Norvane::WrapperLib
