#pragma once

#include "Midi/MidiAssignmentConfig.h"
#include "Midi/MidiLookupTable.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// A configuration is identified in a list by its exact name and its factory flag together.
struct MidiConfigKey
{
    std::string name;
    bool factory = false;
};

// Parameter name -> id; answers 0xFFFFFFFF for a name it does not know.
using ParamNameResolver = std::function<std::uint32_t(const std::string&)>;

// Last controller and parameter values seen for one controller index, for the takeover filter.
// Each field is one 32-bit unit read and written on its own.
struct TakeoverState
{
    std::atomic<float> lastMidiValue{-1.0f};
    std::atomic<float> lastParamValue{-1.0f};
    std::atomic<std::int32_t> caught{0};

    void Reset()
    {
        lastMidiValue.store(-1.0f, std::memory_order_relaxed);
        lastParamValue.store(-1.0f, std::memory_order_relaxed);
        caught.store(0, std::memory_order_relaxed);
    }
};

// Every MIDI configuration of one plug-in instance: the factory and user configurations, the
// controller (fallback) configurations, the working copies of the current and the fallback
// configuration, MIDI learn and per-entry edits, the files, and the takeover state.
//
// Threads: everything runs on the message thread except GetAssignment and ApplyTakeover, which
// the audio thread (takeover set 1) and the parameter-delivering thread (set 0) call without
// locks. They read an immutable table republished after each change of the working copies;
// whoever edits a working copy directly through GetCurrentMidiConfig calls
// NotifyMidiConfigChanged afterwards so that the lookup follows.
class MidiConfigManager
{
public:
    static constexpr std::size_t kNbControllerModels = 16;
    static constexpr std::int32_t kNbTakeoverSets = 2;
    // Configuration files and state texts beyond these limits are refused whole.
    static constexpr std::size_t kMaxConfigFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t kMaxLoadBytes = 16 * 1024 * 1024; // one load, includes together
    static constexpr std::size_t kMaxAssignmentsPerConfig = 8192;
    static constexpr int kMaxXmlDepth = 32;

