#pragma once

#include "NorvaneProcessor/PlugInHandler.h"

namespace Norvane::WrapperLib {

// The handler of the one pre-processor an engine library may offer beside its processors. Its
// parameter ids follow the processor's: id = base + the pre-processor's own index.
class PrePlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    bool ProcessPreProcessor(Processor::NorvaneProcessData& data) override;
    bool Initialize(bool legacyRecord = false) override;
    bool SetParameter(const ParameterDescriptor& descriptor, float value) override;
    bool GetParameter(std::uint32_t id, float& value) override;
    bool SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size) override;
    bool GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size) override;
    bool IsPreProcessorParam(std::uint32_t id) const override;
    bool SendParameterPacket(const Processor::NorvaneParameterPoint& point) override;
    std::optional<std::uint32_t> FindPreProcessorParamId(const std::string& name) const override;
    std::uint32_t GetPreProcessorValueCount(std::uint32_t id) const override;

    void SetBase(std::uint32_t base) { mBase = base; }
    std::uint32_t GetBase() const { return mBase; }
    // The parameter the pre-processor raises while a batch of held values is handed over.
    std::optional<std::uint32_t> GetPresetLoadingId() const;
    bool IsWatched(std::uint32_t id) const { return mWatched.contains(id); }

private:
    friend class MultiPlugInHandler;
    bool SetEngineValue(std::uint32_t id, float value);
    bool SetEngineData(std::uint32_t id, const void* bytes, std::int32_t& size);

    std::uint32_t mBase = 0;
    std::uint32_t mPresetLoadingId = 0;
    bool mPresetLoadingFound = false;
};

} // namespace Norvane::WrapperLib
