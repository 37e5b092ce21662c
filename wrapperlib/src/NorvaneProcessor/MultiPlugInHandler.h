#pragma once

#include "NorvaneProcessor/PlugInHandler.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Norvane::WrapperLib {

class PrePlugInHandler;

// The handler of a processor whose library also offers a shared pre-processor. It drives its own
// processor like a plain handler; values for the pre-processor go through only while this handler
// is the active one, and are held back (the latest per parameter) until it becomes active.
class MultiPlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;
    ~MultiPlugInHandler() override;

    void ResetBuffers() override;
    const ParamInfoMap& GetParamInfoMap(ProcessorTarget target) const override;
    bool ProcessPreProcessor(Processor::NorvaneProcessData& data) override;
    bool SetUp(float& sampleRate) override;
    bool SetFixedBlockSize(std::optional<std::uint32_t> size) override;
    bool Initialize(bool legacyRecord = false) override;
    bool Terminate() override;
    bool SetParameter(const ParameterDescriptor& descriptor, float value) override;
    bool GetParameter(std::uint32_t id, float& value) override;
    bool SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size) override;
    bool GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size) override;
    bool IsPreProcessorParam(std::uint32_t id) const override;
    bool SendParameterPacket(const Processor::NorvaneParameterPoint& point) override;
    std::optional<std::uint32_t> FindPreProcessorParamId(const std::string& name) const override;
    void SetSharedParamBinding(std::uint32_t preProcessorId, std::uint32_t processorId) override;
    bool IsPreProcessorActive() const override { return mActive; }
    std::uint32_t GetPreProcessorValueCount(std::uint32_t id) const override;
    void SetPreProcessorHandler(PrePlugInHandler* handler) override;
    void SetPreProcessorActive(bool active) override;
    void AddImmediatePreProcessorParam(std::uint32_t id) override;
    void AddWatchedParam(std::uint32_t id) override;
    const std::unordered_map<std::uint32_t, std::uint32_t>& GetSharedParamBindings() const override;

    PrePlugInHandler* GetPreProcessorHandler() const { return mPreProcessor; }
    std::size_t GetPendingValueCount() const { return mPendingValues.size() + mPendingData.size(); }

private:
    struct PendingData
    {
        std::vector<std::uint8_t> mBytes;
        std::int32_t mSize = 0;
    };

    std::uint32_t OwnParameterCount() const { return static_cast<std::uint32_t>(mParamInfos.size()); }
    bool HoldsBack(std::uint32_t id, bool immediate) const;
    bool SetPreProcessorValue(const ParameterDescriptor& descriptor, float value);

    PrePlugInHandler* mPreProcessor = nullptr; // owned by the processor manager
    std::unordered_map<std::uint32_t, float> mPendingValues;
    std::unordered_map<std::uint32_t, PendingData> mPendingData;
    bool mActive = false;
    ParamInfoMap mEmptyParamInfos;
    std::unordered_set<std::uint32_t> mImmediate;
};

} // namespace Norvane::WrapperLib
