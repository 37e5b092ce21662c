#pragma once

// A small real controller for the preset manager: per slot a live and a loading value set over
// real parameter descriptors, the set chosen by the calling thread as the plug-in's controller
// chooses it, and every live write sent on to an "engine" through a single-producer ring the way
// parameter changes reach the audio thread.

#include "NorvaneProcessor/SpscRing.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/AsyncPresetLoader.h"
#include "Preset/IPresetController.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadLane.h"

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PresetTestSupport {

using namespace Norvane::WrapperLib;

inline constexpr InstrumentId kInstrument = 2;

// Value lists of the browsing and hardware parameters the preset manager writes.
inline const SItemList kFiveItems{{"a", "b", "c", "d", "e"}, {0, 1, 2, 3, 4}, true};
inline const SItemList kThreeItems{{"x", "y", "z"}, {0, 1, 2}, true};

// Host-visible "Cutoff", "Resonance", "Drive"; internal "Wave" (data), "Volatile" (not saved in
// presets), "PresetLoading" and "MultiMode" (framework parameters); then the browsing and hardware
// parameters of the framework, saved nowhere.
inline void RegisterTestInstrument()
{
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    RegisterInstrument(kInstrument);
    ParameterDescriptors& descriptors = GetParameterDescriptors(kInstrument);
    const auto add = [&](const std::string& name, ParamId id, ParamValue defaultValue, std::uint64_t flags,
                         const SItemList* items = nullptr) {
        ParameterDescriptor descriptor;
        descriptor.name = name;
        descriptor.display_name = name;
        descriptor.short_display_name = name.substr(0, 3);
        descriptor.mDefaultValue = std::move(defaultValue);
        descriptor.mFlags = flags;
        descriptor.mItemList = items;
        descriptor.mDiscrete = items != nullptr;
        descriptors.AddDescriptor(std::move(descriptor), id);
    };
    add("Cutoff", 0, ParamValue(0.5f), ParamFlags::Default);
    add("Resonance", 1, ParamValue(0.1f), ParamFlags::Default);
    add("Drive", 2, ParamValue(0.0f), ParamFlags::Default);
    ParamValue wave;
    wave.SetData("sine", 4);
    add("Wave", kInternalParamBit | 0, wave, ParamFlags::Default);
    add("Volatile", kInternalParamBit | 1, ParamValue(0.3f), ParamFlags::SavedInState);
    add("PresetLoading", kInternalParamBit | 2, ParamValue(0.0f), 0);
    add("MultiMode", kInternalParamBit | 3, ParamValue(0.0f), 0);
    add("Active Filter Preset", 3, ParamValue(0.0f), 0);
    add("Active Filter Category", 4, ParamValue(0.0f), 0, &kFiveItems);
    add("Hardware TonedeckMk2 Filter Display", kInternalParamBit | 4, ParamValue(0.0f), 0, &kThreeItems);
    add("Hardware TonedeckMk2 Filter Mode", kInternalParamBit | 5, ParamValue(0.0f), 0);
}

inline constexpr ParamId kCutoff = 0;
inline constexpr ParamId kResonance = 1;
inline constexpr ParamId kDrive = 2;
inline constexpr ParamId kWave = kInternalParamBit | 0;
inline constexpr ParamId kVolatile = kInternalParamBit | 1;
inline constexpr ParamId kPresetLoading = kInternalParamBit | 2;
inline constexpr ParamId kMultiMode = kInternalParamBit | 3;
inline constexpr ParamId kBrowseState = 3;
inline constexpr ParamId kBrowsePosition = 4;
inline constexpr ParamId kFilterDisplay = kInternalParamBit | 4;
inline constexpr ParamId kFilterMode = kInternalParamBit | 5;

class ValueStoreController : public IPresetController
{
public:
    struct Change
    {
        ParamId id = 0;
        float value = 0.0f;
    };
    using Ring = SpscRing<Change, 4096>;

    ValueStoreController()
    {
        for (Set& set : mLive)
            set.mInstrument = kInstrument;
        mLoading = mLive;
        ResetToDefaults();
    }

    void AttachLoader(const AsyncPresetLoader* loader) { mLoader = loader; }
    // Without a loader: the set chosen by the load lane's answer for the calling thread, the one
    // the loader gives, so that a test of the parts below the loader needs none.
    void ChooseSetsByTheLane() { mSetsByTheLane = true; }

    // ---- test controls ----
    // Blocks SetSlotInstrument of the next load until Release.
    void HoldNextLoad()
    {
        std::lock_guard lock(mGateMutex);
        mHold = true;
        mHeld = false;
    }
    bool IsHeld()
    {
        std::lock_guard lock(mGateMutex);
        return mHeld;
    }
    void Release()
    {
        std::lock_guard lock(mGateMutex);
        mHold = false;
        mGate.notify_all();
    }
    // Live value as the message thread sees it.
    std::optional<ParamValue> LiveValue(ParamId id) const
    {
        std::lock_guard lock(mMutex);
        return Find(mLive, id);
    }
    void SetLive(ParamId id, float value) { SetParamValue(kOriginHost, id, ParamValue(value)); }
    Ring& EngineRing() { return mRing; }
    // The steps of loads as the controller sees them, in order; repeats of a step in a row are
    // kept once, and a step taken on the loader's thread says so.
    void Record(const std::string& step)
    {
        const std::string entry = step + (AsyncPresetLoader::IsLoaderThread() ? " (loader thread)" : "");
        std::lock_guard lock(mStepsMutex);
        if (mSteps.empty() || mSteps.back() != entry)
            mSteps.push_back(entry);
    }
    std::vector<std::string> TakeSteps()
    {
        std::lock_guard lock(mStepsMutex);
        return std::exchange(mSteps, {});
    }
    // Called when the mappings are reloaded, to see what the manager holds then.
    std::function<void(std::uint32_t)> mOnReloadMappings;
    // What the macro-range repair answers: a load finds ranges to repair while it is set.
    bool mRepairsMacros = false;
    std::vector<std::pair<ParamId, float>> mReservedWrites;
    int mSwaps = 0;
    int mDiscards = 0;
    int mBegins = 0;
    int mEnds = 0;
    int mCancels = 0;
    std::atomic<bool> mPreview{false};
    std::atomic<bool> mRestoring{false};
    std::map<std::string, std::string> mSettings[3];
    // A parameter that refuses every value: a fault half-way through a load.
    std::atomic<ParamId> mRefusingParam{kNoParamId};

    // ---- IPresetController ----
    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        std::lock_guard lock(mMutex);
        return Find(UseLoading() ? mLoading : mLive, id);
    }
    bool TryApplyValueToParam(std::int32_t, ParamId id, const ParamValue& value) override
    {
        const bool loading = UseLoading();
        Record("values of slot " + std::to_string((id & ~kInternalParamBit) / kParamIdsPerSlot) +
               (loading ? " into the loading set" : " into the live set"));
        return Write(id, value, loading);
    }
    bool Write(ParamId id, const ParamValue& value, bool loading)
    {
        // Normalised values only: anything else is refused, as the parameters refuse it.
        if (value.IsFloat() && !(value.GetFloat() >= 0.0f && value.GetFloat() <= 1.0f))
            return false;
        if (id == mRefusingParam.load())
            return false;
        std::lock_guard lock(mMutex);
        auto& sets = loading ? mLoading : mLive;
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        if (slot >= 3 || !sets[slot].mValues.count(id))
            return false;
        sets[slot].mValues[id] = value;
        if (!loading && value.IsFloat())
            mRing.Push({id, value.GetFloat()});
        return true;
    }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        {
            std::lock_guard lock(mMutex);
            if (id == kPresetLoading || id == kMultiMode)
                mReservedWrites.emplace_back(id, value.GetFloat());
        }
        // The controller's own writes go to the live set from any thread.
        static_cast<void>(origin);
        Write(id, value, false);
    }
    std::optional<ParamId> FindParamId(std::uint32_t slot, const std::string& name) const override
    {
        const std::optional<ParamId> id = GetParameterDescriptors(kInstrument).FindParamId(name);
        if (!id)
            return std::nullopt;
        return MakeSlotParamId(*id, slot);
    }
    std::optional<ParamId> GetMultiModeParamId(std::uint32_t slot) const override
    {
        return slot == 0 ? std::optional<ParamId>(kMultiMode) : std::nullopt;
    }
    InstrumentId GetSlotInstrument(std::uint32_t slot) const override
    {
        std::lock_guard lock(mMutex);
        return slot < 3 ? (UseLoading() ? mLoading : mLive)[slot].mInstrument : 0;
    }
    void SetSlotInstrument(std::uint32_t slot, InstrumentId instrument) override
    {
        {
            std::unique_lock lock(mGateMutex);
            // Only the worker's load is held: a load of the message thread passes meanwhile.
            if (mHold && Norvane::WrapperLib::AsyncPresetLoader::IsLoaderThread())
            {
                mHeld = true;
                mGate.wait(lock, [this] { return !mHold; });
            }
        }
        Record("instrument of slot " + std::to_string(slot));
        std::lock_guard lock(mMutex);
        if (slot < 3)
            (UseLoading() ? mLoading : mLive)[slot].mInstrument = instrument;
    }
    void SwapSlotSets(std::uint32_t slot) override
    {
        Record("swap of slot " + std::to_string(slot));
        std::lock_guard lock(mMutex);
        std::swap(mLive[slot], mLoading[slot]);
        for (const auto& [id, value] : mLive[slot].mValues)
            if (value.IsFloat())
                mRing.Push({id, value.GetFloat()});
        ++mSwaps;
    }
    void SyncLoadingSetAfterLoad(std::uint32_t slot) override
    {
        Record("sync of slot " + std::to_string(slot));
        std::lock_guard lock(mMutex);
        mLoading[slot] = mLive[slot];
    }
    void SendSlotValuesToEngine(std::uint32_t slot) override
    {
        Record("engine values of slot " + std::to_string(slot));
    }
    void DiscardLoadingSet(std::uint32_t slot) override
    {
        std::lock_guard lock(mMutex);
        mLoading[slot] = mLive[slot];
        ++mDiscards;
    }
    void ReloadMappings(std::uint32_t slot) override
    {
        Record("mappings of slot " + std::to_string(slot));
        if (mOnReloadMappings)
            mOnReloadMappings(slot);
    }
    bool RepairMacroRanges(std::uint32_t page, std::uint64_t macroIndex) override
    {
        Record("repair of page " + std::to_string(page) + " macro " + std::to_string(macroIndex));
        return mRepairsMacros;
    }
    bool IsRestoringState() const override { return mRestoring.load(); }
    bool IsApplyingPresetData() const override { return false; }
    bool IsSlotLoading() const override { return false; }
    void SetPresetLoadingFlag(bool on) override
    {
        Record(on ? "loading on" : "loading off");
        mPresetLoading.store(on);
    }
    bool GetPresetLoadingFlag() const override { return mPresetLoading.load(); }
    void SetPreviewMode(bool on) override { mPreview.store(on); }
    bool IsPreviewMode() const override { return mPreview.load(); }
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
    void BeginPresetChange(int) override
    {
        Record("undo begin");
        ++mBegins;
    }
    void EndPresetChange() override
    {
        Record("undo end");
        ++mEnds;
    }
    void CancelPresetChange() override
    {
        Record("undo cancel");
        ++mCancels;
    }
    void PrepareLoadUndo(std::uint32_t slot) override { Record("undo snapshot of slot " + std::to_string(slot)); }
    bool SetStateFromPresetData(const Norvane::JuceNorvaneLib::PresetData&, bool) override { return true; }
    std::optional<std::string> GetSlotSetting(std::uint32_t slot, const std::string& key) const override
    {
        const auto found = mSettings[slot].find(key);
        return found == mSettings[slot].end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void SetSlotSetting(std::uint32_t slot, const std::string& key, const std::string& value, bool) override
    {
        mSettings[slot][key] = value;
    }

private:
    struct Set
    {
        InstrumentId mInstrument = 0;
        std::map<ParamId, ParamValue> mValues;
    };

    bool UseLoading() const
    {
        if (mLoader)
            return mLoader->UsesLoadingSet();
        return mSetsByTheLane && Norvane::WrapperLib::PresetLoadLane::UsesLoadingSet();
    }

    static std::optional<ParamValue> Find(const std::array<Set, 3>& sets, ParamId id)
    {
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        if (slot >= 3)
            return std::nullopt;
        const auto found = sets[slot].mValues.find(id);
        return found == sets[slot].mValues.end() ? std::nullopt : std::optional<ParamValue>(found->second);
    }

    void ResetToDefaults()
    {
        const ParameterDescriptors& descriptors = GetParameterDescriptors(kInstrument);
        for (std::uint32_t slot = 0; slot < 3; ++slot)
        {
            for (std::uint32_t index = 0; index < descriptors.GetNbVstParams(); ++index)
                mLive[slot].mValues[MakeSlotParamId(index, slot)] = descriptors.GetDescriptor(index).mDefaultValue;
            for (std::uint32_t index = 0; index < descriptors.GetNbInternalParams(); ++index)
                mLive[slot].mValues[MakeSlotParamId(kInternalParamBit | index, slot)] =
                    descriptors.GetDescriptor(kInternalParamBit | index).mDefaultValue;
        }
        mLoading = mLive;
    }

    mutable std::mutex mMutex;
    std::array<Set, 3> mLive;
    std::array<Set, 3> mLoading;
    const AsyncPresetLoader* mLoader = nullptr;
    bool mSetsByTheLane = false;
    std::atomic<bool> mPresetLoading{false};
    Ring mRing;

    std::mutex mStepsMutex;
    std::vector<std::string> mSteps;

    std::mutex mGateMutex;
    std::condition_variable mGate;
    bool mHold = false;
    bool mHeld = false;
};

} // namespace PresetTestSupport