    static const std::array<const char*, kNbControllerModels> kControllerModelNames;
    static const std::array<const char*, 3> kFactoryLayoutNames;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnMidiConfigChanged() {}
        virtual void OnLearnTargetChanged(std::int32_t /*paramId*/, bool /*flag*/) {}
        virtual void OnMidiAssignmentChanged(std::int32_t /*paramId*/, std::int32_t /*controller*/,
                                             std::int32_t /*channel*/, bool /*fallback*/, float /*min*/,
                                             float /*max*/)
        {
        }
        virtual void OnMidiAssignmentRangeChanged(std::int32_t /*controller*/, std::int32_t /*channel*/,
                                                  bool /*fallback*/, float /*min*/, float /*max*/)
        {
        }
        virtual void OnMidiAssignmentRelativeChanged(std::int32_t /*controller*/, bool /*fallback*/) {}
        virtual void OnMidiConfigSpare() {}
        virtual void FallbackConfigLoaded() {}
    };

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // ---- Configurations and selection
    virtual void DeleteMidiConfig(const MidiConfigKey& key);
    virtual void SetMidiConfig(const MidiConfigKey& key, MidiAssignmentConfig& config, bool fallback);
    virtual void UpdateMidiConfig(const MidiConfigKey& key, MidiAssignmentConfig& config, bool fallback);
    virtual bool MidiConfigExists(const MidiConfigKey& key) const;
    virtual const MidiAssignmentConfig& GetMidiConfig(const MidiConfigKey& key) const;
    virtual std::vector<std::string> GetMidiConfigNames(bool factory) const;
    virtual std::uint32_t GetMidiConfigCount() const;
    virtual MidiAssignmentConfig& GetCurrentMidiConfig(bool fallback);
    virtual std::string GetCurrentMidiConfigName() const;
    virtual void SetCurrentMidiConfigName(const MidiConfigKey& key);

    // ---- Files (the format and paths are in MidiConfigFiles.cpp)
    virtual bool SaveMIDIConfigs(const std::string& path, bool controllerForm);
    virtual bool SaveUserMIDIConfigs();
    virtual bool SaveMidiConfigToFile(MidiAssignmentConfig& config, const std::string& path, bool fallback);
    virtual bool SaveMidiConfigAs(MidiAssignmentConfig& config, bool factory);
    virtual bool LoadAllMIDIConfigs(bool withFactory);
    virtual bool LoadMIDIConfigs(const std::string& path, bool isFactory);
    virtual std::string GetCurrentMidiConfigAsXml();
    virtual bool SetCurrentMidiConfigFromXml(const std::string& text);
    virtual bool ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name);
    virtual bool ImportMIDIConfigFromFile(const std::string& path, std::string& name);

    virtual void SetCurrentFallbackMidiConfigName(const std::string& name);
    virtual std::string GetCurrentFallbackMidiConfigName() const;
    virtual bool LoadFallbackMIDIConfigs(const std::string& path, const ParamNameResolver& resolver, bool update);
    virtual bool FallbackMidiConfigExists(const std::string& name) const;

    // ---- Entry edits on a working copy
    virtual void SetMIDICCRelative(bool relative, std::int32_t controller, std::int32_t channel, bool fallback);
    virtual void SetMIDICCRange(std::int32_t controller, std::int32_t channel, bool fallback, float min, float max);
    virtual bool SetMIDICCEditable(bool editable, std::int32_t controller, std::int32_t channel, bool fallback);
    virtual void SetRPNEditable(bool editable, std::int32_t number, std::int32_t channel, bool isNRPN,
                                bool fallback);
    virtual void SetMIDICCNonExclusive(bool flag, std::int32_t controller, std::int32_t channel, bool fallback);
    virtual void SetRPNNonExclusive(bool flag, std::int32_t number, std::int32_t channel, bool isNRPN,
                                    bool fallback);
    // MIDI learn: controller -1 removes every controller assignment of paramId.
    virtual bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                   bool fallback, bool notifyHost);

    virtual void NotifyMidiConfigChanged();
    virtual void NotifyMidiAssignmentChanged(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                             bool fallback, float min = 0.0f, float max = 1.0f);
    // Tells the listeners which parameter MIDI learn now targets (-1: none).
    void NotifyLearnTargetChanged(std::int32_t paramId, bool flag);

    // ---- Lists
    virtual std::int32_t FindMidiConfigInList(const MidiConfigKey& key,
                                              const std::vector<MidiAssignmentConfig>& list) const;
    virtual bool MidiConfigExistsInList(const MidiConfigKey& key, const std::vector<MidiAssignmentConfig>& list) const;
    virtual void SetMidiConfigInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                     std::vector<MidiAssignmentConfig>& list);
    virtual std::int32_t UpdateMidiConfigInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                                std::vector<MidiAssignmentConfig>& list);
    virtual const MidiAssignmentConfig& GetMidiConfigInList(const MidiConfigKey& key,
                                                            const std::vector<MidiAssignmentConfig>& list) const;
    virtual bool LoadMIDIConfigs(const std::string& path, bool fallback, const ParamNameResolver& resolver,
                                 bool userOrUpdate);

    // ---- Non-virtual operations
    void MarkMidiConfigModified(bool fallback);
    void StoreCurrentMidiConfig(bool fallback);
    void SelectConfigForController(const std::string& controllerName);
    static std::int32_t GetControllerIndexFromName(const std::string& name);
    static std::int32_t GetLayoutIndexFromControllerName(const std::string& name);
    static bool IsGenericControllerName(const std::string& name);
    void SetTakeoverModeForController(std::int32_t mode, std::int32_t controller);

    // Audio thread and parameter thread: no lock, no allocation.
    MidiAssignment GetAssignment(std::int32_t controller, std::int32_t channel, bool useFallback) const;
    bool ApplyTakeover(std::int32_t set, std::int32_t controller, std::int32_t channel, std::int32_t mode,
                       float& paramValue, float controllerValue);
    void ResetTakeoverStates();
    void ResetTakeoverState(std::int32_t controller, std::int32_t channel);
    // The engine-hosting processing call: the first call of a playing (or offline) run resets
    // every takeover state, so each start of playback begins with no controller caught.
    void UpdateTakeoverForTransport(bool playingOrOffline);

    void SetCurrentConfigFirst(bool on) { mCurrentConfigFirst.store(on, std::memory_order_relaxed); }
    bool IsCurrentConfigFirst() const { return mCurrentConfigFirst.load(std::memory_order_relaxed); }
    void SetGlobalTakeoverMode(std::int32_t mode) { mGlobalTakeoverMode.store(mode, std::memory_order_relaxed); }
    std::int32_t GetGlobalTakeoverMode() const { return mGlobalTakeoverMode.load(std::memory_order_relaxed); }
    // True when a controller in this mode must pick its parameter up (hook or scale, "global" naming
    // one of them), false when the parameter follows it at once or by steps. Any thread.
    bool IsPickUpMode(std::int32_t mode) const
    {
        const std::int32_t effective = mode == kTakeoverGlobal ? GetGlobalTakeoverMode() : mode;
        return effective == kTakeoverHook || effective == kTakeoverScale;
    }
    const TakeoverState& GetTakeoverState(std::int32_t set, std::int32_t controllerIndex) const
    {
        return mTakeoverStates[static_cast<std::size_t>(set)][static_cast<std::size_t>(controllerIndex)];
    }

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    const std::string& GetDefaultMidiConfigName() const { return mDefaultMidiConfigName; }
    bool IsDefaultMidiConfigFactory() const { return mDefaultMidiConfigFactory; }
    const std::string& GetDefaultConfigForController(std::size_t model) const
    {
        return mDefaultConfigByController.at(model);
    }
    // The user configuration a controller model starts with (empty: its factory layout).
    void SetDefaultConfigForController(std::size_t model, const std::string& name)
    {
        mDefaultConfigByController.at(model) = name;
    }
    const std::vector<MidiAssignmentConfig>& GetMidiConfigs() const { return mConfigs; }
    const std::vector<MidiAssignmentConfig>& GetFallbackMidiConfigs() const { return mFallbackConfigs; }

    // ---- File locations
    static std::string GetFactoryMidiConfigPath();
    static std::string GetUserMidiConfigPath();
    static std::string GetUserControllerMidiConfigPath();
    // Empty when there is no shared folder.
    static std::string GetProductControllerMidiConfigPath();

    // Reads every "midiconfig" element of the sibling chain that starts at node.
    static void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& list, rapidxml::xml_node<>* node,
                                              const ParamNameResolver& resolver);
    static void WriteMidiConfigNode(rapidxml::xml_document<>* document, rapidxml::xml_node<>* parent,
                                    const MidiAssignmentConfig& config, bool controllerForm);
    static void WriteAssignmentNode(rapidxml::xml_document<>* document, rapidxml::xml_node<>* parent,
                                    std::int32_t number, std::int32_t paramId, std::int32_t channel, bool editable,
                                    std::int32_t kind, float min, float max, bool relative, bool controllerForm);

