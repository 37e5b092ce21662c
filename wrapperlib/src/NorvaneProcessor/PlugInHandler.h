#pragma once

#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/Rebufferizer.h"
#include "Params/ParameterDescriptor.h"

#include <NorvaneProcessor/IProcessor.h>
#include <NorvaneProcessor/IProcessorFactory.h>
#include <NorvaneProcessor/IProcessorHandler.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Norvane {
class DynamicLibrary;
namespace JuceNorvaneLib::Performance {
class IPerformanceManager;
}
} // namespace Norvane

namespace Norvane::WrapperLib {

class PrePlugInHandler;

// What an engine library hands out: the optional pre-processor factory and the processor factory.
// The caller owns both and must drop them before the library is closed.
struct PlugInFactories
{
    std::unique_ptr<Processor::IProcessorFactory> mPreProcessor;
    std::unique_ptr<Processor::IProcessorFactory> mProcessor;
};

using ParamInfoMap = std::unordered_map<std::uint32_t, Processor::ParameterNameRecord>;
using ParamIdsByName = std::unordered_map<std::string, std::uint32_t>;

// The host side of one engine processor: creates and owns it, reads its parameter table, sets it up
// for a sample rate, converts values between the host's normalised form and the engine's, and runs
// host blocks through it (re-buffered into the engine's block size). Failures are logged and
// answered with false; nothing is thrown except for duplicate engine parameter names in Initialize.
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    using PerformanceRecorder = JuceNorvaneLib::Performance::IPerformanceManager;

    // Opens the library at path (closing what `library` held) and calls its factory entries.
    static PlugInFactories LoadLibrary(DynamicLibrary& library, const std::string& path);
    // A plain handler, or a multi handler sharing `sharedPreProcessor` when there is a pre-processor
    // factory (creating that shared handler when the slot is empty).
    static std::unique_ptr<PlugInHandler> CreateHandler(const std::string& name, std::int32_t instrumentId,
                                                        const PlugInFactories& factories,
                                                        std::unique_ptr<PrePlugInHandler>& sharedPreProcessor,
                                                        PerformanceRecorder* recorder);

    PlugInHandler(std::string name, std::int32_t instrumentId, Processor::IProcessorFactory* factory,
                  PerformanceRecorder* recorder);
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // IProcessorHandler: what the engine reports to its host.
    void Log(const char* text, std::int32_t kind) override;
    void DumpData(const void* bytes, std::int64_t size) override;

