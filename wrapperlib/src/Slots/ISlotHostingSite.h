#pragma once

#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}

namespace Norvane::WrapperLib {

class ContentLoader;
class ILoadedPresetNews;
class IProcessDataResets;
class MultiCoreRequest;
class IParamReads;
class ISlotEngines;
class ISlotSets;
class SamplesManager;

// What the slots' hosting reaches of the instrument: the parameter sets read and changed, the
// engine's managers and
// exchanges, the macros, the stream binder, the part views of the editor, and the steps of a part's
// set-up that belong to other parts of the instrument. The plug-in object answers it for the hosting
// it holds.
//
// Threads: as the hosting's calls that ask them (see SlotHosting.h): the message thread, and the
// preset loader's thread while it prepares a part in the loading set.
class ISlotHostingSite
{
public:
    static constexpr std::uint32_t kSlotCount = 3;

    virtual const IParamReads& ParamReads() const = 0;
    virtual ISlotSets& SlotSets() = 0;
    // Null before initialize and after terminate.
    virtual ISlotEngines* GetPlugInsManager() const = 0;
    virtual IProcessDataResets* GetProcessDataResets() const = 0;
    // What the "MultiCore" parameter asks of the processing; the audio call reads it.
    virtual MultiCoreRequest& MultiCore() = 0;
    virtual JuceNorvaneLib::Performance::IPerformanceManager* PerformanceRecorder() = 0;
    // Whether the host runs the audio call now.
    virtual bool IsProcessingActive() const = 0;

    // ---- the engine exchange: the engine cache's lock, and the swaps of a load's prepared processors
    [[nodiscard]] virtual std::unique_lock<std::mutex> LockEngineCache() = 0;
    virtual void RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>& engineIds) = 0;
    virtual void RequestSlotEngineSwap(std::uint32_t slot, std::int32_t engineId) = 0;
    virtual void ReleasePreparedProcessors() = 0;

    // ---- the macros: a slot's mappings cleared (message thread), a part's pages built anew
    virtual void ClearSlotMacros(std::uint32_t slot) = 0;
    virtual void BuildPartMacroPages(std::uint32_t slot) = 0;

    // The slot's stream parameters bound to this instance's streams; throws what the binding throws.
    virtual void BindStreams(InstrumentId instrument, std::uint32_t slot) = 0;

    // ---- the editor's part views (message thread)
    virtual bool IsSlotViewOpen(std::uint32_t slot) const = 0;
    // Taken down without writing the part's "GUI Visible".
    virtual void CloseSlotView(std::uint32_t slot) = 0;
    // Built again for the instrument the part now holds, which the view records when it was built.
    virtual void RebuildSlotView(std::uint32_t slot, const std::string& instrumentName) = 0;
    // The missing-sample popup of an open interface hears the manager from now on, and tells at once
    // of the samples it misses; nothing without an interface.
    virtual void HearMissingSamples(SamplesManager& samples) = 0;

    // ---- the other steps of the instrument
    // The reserved "SlotActive<slotNumber>" parameter (1-based) written.
    virtual void SetSlotActive(std::uint32_t slotNumber, std::int32_t active) = 0;
    // The edit history forgets the values it recorded before a load.
    virtual void ForgetHistoryValues() = 0;
    // The parameter actions of a prepared or live part; throws what the actions file's reading throws.
    virtual void CreateParamActions(const SlotData& slot, const std::string& instrumentName) = 0;
    // The part's table of MIDI controller parameters: its own parameters of those names, else what
    // its MIDI configuration assigns to the controller slot 0's parameter of that name answers to.
    virtual void FillPartMidiControllerTable(std::uint32_t slot, bool prepared, InstrumentId instrument,
                                             const std::string& instrumentName) = 0;
    // The live part's values kept in its preferences file put back.
    virtual void ApplySlotPreferenceParams(std::uint32_t slot) = 0;
    // A loader of another instrument's description, owned by the caller.
    virtual std::unique_ptr<ContentLoader> CreatePartContentLoader(InstrumentId instrument) = 0;

    // ---- after a load, the values to the engine and the host
    virtual void TellLoadGoesToEngine(std::uint32_t slot) = 0;
    virtual void PushSlotValuesToEngine(std::uint32_t slot) = 0;
    // A host waiting in setState for the load is told on its own thread when it ends.
    virtual bool IsHostAwaitingState() const = 0;
    // The host is told to read the values again, on the calling thread.
    virtual void TellHostValuesChanged() = 0;

    // ---- a refresh of the slots' values (message thread)
    // The slot's values announced again to their listeners, with that origin.
    virtual void AnnounceSlotValues(std::uint32_t slot, std::uint32_t origin) = 0;
    // No controller is caught by its parameter any more.
    virtual void ResetControllerTakeover() = 0;
    // The open part view built again for that instrument; the view's record of what it holds stays.
    virtual void BuildSlotView(std::uint32_t slot, const std::string& instrumentName) = 0;
    // What the presets hear of the refresh, kept by the preset manager: null before initialize and
    // after terminate.
    virtual ILoadedPresetNews* GetLoadedPresetNews() const = 0;

protected:
    ~ISlotHostingSite() = default;
};

} // namespace Norvane::WrapperLib