protected:
    // Republishes the audio-thread table from the working copies; call after changing them.
    void PublishLookupTable();
    // An assignment of the current configuration took another takeover mode (its controller, its
    // parameter and its range stay); told on the thread that changed it, once the table is published.
    virtual void OnTakeoverModeChanged(std::int32_t /*controller*/, std::int32_t /*channel*/) {}

private:
    std::vector<MidiAssignmentConfig>& ChooseList(bool fallback) { return fallback ? mFallbackConfigs : mConfigs; }
    std::int32_t TakeoverIndex(std::int32_t controller, std::int32_t channel) const;
    template <class Call>
    void ForEachListener(Call&& call);

    MidiAssignmentConfig mEmptyConfig;
    std::string mCurrentConfigName;
    std::vector<MidiAssignmentConfig> mConfigs;
    MidiAssignmentConfig mCurrentConfig;
    MidiAssignmentConfig mFallbackConfig;
    std::string mCurrentFallbackConfigName;
    std::vector<MidiAssignmentConfig> mFallbackConfigs;
    std::atomic<bool> mCurrentConfigFirst{false};
    std::array<std::string, kNbControllerModels> mDefaultConfigByController;
    std::string mDefaultMidiConfigName;
    bool mDefaultMidiConfigFactory = false;
    std::atomic<std::int32_t> mGlobalTakeoverMode{kTakeoverNone};
    std::atomic<bool> mTakeoverResetDone{false};
    std::array<std::array<TakeoverState, MidiAssignmentConfig::kNbAssignableControllers>, kNbTakeoverSets>
        mTakeoverStates;
    std::unordered_set<IListener*> mListeners;
    MidiLookupPublisher mLookup;
};

} // namespace Norvane::JuceNorvaneLib