    virtual void ResetBuffers();
    virtual const ParamInfoMap& GetParamInfoMap(ProcessorTarget target) const;
    // One host block: the engine record filled for the whole host block.
    virtual bool Process(Processor::NorvaneProcessData& data);
    virtual bool ProcessPreProcessor(Processor::NorvaneProcessData& data);
    virtual bool SetUp(float& sampleRate);
    virtual bool SetFixedBlockSize(std::optional<std::uint32_t> size);
    virtual bool Initialize(bool legacyRecord = false);
    virtual bool Terminate();
    virtual bool SetParameter(const ParameterDescriptor& descriptor, float value);
    virtual bool GetParameter(std::uint32_t id, float& value);
    virtual bool SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size);
    virtual bool GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size);
    virtual const Processor::Info_V6& GetInfo() const { return mInfo; }
    // How late the engine's output is, in samples: its own answer from interface version 4 on
    // (its block plus any look-ahead), its block size before. Set-up threads.
    std::int32_t GetLatency() const;
    virtual bool IsPreProcessorParam(std::uint32_t id) const;
    // Sends one point to the engine; true when its id is watched.
    virtual bool SendParameterPacket(const Processor::NorvaneParameterPoint& point);
    virtual std::optional<std::uint32_t> FindPreProcessorParamId(const std::string& name) const;
    virtual void SetSharedParamBinding(std::uint32_t preProcessorId, std::uint32_t processorId);
    virtual bool IsPreProcessorActive() const;
    virtual std::uint32_t GetPreProcessorValueCount(std::uint32_t id) const;
    virtual void SetPreProcessorHandler(PrePlugInHandler* handler);
    virtual void SetPreProcessorActive(bool active);
    virtual void AddImmediatePreProcessorParam(std::uint32_t id);
    virtual void AddWatchedParam(std::uint32_t id);
    virtual const std::unordered_map<std::uint32_t, std::uint32_t>& GetSharedParamBindings() const;

    // The value conversions run on the audio thread for a block's points and outputs, and on the
    // message and loading threads: the faults they meet are counted in AudioFaults, whose drain
    // writes their lines. `param` is the descriptor's parameter (its instrument and id), by which a
    // line names it: the audio thread cannot copy the name. Without it a line shows an empty name.
    bool CreateParameterPacket(const ParameterDescriptor& descriptor, AudioFaultParam param,
                               Processor::NorvaneParameterPoint& point, float normalised);
    static bool ScaleParamValueToIProcessor(const ParameterDescriptor& descriptor, std::uint32_t engineValueCount,
                                            float& engineValue, float normalised, AudioFaultParam param = {});
    static float ScaleIProcessorValueToParam(const ParameterDescriptor& descriptor, std::uint32_t engineValueCount,
                                             float engineValue, AudioFaultParam param = {});
    bool ScaleParamValue(const ParameterDescriptor& descriptor, AudioFaultParam param, float& value) const;
    bool UpdateAsyncLoadState();

    // The engine's parameter id of a name, when the engine has that parameter.
    std::optional<std::uint32_t> FindParamId(const std::string& name) const;
    const std::string& GetName() const { return mName; }
    std::int32_t GetInstrumentId() const { return mInstrumentId; }
    bool IsInitialized() const { return mInitialized; }
    Processor::IProcessor* GetProcessor() const { return mProcessor.get(); }
    Rebufferizer& GetRebufferizer() { return mRebufferizer; }
    // The work buffers the engine fills beside its audio, one per feedback channel of its record.
    float** GetFeedbackChannels() { return mFeedbackPointers.data(); }
    // The frequencies the engine played in its last block, at most capacity of them; -1 when the
    // engine does not tell. The audio thread, between blocks.
    std::int32_t ReadPlayedFrequencies(float* frequencies, std::int32_t capacity) const;

    // The audio path's overflow lines; raised as AudioFaults, whose drain writes them off the audio
    // thread. Any thread.
    static void LogEngineOutputOverflow(std::uint32_t lost);
    static void LogEngineMidiOutputOverflow(std::uint32_t lost);

protected:
    // Reads the processor's parameters into this handler's tables, ids shifted by base.
    bool Init(std::uint32_t base, bool legacyRecord);

    std::unique_ptr<Processor::IProcessor> mProcessor;
    std::string mName;
    // mName kept for the process: a fault's line shows it after the handler may have gone.
    const char* mKeptName = nullptr;
    std::int32_t mInstrumentId = 0;
    ParamInfoMap mParamInfos;
    ParamIdsByName mParamIdsByName;
    bool mAllContinuous = true;
    bool mInitialized = false;
    Processor::Info_V6 mInfo;
    Rebufferizer mRebufferizer;
    std::vector<std::vector<float>> mFeedbackBuffers;
    std::vector<float*> mFeedbackPointers;
    std::unordered_map<std::uint32_t, std::uint32_t> mSharedBindings;
    std::unordered_set<std::uint32_t> mWatched;
    std::chrono::steady_clock::time_point mAsyncLoadStart;
    bool mAsyncLoading = false;
    PerformanceRecorder* mRecorder = nullptr;
    // Not owned: the factory that made the processor outlives it.
    Processor::IProcessorFactory* mFactory = nullptr;

private:
    void CopyInfo(bool legacyRecord);
    void WriteInfoBack();
};

} // namespace Norvane::WrapperLib
