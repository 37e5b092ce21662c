#pragma once

#include "NorvaneProcessor/MultiCoreRequest.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Norvane::WrapperLib {

class IEngineHostSite;
class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;
struct EngineValueEntry;
struct EngineValueLists;
struct SlotConnectCallback;

// Hosts the instrument's engine: makes the processor manager, the process-data manager and the
// slot mixer at the processing set-up, connects the slots' processors, connects the process-data
// manager to the engine's input queue the edited values are pushed by (HostValues/EngineInlet.h)
// and brings the values the engine computes back into the parameters. It reaches the
// instrument only through the site it is handed, which outlives it.
//
// Threads: InitProcessing, StopOutputTimer and Release on the thread that initialises or terminates
// the instrument, while no audio runs; SetUpSlotsInEngine on the thread that loads a part; the
// pushes and the engine values on the message thread. The audio call reads the managers through the
// accessors, GetProcessorSlotCount, the transition questions and WantsSecondEngineValueList, which
// neither allocate, lock nor wait; the managers change only while no audio runs.
class EngineHost
{
public:
    static constexpr std::uint32_t kSlotCount = 3;

    explicit EngineHost(IEngineHostSite& site);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // ---- The managers; null before InitProcessing and after Release.
    PlugInsManager* Manager() const { return mManager.get(); }
    ProcessDataManager* ProcessData() const { return mProcessData.get(); }
    PlugInsMixer* Mixer() const { return mMixer.get(); }
    // The slots the processor manager runs; none without one. Each caller answers none its own way:
    // the engine exchange serves no slot, the macros hold every part available until the processing
    // is set up, terminate's reset takes slot 0 alone (GetEngineSlotCount).
    std::optional<std::uint32_t> GetProcessorSlotCount() const;
    // The slots the engine runs: the manager's, slot 0 alone without one (terminate's reset of the
    // slots' data parameters reaches no further).
    std::uint32_t GetEngineSlotCount() const;
    // What each block's exchanges follow, as the processor manager's cache rule says: the kind of
    // smooth transition (0 without a manager: no exchange is served) and whether a slot waits for
    // its asynchronous load (not without one); whether the engine left values to swap in.
    std::int32_t GetTransitionKind() const;
    bool WaitsForAsyncLoad() const;
    bool HasEngineValuesToSwap() const;
    // What the "MultiCore" reserved parameter asks of the processing.
    MultiCoreRequest& MultiCore() { return mMultiCore; }
    // Whether the engine sends its load (the editor shows it): passed to the mixer there is and kept
    // for the mixers later set-ups make. The message thread sets it; the set-up reads it.
    void SetCpuLoadWanted(bool wanted);

    // Loads the engine: the managers made anew, the engine cache set up, the buses and supported
    // rates the main engine describes (one that reports no usable range keeps the supported ones;
    // with a main engine the standalone application hears the bounds either way); false (logged)
    // when the engine cannot be loaded.
    bool InitProcessing();
    // The mixer, then the processor manager, then the process-data manager go: their threads read
    // the parameter sets.
    void Release();
    // Stops the process-data manager's output timer, whose ticks read what terminate takes apart;
    // nothing without the manager.
    void StopOutputTimer();
    // Connects the processors of the slot's part (every slot for slot 0) to their parameters and
    // readies the slots; true without a processor manager, false when a connection failed.
    bool SetUpSlotsInEngine(const SlotData& slot, const SlotConnectCallback* callback = nullptr);
    // The main engine's own latency in samples, as its processor reports it now; 0 without a
    // processor manager or a main engine.
    std::int32_t GetMainEngineLatency() const;
    // Initialize's set-up of slot 0 (so of every slot) while slot 0's processing is held; as
    // SetUpSlotsInEngine without a processor manager.
    bool SetUpMainSlotInEngine(const SlotData& slot);

    // ---- The engine's values (message thread)
    // What the audio call brings to a delivery, read by the caller from the audio call itself.
    struct DeliveryNews
    {
        // The audio call saw notes since the last delivery.
        bool mNotesCame = false;
    };
    // The note-activity pulse when notes came (only where the instrument has the parameter), the
    // held notes' frequencies published, then the lists the engine filled since the last delivery:
    // none while a preset loads (the lists wait for the next one).
    void DeliverPendingEngineValues(const DeliveryNews& news);
    // Applies the lists: nothing while a preset loads, nothing for an empty slot, the second list
    // only where it is wanted, and a value only where it differs from the parameter's.
    void ApplyEngineValueLists(const std::vector<EngineValueLists>& lists);
    // Audio thread too: neither locks nor allocates.
    bool WantsSecondEngineValueList(std::uint32_t slot) const;
    void SetSecondEngineListWanted(std::uint32_t slot, bool wanted);

private:
    // The supported rates' bounds, the engine's or the kept default ones, go to the standalone application.
    void TellStandaloneSampleRates();
    void PulseNoteActivity(const DeliveryNews& news);
    void ApplyEngineOutputValue(std::uint32_t slot, const EngineValueEntry& entry);

    IEngineHostSite& mSite;
    std::unique_ptr<PlugInsManager> mManager;
    std::unique_ptr<ProcessDataManager> mProcessData;
    std::unique_ptr<PlugInsMixer> mMixer;
    MultiCoreRequest mMultiCore;
    std::array<std::atomic<bool>, kSlotCount> mSecondEngineList{};
    std::atomic<bool> mCpuLoadWanted{false};
};

} // namespace Norvane::WrapperLib
